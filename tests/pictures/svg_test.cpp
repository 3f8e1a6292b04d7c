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
	// The pixel size goes to the writer, not the reader, so one icon can give different shapes at
	// different sizes through their levels of detail.
	vector_icon_t icon;
	std::string why, svg;
	EXPECT_TRUE(read_vector_icon((const uint8_t*)bytes.data(), bytes.size(), &icon, &why)) << why;
	EXPECT_TRUE(write_vector_icon_svg(icon, pixels, &svg, &why)) << why;
	return svg;
}

TEST(VectorIconSvg, FixturesDrawnByRsvgMatchTheirDrawings)
{
	// Lives outside the loop: every round overwrites the same two files, and the folder is removed
	// even when an ASSERT leaves the test early.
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
		// The tolerance of 0.005 is about 1.3 steps of 255 on average. A drawing of the wrong size
		// fails too, since its difference counts as 1.
		EXPECT_LE(mean_difference(drawn, expected), svg_tolerance);
	}
}

std::string square_at(double low, double high)
{
	// The corners run around the square in order, and the closed path supplies the last edge back
	// to the first corner.
	return polygon({{low, low}, {high, low}, {high, high}, {low, high}});
}

bool has(const std::string& svg, const std::string& part)
{
	return svg.find(part) != std::string::npos;
}

TEST(VectorIconSvg, StylesTransformsStrokesAndWhatSvgHasNoFormFor)
{
	// A plain colour: three colour bytes 10 20 30 and the alpha 0x80, which the SVG shows as 128 /
	// 255 = 0.501960784.
	std::string half_red = std::string("\x01\x10\x20\x30\x80", 5);
	// Flag 0x02 announces the matrix, and the last byte of the head counts the stops. Each stop
	// here is an offset and four colour bytes: FF 00 00 FF 40 is the offset 1, blue, with opacity
	// 64 / 255 = 0.250980392.
	std::string linear = std::string{2, 0, 0x02, 2} + matrix24(0.5f, 0, 0, 0.5f, 32, 32)
		+ std::string("\x00\xFF\x00\x00\xFF\xFF\x00\x00\xFF\x40", 10);
	// With these flags a stop is only an offset and one grey byte: 80 7F becomes offset
	// 0.501960784 and #7f7f7f, fully opaque.
	std::string conic = std::string{2, 3, 0x04 | 0x10, 1} + std::string("\x80\x7F", 2);
	std::string unused = std::string{2, 1, 0x04, 0};
	std::string lod = std::string("\x7F\xFF", 2);  // from just under twice the size up
	// All five shapes draw the same square, so their output differs only in what the flags add: a
	// translation, a matrix, a stroke, a contour and a level of detail. In the stroke and contour
	// bytes the width is stored plus 128: 0x83 is 3 and 0x82 is 2.
	std::string icon = vector_icon({half_red, linear, conic, unused}, {square_at(16, 48)},
		{shape(0, {0}, 0x20, coordinate(2) + coordinate(3)),
			shape(1, {0}, 0x02, matrix24(2, 0, 0, 1, -16, 0)),
			shape(2, {0}, 0x10, std::string("\x01\x17\x83\x22\x04", 5)),
			shape(0, {0}, 0x10, std::string("\x01\x15\x82\x03\x04", 5)),
			shape(0, {0}, 0x08, lod)});
	std::string svg = svg_of(icon, 64);
	// Straight edges are written as curves whose control points lie on the edge's two ends, so 16
	// 16 to 48 16 becomes C 16 16 48 16 48 16.
	const std::string d = "d=\"M 16 16 C 16 16 48 16 48 16 C 48 16 48 48 48 48 C 48 48 16 48 16 48"
		" C 16 48 16 16 16 16 Z\"";
	const char* const parts[] = {
		"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">",
		"<linearGradient id=\"style1\" x1=\"-64\" y1=\"0\" x2=\"64\" y2=\"0\" gradientUnits=\"userSpaceOnUse\""
			" gradientTransform=\"matrix(0.5 0 0 0.5 32 32)\">\n"
			"<stop offset=\"0\" stop-color=\"#ff0000\" stop-opacity=\"1\"/>\n"
			"<stop offset=\"1\" stop-color=\"#0000ff\" stop-opacity=\"0.250980392\"/>\n</linearGradient>",
		"<!-- style 2: a conic gradient, drawn here as a radial one -->\n"
			"<radialGradient id=\"style2\" cx=\"0\" cy=\"0\" r=\"64\" gradientUnits=\"userSpaceOnUse\">\n"
			"<stop offset=\"0.501960784\" stop-color=\"#7f7f7f\" stop-opacity=\"1\"/>",
	};
	for (const char* part : parts)
		EXPECT_TRUE(has(svg, part)) << part << "\nnot in\n" << svg;
	const std::string paths[] = {
		"<path " + d + " transform=\"translate(2 3)\" fill=\"#102030\" fill-opacity=\"0.501960784\"/>",
		"<path " + d + " transform=\"matrix(2 0 0 1 -16 0)\" fill=\"url(#style1)\" fill-opacity=\"1\"/>",
		"<path " + d + " fill=\"none\" stroke=\"url(#style2)\" stroke-opacity=\"1\" stroke-width=\"3\""
			" stroke-linejoin=\"round\" stroke-linecap=\"round\" stroke-miterlimit=\"4\"/>",
		"<!-- shape 3: its contour of width 2 has no SVG form; the outline is filled as it is -->\n<path " + d
			+ " fill=\"#102030\" fill-opacity=\"0.501960784\"/>",
	};
	// Each search starts where the last path was found, which checks their order. After a miss the
	// position stays, so the remaining paths are still looked for.
	size_t at = 0;
	for (const std::string& path : paths) {
		size_t found = svg.find(path, at);
		EXPECT_NE(found, std::string::npos) << path << "\nnot in order in\n" << svg;
		at = found == std::string::npos ? at : found;
	}
	EXPECT_FALSE(has(svg, "style3")) << "a gradient no drawn shape uses";
	auto count = [](const std::string& text, const std::string& part) {
		size_t n = 0;
		for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
			n++;
		return n;
	};
	// At 64 pixels the fifth shape, bound to a level of detail, is left out.
	EXPECT_EQ(count(svg, "<path "), 4u);
	// The shape of its level of detail comes in at twice the size.
	EXPECT_EQ(count(svg_of(icon, 128), "<path "), 5u);
}

}  // namespace
