// The vector icon encoder: the bytes of small icons exactly, each number
// in its shortest form, equal styles and paths once, long paths split so
// that they fill the same, and the format's limits.
#include <gtest/gtest.h>

#include <cmath>

#include "images/vector_icon_encoder.h"
#include "pictures/vector_icon.h"

using namespace quor::images;
namespace pictures = quor::pictures;

namespace {

// Builds small shapes in memory, encodes them and checks either the exact bytes or what the
// picture library reads back from them. polygon and solid_shape make the input, encode and
// read_back do the two halves of the trip and fail the test with the library's own reason, and hex
// makes bytes comparable as text. Checking through the reader leaves the layout free, so only the
// first test must change when the encoder picks other bytes for the same icon.
icon_path polygon(const std::vector<std::pair<double, double>>& points, bool closed = true)
{
	icon_path path;
	path.closed = closed;
	// A corner is one position given three times, which keeps the edges on both sides straight;
	// the curve in the first test has pairs that differ.
	for (auto [x, y] : points)
		path.points.push_back({x, y, x, y, x, y});
	return path;
}

// Only red and alpha vary, which is enough to make styles equal or different at will; an alpha of
// 0 makes a shape that paints nothing.
icon_shape solid_shape(const icon_path& path, uint8_t red = 255, uint8_t alpha = 255)
{
	icon_shape shape;
	shape.style.red = red;
	shape.style.alpha = alpha;
	shape.paths = {path};
	return shape;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
	std::string out;
	char buffer[4];
	for (uint8_t b : bytes) {
		// Each byte takes two digits, a space and the closing zero, which fills the four
		// characters of the buffer; the last space is dropped after the loop.
		snprintf(buffer, sizeof buffer, "%02X ", b);
		out += buffer;
	}
	if (!out.empty())
		out.pop_back();
	return out;
}

// A refusal is reported with the encoder's reason, but the test goes on with whatever is in out.
// The tests of refusals call encode_vector_icon themselves, because they need the reason and the
// index.
std::vector<uint8_t> encode(const std::vector<icon_shape>& shapes)
{
	std::vector<uint8_t> out;
	std::string why;
	size_t at = 0;
	EXPECT_TRUE(encode_vector_icon(shapes, &out, &why, &at)) << why;
	return out;
}

// Reading with the picture library's own reader shows that the bytes are a valid icon, not just
// that the encoder agrees with itself.
pictures::vector_icon_t read_back(const std::vector<uint8_t>& bytes)
{
	pictures::vector_icon_t icon;
	std::string why;
	EXPECT_TRUE(pictures::read_vector_icon(bytes.data(), bytes.size(), &icon, &why)) << why;
	return icon;
}

struct bytes_case {
	const char* what;
	std::vector<icon_shape> shapes;
	const char* bytes;
};

// The bytes are compared whole, so a longer but equally valid form of a number fails here even
// though the icon would draw the same.
TEST(VectorIconEncoder, WritesTheShortestForms)
{
	icon_shape grey = solid_shape(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 128, 128);
	grey.style.green = grey.style.blue = 128;
	icon_shape translated = solid_shape(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
	translated.matrix.tx = 5;
	translated.matrix.ty = -1.5;
	// The first two points have a control pair apart from their position, (4, 0) leaving the first
	// and (8, 4) entering the second, so the piece between them is curved; the last point is a
	// corner.
	icon_shape curve = solid_shape(icon_path{{{0, 0, 0, 0, 4, 0}, {8, 8, 8, 4, 8, 8},
		{8, 20, 8, 20, 8, 20}}, false});
	curve.style.green = 10;
	const bytes_case cases[] = {
		{"whole corners in the command form, opaque colour in three bytes",
			{solid_shape(polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}))},
			"6E 63 69 66 01 03 FF 00 00 01 06 04 10 20 2A 2A 20 01 0A 00 01 00 00"},
		{"halves as a polygon of two-byte coordinates",
			{solid_shape(polygon({{0.5, 0.5}, {10.5, 3.5}, {3.5, 10.5}}))},
			"6E 63 69 66 01 03 FF 00 00 01 0A 03 B3 33 B3 33 B7 2F B4 65 B4 65 B7 2F 01 0A 00 "
			"01 00 00"},
		{"the edges of the one-byte range",
			{solid_shape(polygon({{-32, 95}, {96, -33}}, false))},
			"6E 63 69 66 01 03 FF 00 00 01 08 02 00 7F D9 40 A5 DA 01 0A 00 01 00 00"},
		{"a grey with alpha in two bytes",
			{grey}, "6E 63 69 66 01 04 80 80 01 06 04 10 20 2A 2A 20 01 0A 00 01 00 00"},
		{"a translation as two coordinates",
			{translated},
			"6E 63 69 66 01 03 FF 00 00 01 06 04 10 20 2A 2A 20 01 0A 00 01 00 20 25 B2 67"},
		{"a curve point in the command form",
			{curve},
			"6E 63 69 66 01 03 FF 0A 00 01 04 03 1F 20 20 20 20 24 20 28 28 28 24 28 28 34 01 0A 00 "
			"01 00 00"},
	};
	for (const bytes_case& c : cases)
		EXPECT_EQ(hex(encode(c.shapes)), c.bytes) << c.what;
}

