// The drawings the import's tests compare.
#include "drawing.h"

#include <gtest/gtest.h>

#include "images/svg_import.h"
#include "quor_pictures.h"

using namespace pictures_test;

namespace svg_test {

namespace {

constexpr uint32_t VECTOR_ICON_CODE = 0x5649434E;	// 'VICN'

// A drawing of another shape centred on the square canvas, as the icon
// fits a page that is not square.
rgba_image_t centred(const rgba_image_t& image)
{
	rgba_image_t square;
	square.width = square.height = drawing_pixels;
	square.rgba.assign(drawing_pixels * drawing_pixels * 4, 0);
	int left = (drawing_pixels - image.width) / 2, top = (drawing_pixels - image.height) / 2;
	for (int y = 0; y < image.height && y + top < drawing_pixels; y++)
		for (int x = 0; x < image.width && x + left < drawing_pixels; x++)
			for (int c = 0; c < 4; c++)
				square.rgba[((y + top) * drawing_pixels + x + left) * 4 + c] =
					image.rgba[(y * image.width + x) * 4 + c];
	return square;
}

}  // namespace

rgba_image_t draw_svg(const std::string& svg)
{
	temp_folder_t folder;
	write_file(folder.file("in.svg"), svg);
	std::string size = std::to_string(drawing_pixels);
	EXPECT_EQ(run_program({"rsvg-convert", "--keep-aspect-ratio", "-w", size, "-h", size, "-o",
		folder.file("out.png"), folder.file("in.svg")}), 0)
		<< "rsvg-convert failed (scripts/setup tests installs it)";
	rgba_image_t image;
	EXPECT_TRUE(decode_png_file(read_file(folder.file("out.png")), &image));
	return centred(image);
}

std::string icon_svg(const std::string& icon)
{
	quor_picture_bytes svg{};
	quor_picture_report report{};
	EXPECT_EQ(quor_vector_icon_svg(icon.data(), icon.size(), drawing_pixels, &svg, &report), 0)
		<< report.error;
	std::string text(reinterpret_cast<const char*>(svg.data), svg.size);
	quor_free_picture_bytes(&svg);
	return text;
}

rgba_image_t draw_icon(const std::string& icon)
{
	quor_picture_info info{};
	EXPECT_EQ(quor_identify_picture(VECTOR_ICON_CODE, icon.data(), icon.size(), &info),
		QUOR_PICTURE_VECTOR_ICON) << info.why;
	return draw_svg(icon_svg(icon));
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
