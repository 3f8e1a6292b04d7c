// The SVG import on its own: hostile and broken files give an error or a
// warning at their line in bounded time, what the icon cannot hold is left
// out with one warning per kind, and the icon's numbers take their
// shortest form.
#include <gtest/gtest.h>

#include <cmath>

#include "images/svg_import.h"
#include "pictures/vector_icon.h"

using namespace quor::images;
namespace pictures = quor::pictures;

namespace {

const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">\n";

svg_import_result import(const std::string& svg)
{
	return import_svg(reinterpret_cast<const uint8_t*>(svg.data()), svg.size());
}

std::string repeated(const std::string& text, int times)
{
	std::string out;
	for (int i = 0; i < times; i++)
		out += text;
	return out;
}

// Joining the warnings as "LINE: MESSAGE" lines lets one comparison check their text, number and
// order at once.
std::string warnings_of(const svg_import_result& r)
{
	std::string out;
	for (const svg_problem& w : r.warnings)
		out += std::to_string(w.line) + ": " + w.message + "\n";
	return out;
}

// Only for an import that gave an icon: empty bytes from a failed one are reported here as a
// second failure.
pictures::vector_icon_t read_back(const svg_import_result& r)
{
	pictures::vector_icon_t icon;
	std::string why;
	EXPECT_TRUE(pictures::read_vector_icon(r.icon.data(), r.icon.size(), &icon, &why)) << why;
	return icon;
}

// One input and its one expected outcome. For a failed import the message is the error's;
// otherwise it is the only warning allowed, and a null message means that there must be none.
struct bad_case {
	const char* what;
	std::string svg;
	svg_import_status status;
	int line;	// of the error (0: anywhere), or of the one warning
	const char* message;
};

TEST(SvgImport, BadFilesGiveAnErrorOrWarningAtTheirLine)
{
	std::string nested = head + repeated("<g>\n", 100000) + repeated("</g>", 100000) + "</svg>";
	std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE svg [\n<!ENTITY a \"aaaaaaaaaa\">\n";
	for (char c = 'b'; c <= 'j'; c++)
		bomb += std::string("<!ENTITY ") + c + " \"" + repeated(std::string("&") + (char)(c - 1) + ";", 10) + "\">\n";
	bomb += "]>\n" + head + "<desc>&j;</desc></svg>";
	// Each group uses the one before it twice, so the last stands for 2^30 copies, over a billion,
	// from a text of some 30 lines. The limit must count elements as they are drawn, not as they
	// are written.
	std::string uses = head + "<defs><g id=\"u0\"/>\n";
	for (int i = 1; i <= 30; i++)
		uses += "<g id=\"u" + std::to_string(i) + "\"><use href=\"#u" + std::to_string(i - 1)
			+ "\"/><use href=\"#u" + std::to_string(i - 1) + "\"/></g>\n";
	uses += "</defs>\n<use href=\"#u30\"/></svg>";
	// One path carries 1 MiB of spaces, and seven doublings draw it 2^7 = 128 times. That is far
	// below the limit on elements but makes 128 MiB of attributes to read, twice what is allowed.
	std::string long_path = head + "<defs><path id=\"u0\" d=\"M0 0 L1 1" + std::string(1 << 20, ' ')
		+ "\"/>\n";
	for (int i = 1; i <= 7; i++)
		long_path += "<g id=\"u" + std::to_string(i) + "\"><use href=\"#u" + std::to_string(i - 1)
			+ "\"/><use href=\"#u" + std::to_string(i - 1) + "\"/></g>\n";
	long_path += "</defs>\n<use href=\"#u7\"/></svg>";
	std::string chain = head + "<defs>\n";
	for (int i = 0; i < 100; i++)
		chain += "<linearGradient id=\"g" + std::to_string(i) + "\" href=\"#g" + std::to_string(i + 1) + "\"/>\n";
	chain += "<linearGradient id=\"g100\"><stop/><stop offset=\"1\" stop-color=\"red\"/></linearGradient>"
		"</defs>\n<rect width=\"9\" height=\"9\" fill=\"url(#g0)\"/></svg>";
	std::string stops = head + "<linearGradient id=\"g\">" + repeated("<stop/>", 100000)
		+ "</linearGradient>\n" + repeated("<rect width=\"9\" height=\"9\" fill=\"url(#g)\"/>\n", 1000)
		+ "</svg>";
	const bad_case cases[] = {
		{"a long path drawn 128 times", long_path, svg_import_status::FAILED, 0,
			"more than 64 MiB of attributes to read (through <use>)"},
		{"a gradient taken from through 100 others", chain, svg_import_status::CONVERTED, 66,
			"gradients taken from through more than 64 others left out"},
		{"a gradient of 100,000 stops painted 1,000 times", stops, svg_import_status::FAILED, 3,
			"more than 255 gradient stops"},
		{"malformed XML", head + "<rect>\n</svg>", svg_import_status::FAILED, 3, "mismatched tag"},
		{"text after the root", head + "</svg>\n<svg/>", svg_import_status::FAILED, 3,
			"junk after document element"},
		{"an entity bomb", bomb, svg_import_status::FAILED, 15,
			"limit on input amplification factor (from DTD and entities) breached"},
		{"a root that is not svg", "<?xml version=\"1.0\"?>\n\n<html><svg/></html>",
			svg_import_status::NOT_SVG, 3, "the root element is html, not svg: its bytes are imported as they are"},
		{"an empty root of another namespace", "<svg xmlns=\"http://example.com/s\"/>",
			svg_import_status::NOT_SVG, 1, "the root element svg is not in SVG's namespace: its bytes are imported as they are"},
		{"100,000 shapes", head + repeated("<rect width=\"1\" height=\"1\" fill=\"red\"/>\n"
			"<rect width=\"1\" height=\"1\" fill=\"blue\"/>\n", 50000) + "</svg>",
			svg_import_status::FAILED, 257, "more than 255 shapes"},
		{"100,000 nested groups", nested, svg_import_status::FAILED, 258,
			"elements nested more than 256 deep"},
		{"100,000 empty groups", head + repeated("<g/>\n", 100000) + "</svg>",
			svg_import_status::CONVERTED, 0, nullptr},
		{"<use> doubling 30 times", uses, svg_import_status::FAILED, 0,
			"more than a million elements to draw (through <use>)"},
		{"coordinates of 1e308", head + "<rect width=\"1e308\" height=\"1e308\"/>\n"
			"<rect width=\"1e308\" height=\"1e308\" transform=\"scale(1e10)\"/></svg>",
			svg_import_status::CONVERTED, 2,
			"a shape with numbers too large for the vector icon left out"},
		{"a viewBox of 1e-300", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 1e-300 1e-300\">\n"
			"<rect width=\"5\" height=\"5\"/></svg>", svg_import_status::CONVERTED, 2,
			"a shape with numbers too large for the vector icon left out"},
		{"a coordinate of 1e999", head + "<path d=\"M0 0 L10 10 L1e999 0 z\"/></svg>",
			svg_import_status::CONVERTED, 2, "path data with a fault drawn up to the fault"},
		{"NaN", head + "\n<path d=\"M0 0 L NaN 5\"/></svg>",
			svg_import_status::CONVERTED, 3, "path data with a fault drawn up to the fault"},
		{"a gradient that refers to itself", head + "<linearGradient id=\"a\" href=\"#a\">"
			"<stop offset=\"0\"/><stop offset=\"1\" stop-color=\"red\"/></linearGradient>\n"
			"<rect width=\"9\" height=\"9\" fill=\"url(#a)\"/></svg>",
			svg_import_status::CONVERTED, 2, "a gradient that refers to itself"},
		{"gradients that refer to each other", head + "<linearGradient id=\"a\" href=\"#b\"/>\n"
			"<linearGradient id=\"b\" href=\"#a\"/>\n"
			"<rect width=\"9\" height=\"9\" fill=\"url(#a)\"/></svg>",
			svg_import_status::CONVERTED, 3, "a gradient that refers to itself"},
		{"a <use> cycle", head + "<g id=\"a\">\n<rect width=\"9\" height=\"9\"/>\n"
			"<use href=\"#a\" x=\"10\"/></g></svg>",
			svg_import_status::CONVERTED, 4, "a <use> that contains itself left out"},
		{"a <use> of itself", head + "<use id=\"u\" href=\"#u\"/></svg>",
			svg_import_status::CONVERTED, 2, "a <use> that contains itself left out"},
	};
	for (const bad_case& c : cases) {
		SCOPED_TRACE(c.what);
		svg_import_result r = import(c.svg);
		EXPECT_EQ(r.status, c.status) << r.error.message;
		// A failed import must leave no icon behind, so that a caller cannot store half of one;
		// its warnings are not checked.
		if (c.status == svg_import_status::FAILED) {
			if (c.message != nullptr)
				EXPECT_EQ(r.error.message, c.message);
			if (c.line != 0)
				EXPECT_EQ(r.error.line, c.line);
			EXPECT_TRUE(r.icon.empty());
		} else if (c.message != nullptr) {
			// Comparing the whole text also fails on any further warning. This branch covers roots
			// that are not SVG as well as converted files.
			EXPECT_EQ(warnings_of(r), std::to_string(c.line) + ": " + c.message + "\n");
		} else {
			EXPECT_EQ(warnings_of(r), "");
		}
	}
}

// The i-th of 300 shapes at 200 places: a square, or a polygon of 20
// points (joined shapes hold 2,000 points at most).
std::string joinable_shape(int i, const std::string& fill, bool polygon)
{
	// The place depends on both remainders: shape 7 is at (7, 3), shape 57 at (7, 1) and shape 107
	// at (7, 3) again.
	double x = i % 50, y = i % 4;
	if (!polygon)
		return "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"1\" height=\"1\" "
			+ fill + "/>\n";
	std::string points;
	// Steps of pi / 10 make 20 points once around a circle of radius 8, so neighbouring polygons
	// overlap.
	for (int k = 0; k < 20; k++)
		points += std::to_string(x + 8 * std::cos(k * M_PI / 10)) + " "
			+ std::to_string(y + 8 * std::sin(k * M_PI / 10)) + " ";
	return "<polygon points=\"" + points + "\" " + fill + "/>\n";
}

// 300 shapes of one style are over the limit of 255 and convert only if they are joined. Squares
// need two shapes, as one holds at most 255 paths; polygons need three, since 300 * 20 = 6000
// points at 2,000 a shape. Half-transparent fills must fail instead: where two overlap, the colour
// is laid on twice, and a joined shape would lay it on once.
TEST(SvgImport, JoinsOpaqueFillsOfOneStyleWhereShapesWouldPass255)
{
	const struct {
		const char* fill;
		bool polygon;
		svg_import_status status;
		size_t shapes;
	} cases[] = {
		{"fill=\"#147\"", false, svg_import_status::CONVERTED, 2},
		{"fill=\"#147\" fill-opacity=\"0.5\"", false, svg_import_status::FAILED, 0},
		{"fill=\"#147\" fill-rule=\"evenodd\"", false, svg_import_status::CONVERTED, 2},
		{"fill=\"#147\"", true, svg_import_status::CONVERTED, 3},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.fill);
		std::string svg = head;
		for (int i = 0; i < 300; i++)
			svg += joinable_shape(i, c.fill, c.polygon);
		svg_import_result r = import(svg + "</svg>");
		EXPECT_EQ(r.status, c.status) << r.error.message;
		// Only a converted import has an icon to count shapes in.
		if (c.status == svg_import_status::CONVERTED)
			EXPECT_EQ(read_back(r).shapes.size(), c.shapes);
	}
}

TEST(SvgImport, KeepsFilesThatAreNotSvgAsTheyAre)
{
	// The first string is given its length because it contains zeros, which would otherwise cut it
	// to "ncif"; the empty one checks input of no bytes.
	for (std::string bytes : {std::string("ncif\0\0\0", 7), std::string("\x89PNG\r\n"), std::string(),
		std::string("  plain text")}) {
		svg_import_result r = import(bytes);
		EXPECT_EQ(r.status, svg_import_status::NOT_SVG);
		// Unlike an XML file with a foreign root, which gets a warning in the test above, plain
		// data passes through silently.
		EXPECT_TRUE(r.warnings.empty());
	}
}

TEST(SvgImport, LeavesOutWhatTheIconCannotHoldWithOneWarningPerKind)
{
	std::string svg = head +
		"<text x=\"1\" y=\"9\">a</text>\n"
		"<text x=\"1\" y=\"19\">b</text>\n"
		"<image href=\"x.png\" width=\"9\" height=\"9\"/>\n"
		"<rect width=\"9\" height=\"9\" filter=\"url(#f)\"/>\n"
		"<rect width=\"9\" height=\"9\" mask=\"url(#m)\"/>\n"
		"<rect width=\"9\" height=\"9\" clip-path=\"url(#c)\"/>\n"
		"<pattern id=\"p\" width=\"2\" height=\"2\"/><rect width=\"9\" height=\"9\" fill=\"url(#p)\"/>\n"
		"<path d=\"M0 0 L9 9\" stroke=\"red\" marker-end=\"url(#k)\"/>\n"
		"<path d=\"M0 0 L9 9\" stroke=\"red\" stroke-dasharray=\"1 1\"/>\n"
		"<path d=\"M0 0 L9 9\" stroke=\"red\" stroke-dasharray=\"2\"/>\n"
		"<rect width=\"9\" height=\"9\" fill=\"url(#nothing) green\"/>\n"
		"<radialGradient id=\"r\" fx=\"0.2\"><stop/></radialGradient>\n"
		"<linearGradient id=\"s\" spreadMethod=\"reflect\"><stop/><stop offset=\"1\"/></linearGradient>\n"
		"<rect width=\"9\" height=\"9\" fill=\"url(#r)\"/><rect width=\"9\" height=\"9\" fill=\"url(#s)\"/>\n"
		"<circle r=\"9\" transform=\"rotate(\"/>\n"
		"<style>g rect { fill: red }</style><style> </style>\n"
		"</svg>";
	svg_import_result r = import(svg);
	// The import still succeeds: leaving a feature out is a warning and not an error.
	ASSERT_EQ(r.status, svg_import_status::CONVERTED);
	EXPECT_EQ(warnings_of(r),
		"17: style sheet rules of selectors other than names, classes and ids left out\n"
		"2: text left out of the vector icon\n"
		"4: images left out of the vector icon\n"
		"5: filters left out of the vector icon\n"
		"6: masks left out of the vector icon\n"
		"7: clip paths left out of the vector icon\n"
		"8: patterns left out of the vector icon\n"
		"9: markers left out of the vector icon\n"
		"10: dashes left out of the vector icon (lines drawn whole)\n"
		"12: a paint of an element that is not a gradient left out\n"
		"14: gradients' spread methods other than pad left out\n"
		"16: a transform that does not parse left out\n");
}

// The icon fills by the nonzero rule. A square inside another, both drawn the same way round,
// would lose its hole, but turning the inner one round restores it, so no warning is due. Outlines
// that cross, as in the star or the two overlapping squares, cannot be mended that way and must be
// reported.
TEST(SvgImport, WarnsOfEvenOddFillsThatTurningCannotMend)
{
	const struct {
		const char* d;
		bool warned;
	} cases[] = {
		{"M4 4h50v50h-50z M14 14h30v30h-30z", false},
		{"M32 2 L50 60 L2 22 L62 22 L14 60 Z", true},
		{"M4 4h30v30h-30z M20 20h30v30h-30z", true},
	};
	for (const auto& c : cases) {
		svg_import_result r = import(head + "<path fill-rule=\"evenodd\" d=\"" + c.d + "\"/></svg>");
		EXPECT_EQ(warnings_of(r), c.warned
			? "2: an even-odd fill of a path that crosses itself drawn nonzero\n" : "") << c.d;
	}
}

TEST(SvgImport, WritesWholeCoordinatesInOneByte)
{
	// The two rectangles spell one colour in two ways, "#f00" and "red", so sharing a style
	// depends on comparing the parsed colours and not the text.
	svg_import_result r = import(head + "<rect x=\"2\" y=\"3\" width=\"10\" height=\"20\" fill=\"#f00\"/>\n"
		"<rect x=\"2\" y=\"3\" width=\"10\" height=\"20\" fill=\"red\"/></svg>");
	ASSERT_EQ(r.status, svg_import_status::CONVERTED);
	// The two equal rectangles share their style and path.
	const std::vector<uint8_t> expected = {'n', 'c', 'i', 'f', 1, 3, 255, 0, 0,
		1, 0x06, 4, 0x12, 34, 35, 44, 55, 34, 2, 10, 0, 1, 0, 0, 10, 0, 1, 0, 0};
	EXPECT_EQ(r.icon, expected);
}

// A stroke's width is scaled by its shape's matrix, so the importer may store another width as
// long as the product is right: 3 under a scale of 0.5 would pass for 1.5. The last case starts
// from 4 inside a group scaled by 0.4, which makes 1.6 on the canvas.
TEST(SvgImport, KeepsStrokeWidthsWholeThroughTheShapesMatrix)
{
	const struct {
		const char* svg;
		double width;	// on the canvas
	} cases[] = {
		{"<path d=\"M4 4 L40 40\" fill=\"none\" stroke=\"red\" stroke-width=\"1.5\"/>", 1.5},
		{"<path d=\"M4 4 L40 40\" fill=\"none\" stroke=\"red\" stroke-width=\"0.5\"/>", 0.5},
		{"<path d=\"M4 4 L40 40\" fill=\"none\" stroke=\"red\" stroke-width=\"3\"/>", 3},
		{"<g transform=\"scale(0.4)\"><path d=\"M4 4 L40 40\" fill=\"none\" stroke=\"red\" stroke-width=\"4\"/></g>", 1.6},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.svg);
		pictures::vector_icon_t icon = read_back(import(head + c.svg + "</svg>"));
		// These two checks stop the test before an empty list is indexed.
		ASSERT_EQ(icon.shapes.size(), 1u);
		const pictures::shape_t& shape = icon.shapes[0];
		ASSERT_EQ(shape.transformers.size(), 1u);
		// The square root of the determinant's absolute value is the matrix's mean scale, whether
		// or not it turns or mirrors the shape; for a plain scale of 0.4 it is the root of 0.16.
		// Any other placement counts as 1, since it does not change the width.
		double scale = shape.placement == pictures::placement_kind::matrix
			? std::sqrt(std::fabs(shape.matrix.a * shape.matrix.d - shape.matrix.b * shape.matrix.c)) : 1;
		EXPECT_NEAR(shape.transformers[0].width * scale, c.width, 0.02);
	}
}

}  // namespace