TEST(VectorIconEncoder, StoresEqualStylesAndPathsOnceAndLeavesOutEmptyShapes)
{
	icon_path square = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
	icon_path other = polygon({{20, 20}, {30, 20}, {30, 30}});
	icon_shape nothing = solid_shape(square, 255, 0);
	icon_shape no_paths = solid_shape(square);
	no_paths.paths.clear();
	// Six shapes go in and four come out: the transparent one and the one without paths are
	// dropped. What was last, equal to the first, is therefore shape 3, and the one with red 10 is
	// shape 2.
	pictures::vector_icon_t icon = read_back(encode({solid_shape(square), solid_shape(other),
		nothing, no_paths, solid_shape(square, 10), solid_shape(square)}));
	// The two styles are red 255 and red 10, and the two paths are square and other; a style or
	// path used only by a dropped shape would raise these counts.
	EXPECT_EQ(icon.styles.size(), 2u);
	EXPECT_EQ(icon.paths.size(), 2u);
	ASSERT_EQ(icon.shapes.size(), 4u);
	EXPECT_EQ(icon.shapes[0].paths, icon.shapes[3].paths);
	EXPECT_EQ(icon.shapes[0].style, icon.shapes[3].style);
	EXPECT_NE(icon.shapes[0].style, icon.shapes[2].style);
}

TEST(VectorIconEncoder, WritesStrokesMatricesAndGradients)
{
	icon_shape stroke = solid_shape(polygon({{0, 0}, {10, 0}, {10, 10}}, false));
	stroke.stroked = true;
	// The four numbers all differ, so a pair of fields swapped on the way through shows in the
	// checks below.
	stroke.stroke = icon_stroke{3, 2, 1, 4};
	stroke.matrix = icon_matrix{0.5, 0.25, -0.25, 0.5, 12.125, -3};
	icon_shape gradient = solid_shape(polygon({{0, 0}, {10, 0}, {10, 10}}));
	gradient.style.gradient = true;
	gradient.style.kind = RADIAL_GRADIENT;
	gradient.style.matrix = icon_matrix{0.25, 0, 0, 0.25, 5, 5};
	// The stops are given at offsets 1, 0 and 0.5 on purpose; they must come back in the order 0,
	// 0.5, 1, which the checks tell by their colours.
	gradient.style.stops = {{1, 0, 0, 0, 255}, {0, 200, 200, 200, 255}, {0.5, 10, 20, 30, 128}};
	pictures::vector_icon_t icon = read_back(encode({stroke, gradient}));
	ASSERT_EQ(icon.shapes.size(), 2u);
	const pictures::shape_t& s = icon.shapes[0];
	ASSERT_EQ(s.transformers.size(), 1u);
	EXPECT_EQ(s.transformers[0].kind, pictures::transformer_kind::stroke);
	EXPECT_EQ(s.transformers[0].width, 3);
	EXPECT_EQ(s.transformers[0].join, 2);
	EXPECT_EQ(s.transformers[0].cap, 1);
	EXPECT_EQ(s.transformers[0].miter_limit, 4);
	EXPECT_EQ(s.placement, pictures::placement_kind::matrix);
	// Matrix numbers and offsets may be rounded when stored, so they are compared within a
	// tolerance, unlike the whole stroke numbers above.
	EXPECT_NEAR(s.matrix.b, 0.25, 1e-6);
	EXPECT_NEAR(s.matrix.tx, 12.125, 1e-4);
	const pictures::style_t& g = icon.styles[icon.shapes[1].style];
	ASSERT_TRUE(g.is_gradient);
	EXPECT_EQ(g.kind, pictures::gradient_kind::radial);
	EXPECT_NEAR(g.matrix.a, 0.25, 1e-6);
	ASSERT_EQ(g.stops.size(), 3u);
	EXPECT_EQ(g.stops[0].colour.r, 200);
	EXPECT_NEAR(g.stops[1].offset, 0.5, 0.003);
	EXPECT_EQ(g.stops[1].colour.a, 128);
	EXPECT_EQ(g.stops[2].colour.r, 0);
}

// The winding of a closed polygon around a point.
int winding(const std::vector<pictures::vertex_t>& v, double x, double y)
{
	int w = 0;
	for (size_t i = 0; i < v.size(); i++) {
		const pictures::point_t& a = v[i].point;
		const pictures::point_t& b = v[(i + 1) % v.size()].point;
		// The sign tells on which side of the edge from a to b the point lies. For the edge from
		// (10, 0) to (10, 10) the point (5, 5) gives 0 * 5 - (-5) * 10 = 50 and counts, while (15,
		// 5) gives -50 and does not.
		double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
		// Each edge takes in its end of smaller y and leaves out the other, so a point level with
		// a corner is not counted once for each edge that meets there.
		if (a.y <= y && b.y > y && side > 0)
			w++;
		else if (a.y > y && b.y <= y && side < 0)
			w--;
	}
	return w;
}

