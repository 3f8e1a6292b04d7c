// The SVG form of vector icons: each fixture icon's SVG, drawn by
// rsvg-convert at 128 pixels, matches the drawing made beside it by an
// independent reader; and the parts of the SVG a reader must see.
#include <gtest/gtest.h>

#include "pictures/svg.h"
#include "pictures/vector_icon.h"
#include "pictures_support.h"

using namespace quor::pictures;
using namespace pictures_test;

namespace {

// Mean difference per pixel and channel; what is left is antialiasing.
constexpr double svg_tolerance = 0.005;

std::string svg_of(const std::string& bytes, double pixels)
{
	vector_icon_t icon;
	std::string why, svg;
	EXPECT_TRUE(read_vector_icon((const uint8_t*)bytes.data(), bytes.size(), &icon, &why)) << why;
	EXPECT_TRUE(write_vector_icon_svg(icon, pixels, &svg, &why)) << why;
	return svg;
}

TEST(VectorIconSvg, FixturesDrawnByRsvgMatchTheirDrawings)
{
	temp_folder_t folder;
	for (int n = 1; n <= 8; n++) {
		std::string name = "icons/icon0" + std::to_string(n);
		SCOPED_TRACE(name);
		write_file(folder.file("icon.svg"), svg_of(read_data(name + ".ncif"), 128));
		ASSERT_EQ(run_program({"rsvg-convert", "-w", "128", "-h", "128", "-o", folder.file("icon.png"),
			folder.file("icon.svg")}), 0) << "rsvg-convert failed (scripts/setup tests installs it)";
		rgba_image_t drawn, expected;
		ASSERT_TRUE(decode_png_file(read_file(folder.file("icon.png")), &drawn));
		ASSERT_TRUE(decode_png_file(read_data(name + ".png"), &expected));
		EXPECT_LE(mean_difference(drawn, expected), svg_tolerance);
	}
}

}  // namespace
