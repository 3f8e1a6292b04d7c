// The drawings the import's tests compare.
#include "drawing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "images/svg_import.h"
#include "quor_pictures.h"

using namespace pictures_test;

namespace svg_test {

namespace {

// Gives the tests 64-pixel pictures to compare and the conversions between SVG and icon. draw_svg
// goes through a temporary folder and an outside program, draw_icon and icon_svg call the picture
// library, and import_icon makes the icon bytes that draw_icon takes. Failures are recorded with
// EXPECT, so a function still returns after one, perhaps with an empty or partial result.
constexpr uint32_t VECTOR_ICON_CODE = 0x5649434E;	// 'VICN'

}  // namespace

rgba_image_t draw_svg(const std::string& svg, double page_width, double page_height)
{
	temp_folder_t folder;
	write_file(folder.file("in.svg"), svg);
	std::string size = std::to_string(drawing_pixels);
	std::vector<std::string> command{"rsvg-convert", "-w", size, "-h", size};
	if (page_width != page_height) {
		// The page scaled uniformly onto the canvas and centred on it.
		double zoom = drawing_pixels / std::max(page_width, page_height);
		// A page of 48 by 24 gives zoom 64 / 48 = 1.333, left (64 - 64) / 2 = 0 and top (64 - 32)
		// / 2 = 16.
		command = {"rsvg-convert", "-z", std::to_string(zoom), "--page-width", size, "--page-height",
			size, "--left", std::to_string((drawing_pixels - zoom * page_width) / 2), "--top",
			std::to_string((drawing_pixels - zoom * page_height) / 2)};
	}
	command.insert(command.end(), {"-o", folder.file("out.png"), folder.file("in.svg")});
	EXPECT_EQ(run_program(command), 0) << "rsvg-convert failed (scripts/setup tests installs it)";
	rgba_image_t image;
	EXPECT_TRUE(decode_png_file(read_file(folder.file("out.png")), &image));
	return image;
}

std::string icon_svg(const std::string& icon)
{
	quor_picture_bytes svg{};
	quor_picture_report report{};
	EXPECT_EQ(quor_vector_icon_svg(icon.data(), icon.size(), drawing_pixels, &svg, &report), 0)
		<< report.error;
	// The text must be copied out before the library's buffer is freed.
	std::string text(reinterpret_cast<const char*>(svg.data), svg.size);
	quor_free_picture_bytes(&svg);
	return text;
}

rgba_image_t draw_icon(const std::string& icon)
{
	rgba_image_t image;
	image.width = image.height = drawing_pixels;
	// The library draws into this buffer, so it must have its full 64 * 64 * 4 = 16384 bytes
	// before the call.
	image.rgba.resize(drawing_pixels * drawing_pixels * 4);
	quor_picture_report report{};
	EXPECT_EQ(quor_draw_picture(VECTOR_ICON_CODE, icon.data(), icon.size(), drawing_pixels,
		drawing_pixels, image.rgba.data(), &report), 0) << report.error;
	// A drawing that succeeds with a warning fails the test too.
	EXPECT_STREQ(report.warning, "");
	return image;
}

std::string import_icon(const std::string& svg)
{
	quor::images::svg_import_result result =
		quor::images::import_svg(reinterpret_cast<const uint8_t*>(svg.data()), svg.size());
	EXPECT_EQ(result.status, quor::images::svg_import_status::CONVERTED)
		<< result.error.line << ":" << result.error.column << ": " << result.error.message;
	return std::string(result.icon.begin(), result.icon.end());
}

}  // namespace svg_test