// A ring of 600 points cannot fit in one path of at most 255 vertices, so it must come back as
// three. The filled ring is judged by its winding, the stroked one by how its pieces join.
TEST(VectorIconEncoder, SplitsLongPathsSoThatTheyDrawTheSame)
{
	std::vector<std::pair<double, double>> ring;
	for (int i = 0; i < 600; i++)
		ring.push_back({32 + 30 * std::cos(i * 2 * M_PI / 600), 32 + 30 * std::sin(i * 2 * M_PI / 600)});
	pictures::vector_icon_t filled = read_back(encode({solid_shape(polygon(ring))}));
	ASSERT_EQ(filled.shapes.size(), 1u);
	EXPECT_EQ(filled.shapes[0].paths.size(), 3u);
	for (auto [x, y] : std::vector<std::pair<double, double>>{{32, 32}, {10, 40}, {55, 20}, {2, 2},
		{62, 62}, {32, 1.5}}) {
		int total = 0;
		// The pieces are filled together, so their windings are added: the extra edges that close
		// each piece must cancel out and leave a nonzero sum just inside the ring.
		for (uint8_t p : filled.shapes[0].paths) {
			EXPECT_LE(filled.paths[p].vertices.size(), 255u);
			total += winding(filled.paths[p].vertices, x, y);
		}
		// The limit lies a little under the radius of 30, as the straight edges run slightly
		// inside the circle and coordinates are rounded; the sample points keep well clear of it.
		bool in_ring = std::hypot(x - 32, y - 32) < 29.9;
		EXPECT_EQ(total != 0, in_ring) << x << ", " << y;
	}
	icon_shape line = solid_shape(polygon(ring));
	line.stroked = true;
	line.stroke = icon_stroke{1, 0, 0, 4};
	pictures::vector_icon_t stroked = read_back(encode({line}));
	// This must stop the test on failure, since the lines below index the third path.
	ASSERT_EQ(stroked.shapes[0].paths.size(), 3u);
	const pictures::path_t& first = stroked.paths[stroked.shapes[0].paths[0]];
	const pictures::path_t& last = stroked.paths[stroked.shapes[0].paths[2]];
	// A closed first piece would stroke a line across the ring. It stays open, and the last piece
	// has to end where the first begins to close the outline.
	EXPECT_FALSE(first.closed);
	EXPECT_NEAR(last.vertices.back().point.x, first.vertices.front().point.x, 0.01);
	EXPECT_NEAR(last.vertices.back().point.y, first.vertices.front().point.y, 0.01);
}

TEST(VectorIconEncoder, RefusesWhatPassesTheLimitsOf255)
{
	struct limit_case {
		const char* why;
		std::vector<icon_shape> shapes;
		size_t at;
	};
	std::vector<icon_shape> shapes, styles, one_shape(1);
	for (int i = 0; i < 256; i++) {
		// The last corner moves by half a unit per shape, from 0 to 127.5, so all 256 paths differ
		// while the style stays the same.
		shapes.push_back(solid_shape(polygon({{0, 0}, {1, 0}, {1, i / 2.0}})));
		// Red runs through all 256 values, making each style different. Alpha is i / 2 + 1, from 1
		// to 128, because an alpha of 0 would drop the shape and keep the count under the limit.
		styles.push_back(solid_shape(polygon({{0, 0}, {1, 0}, {1, 1}}), (uint8_t)i, (uint8_t)(i / 2 + 1)));
		one_shape[0].paths.push_back(polygon({{0, 0}, {1, 0}, {(double)i / 4, 1}}));
	}
	// The index names the shape that broke the limit: 255 is the first beyond 255 distinct paths
	// or styles, and 0 is the only shape there is.
	const limit_case cases[] = {
		{"more than 255 paths", shapes, 255},
		{"more than 255 styles", styles, 255},
		{"more than 255 paths in one shape", one_shape, 0},
		{"a coordinate out of the icon's range", {solid_shape(polygon({{0, 0}, {200, 0}, {0, 1}}))}, 0},
	};
	for (const limit_case& c : cases) {
		std::vector<uint8_t> out;
		std::string why;
		// 99 is no index that the cases expect, so a refusal that leaves it unset is noticed.
		size_t at = 99;
		EXPECT_FALSE(encode_vector_icon(c.shapes, &out, &why, &at));
		EXPECT_EQ(why, c.why);
		EXPECT_EQ(at, c.at);
	}
	// Equal shapes share one style and one path, so the number of shapes is the only limit they
	// can pass; with one taken off, 255 must encode.
	std::vector<icon_shape> same(256, solid_shape(polygon({{0, 0}, {1, 0}, {1, 1}})));
	std::vector<uint8_t> out;
	std::string why;
	size_t at = 0;
	EXPECT_FALSE(encode_vector_icon(same, &out, &why, &at));
	EXPECT_EQ(why, "more than 255 shapes");
	same.pop_back();
	EXPECT_TRUE(encode_vector_icon(same, &out, &why, &at));
}

}  // namespace
