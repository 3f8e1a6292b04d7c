// The drawer: icons drawn here against the fixtures' drawings where the
// features they use are drawn the same way, the exact gradients and
// contours pixel by pixel, levels of detail, and the work budget counted.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "pictures/drawing.h"
#include "pictures/vector_icon.h"
#include "pictures/work_budget.h"
#include "pictures_support.h"

using namespace quor::pictures;
using namespace pictures_test;

namespace {

// A failed read is recorded but does not stop the test, so the caller then works with whatever the
// icon holds. Look at the first failure reported, not at the drawing errors after it.
vector_icon_t read_icon(const std::string& bytes)
{
	vector_icon_t icon;
	std::string why;
	EXPECT_TRUE(read_vector_icon((const uint8_t*)bytes.data(), bytes.size(), &icon, &why)) << why;
	return icon;
}

// Draws into a square image whose buffer must be size * size * 4 bytes before the call. The
// warning and the work counts are optional.
rgba_image_t draw(const vector_icon_t& icon, int size, std::string* warning = nullptr,
	drawing_work_t* work = nullptr)
{
	rgba_image_t image;
	image.width = image.height = size;
	image.rgba.resize((size_t)size * size * 4);
	std::string why, warned;
	EXPECT_TRUE(draw_vector_icon(icon, size, size, image.rgba.data(), &warned, &why, work)) << why;
	// The caller's string is replaced, not added to, so one string can serve several drawings and
	// comes back empty when there was nothing to warn about.
	if (warning)
		*warning = warned;
	return image;
}

// Cairo draws these icons' SVG for the fixture and their shapes here: the
// same rasteriser, the same curves; what is left is the stroke's pen,
// which SVG gives cairo as a width in the transformed space.
constexpr double drawer_tolerance = 0.001;

TEST(VectorIconDrawing, IconsOfPlainFeaturesMatchTheFixtureDrawings)
{
	// The icon and its expected drawing share a name. Both are read afresh for each icon, and the
	// drawing is made at 128 pixels to compare with the fixture's.
	for (const char* name : {"icon03", "icon05", "icon07", "icon08"}) {
		SCOPED_TRACE(name);
		rgba_image_t expected;
		ASSERT_TRUE(decode_png_file(read_data(std::string("icons/") + name + ".png"), &expected));
		rgba_image_t drawn = draw(read_icon(read_data(std::string("icons/") + name + ".ncif")), 128);
		EXPECT_LE(mean_difference(drawn, expected), drawer_tolerance);
	}
}

// Rows follow each other without padding, four bytes a pixel: in an image 64 wide, pixel (1, 2)
// starts at byte (2 * 64 + 1) * 4 = 516. The pointer is good only as long as the image lives.
const uint8_t* pixel(const rgba_image_t& image, int x, int y)
{
	return &image.rgba[((size_t)y * image.width + x) * 4];
}

// The canvas is 64 units a side, so at a drawn size of 64 one unit is one pixel and the tests can
// read coordinates directly as pixels.
const std::string whole_canvas = polygon({{0, 0}, {64, 0}, {64, 64}, {0, 64}});
// The length is given because the bytes contain NULs; without it the string would end after the
// first byte. The same holds for the other binary literals here.
const std::string black = std::string("\x03\0\0\0", 4);

// A gradient from red to blue, centred on the canvas with radius 32.
std::string red_to_blue(uint8_t kind)
{
	// The flag 0x02 announces the matrix and 0x04 stops without alpha, an offset and three colour
	// bytes each. The matrix halves and moves by 32, so the gradient's own coordinate 64 falls on
	// 64 * 0.5 + 32 = 64, the canvas edge.
	return std::string{2, (char)kind, 0x02 | 0x04, 2} + matrix24(0.5f, 0, 0, 0.5f, 32, 32)
		+ std::string("\x00\xFF\x00\x00\xFF\x00\x00\xFF", 8);
}

TEST(VectorIconDrawing, DiamondAndConicGradientsExactAtEveryPixel)
{
	const struct {
		const char* name;
		uint8_t kind;
		// Gives the position between the two stops, from 0 to 1, for a point in the gradient's own
		// coordinates, which run from -64 to 64 over the canvas.
		double (*place)(double x, double y);
	} rows[] = {
		{"diamond", 2, [](double x, double y) { return std::max(std::fabs(x), std::fabs(y)) / 64; }},
		{"conic", 3, [](double x, double y) { return std::fabs(std::atan2(y, x)) / M_PI; }},
		{"xy", 4, [](double x, double y) { return std::fabs(x) * std::fabs(y) / 4096; }},
		{"sqrt-xy", 5, [](double x, double y) { return std::sqrt(std::fabs(x) * std::fabs(y)) / 64; }},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.name);
		rgba_image_t image = draw(read_icon(vector_icon({red_to_blue(row.kind)}, {whole_canvas},
			{shape(0, {0})})), 64);
		int worst = 0;
		for (int y = 0; y < 64; y++) {
			for (int x = 0; x < 64; x++) {
				// Takes the pixel's centre back through the gradient's matrix. For pixel (63, 32)
				// that is (63, 1), so the diamond's t is 63 / 64 = 0.984, and red 4 and blue 251
				// are expected.
				double t = std::min(1.0, row.place((x + 0.5 - 32) * 2, (y + 0.5 - 32) * 2));
				const uint8_t* p = pixel(image, x, y);
				worst = std::max({worst, std::abs(p[0] - (int)std::lround(255 * (1 - t))), std::abs(p[1]),
					std::abs(p[2] - (int)std::lround(255 * t)), std::abs(p[3] - 255)});
			}
		}
		// One level of difference leaves room for rounding in a channel. Green and alpha are held
		// to the same bound, around 0 and 255.
		EXPECT_LE(worst, 1);
	}
}

// Builds a list holding one transformer. The first byte is the count, so code that joins several
// must drop it with substr(1) and write its own. The width is stored with 128 added: 4 becomes 132
// and -4 becomes 124.
std::string with_transformer(uint8_t tag, int width, uint8_t options)
{
	return std::string{0x01, (char)tag, (char)(128 + width), (char)options, 4};
}

TEST(VectorIconDrawing, ContoursGrowAndShrinkTheOutlineWithTheirJoin)
{
	const std::string square = polygon({{16, 16}, {48, 16}, {48, 48}, {16, 48}});
	const struct {
		int width;
		uint8_t join;
		// Pixels that must be fully opaque and pixels that must be untouched. Pixels the edge
		// partly covers belong in neither list, since their alpha lies between.
		std::vector<std::pair<int, int>> inside, outside;
	} rows[] = {
		{0, 0, {{16, 16}, {47, 32}}, {{15, 32}, {48, 32}}},
		{4, 0, {{12, 32}, {51, 32}, {12, 12}, {51, 51}}, {{11, 32}, {52, 32}, {32, 11}}},
		{4, 2, {{12, 32}, {51, 32}, {14, 14}}, {{11, 32}, {12, 12}, {51, 51}}},
		{4, 3, {{12, 32}, {15, 14}}, {{12, 12}, {11, 32}}},
		{-4, 0, {{20, 32}, {43, 32}, {20, 20}}, {{19, 32}, {44, 32}, {16, 16}}},
	};
	// A width of 4 moves the square's sides from 16 and 48 to 12 and 52, so pixels 12 to 51 are
	// covered. Join 0 keeps the corner pixel (12, 12). Join 2 rounds it about (16, 16) with radius
	// 4: the nearest point of that pixel is 4.24 away, while (14, 14) lies wholly inside. Join 3
	// cuts straight from (12, 16) to (16, 12), which leaves (12, 12) out too.
	for (const auto& row : rows) {
		SCOPED_TRACE("width " + std::to_string(row.width) + " join " + std::to_string(row.join));
		// Without a contour both the transformer bytes and the flag 0x10 that announces them must
		// be absent, or the reader would take the next bytes for a list.
		std::string tail = row.width == 0 ? "" : with_transformer(21, row.width, row.join);
		rgba_image_t image = draw(read_icon(vector_icon({black}, {square},
			{shape(0, {0}, row.width == 0 ? 0 : 0x10, tail)})), 64);
		for (auto [x, y] : row.inside)
			EXPECT_EQ(pixel(image, x, y)[3], 255) << x << ", " << y;
		for (auto [x, y] : row.outside)
			EXPECT_EQ(pixel(image, x, y)[3], 0) << x << ", " << y;
	}
}

TEST(VectorIconDrawing, StrokesWithTheirCapsAndThePenOfTheShapesMatrix)
{
	// The false leaves the path open. The line runs along y = 32 from x = 16 to 48, so a pen 8
	// wide covers rows 28 to 35.
	const std::string line = polygon({{16, 32}, {48, 32}}, false);
	const struct {
		const char* name;
		uint8_t options;
		std::string placement;
		std::vector<std::pair<int, int>> inside, outside;
	} rows[] = {
		{"butt", 0x00, "", {{16, 28}, {47, 35}}, {{15, 32}, {48, 32}, {32, 27}, {32, 36}}},
		{"square", 0x10, "", {{12, 28}, {51, 35}}, {{11, 32}, {52, 32}}},
		{"round", 0x20, "", {{13, 32}, {50, 32}}, {{12, 28}, {51, 35}}},
		// Scaled twice about the line's middle: the pen is 16 wide.
		{"scaled", 0x00, std::string("\x02", 1) + matrix24(2, 0, 0, 2, -32, -32), {{0, 24}, {63, 39}},
			{{32, 23}, {32, 40}}},
	};
	// The butt cap ends at the line's ends, pixels 16 to 47; the square one adds half the pen,
	// giving 12 to 51; the round one reaches as far on the middle row but misses the corner
	// pixels. The scaling keeps 32 in place and sends 16 and 48 to 0 and 64, with rows 24 to 39
	// under the doubled pen.
	for (const auto& row : rows) {
		SCOPED_TRACE(row.name);
		// The placement starts with its own flag byte, 0x02. It is dropped and merged into 0x12,
		// matrix and transformers, because a shape has a single flag byte with the matrix first.
		std::string flags_and_tail = row.placement.empty() ? std::string(1, 0x10)
			: std::string(1, 0x12) + row.placement.substr(1);
		// The shape is written out by hand: kind 0x0A, style 0, one path, path 0, then the flags
		// and what they announce.
		std::string icon = vector_icon({black}, {line}, {std::string("\x0A\x00\x01\x00", 4)
			+ flags_and_tail + with_transformer(23, 8, row.options)});
		rgba_image_t image = draw(read_icon(icon), 64);
		for (auto [x, y] : row.inside)
			EXPECT_EQ(pixel(image, x, y)[3], 255) << x << ", " << y;
		for (auto [x, y] : row.outside)
			EXPECT_EQ(pixel(image, x, y)[3], 0) << x << ", " << y;
	}
}

size_t painted_pixels(const rgba_image_t& image)
{
	size_t painted = 0;
	for (size_t i = 3; i < image.rgba.size(); i += 4)
		painted += image.rgba[i] != 0;
	return painted;
}

TEST(VectorIconDrawing, LevelsOfDetailByTheDrawnSize)
{
	const struct {
		uint8_t min, max;
		int size;
		bool drawn;
	} rows[] = {
		{32, 64, 64, true}, {31, 64, 32, true}, {32, 64, 32, false}, {32, 64, 68, false},
		{0, 16, 16, true}, {0, 16, 17, false}, {64, 255, 1024, true}, {64, 254, 1024, false},
	};
	// The rows sit on both sides of each limit. At 32 pixels a minimum of 31 draws the shape and
	// 32 hides it; a maximum of 16 allows 16 pixels but not 17. A maximum of 255 still draws at
	// 1024 pixels where 254 does not, so 255 acts as no upper limit.
	for (const auto& row : rows) {
		SCOPED_TRACE(std::to_string(row.min) + "-" + std::to_string(row.max) + " at " + std::to_string(row.size));
		std::string icon = vector_icon({black}, {whole_canvas},
			{shape(0, {0}, 0x08, std::string{(char)row.min, (char)row.max})});
		EXPECT_EQ(painted_pixels(draw(read_icon(icon), row.size)) > 0, row.drawn);
	}
}

TEST(VectorIconDrawing, PerspectiveIsLeftOutWithAWarning)
{
	std::string warning;
	draw(read_icon(read_data("icons/icon04.ncif")), 64, &warning);
	EXPECT_EQ(warning, "its perspective transformers are left out");
	// The same string still holds the last warning, so this also shows that a drawing without
	// warnings leaves it empty.
	draw(read_icon(read_data("icons/icon01.ncif")), 64, &warning);
	EXPECT_EQ(warning, "");
	// A stroke of a contoured outline is drawn as a stroke of the outline.
	std::string contour_then_stroke = std::string("\x02", 1) + with_transformer(21, 4, 0).substr(1)
		+ with_transformer(23, 2, 0).substr(1);
	draw(read_icon(vector_icon({black}, {whole_canvas}, {shape(0, {0}, 0x10, contour_then_stroke)})), 64, &warning);
	EXPECT_EQ(warning, "its contours before a stroke are left out");
}

TEST(VectorIconDrawing, GradientsOfNoStopOrOne)
{
	const struct {
		const char* name;
		std::string stops;
		uint8_t count;
		std::vector<uint8_t> pixel;
	} rows[] = {
		{"none", "", 0, {0, 0, 0, 0}},
		{"one", std::string("\x40\x10\x20\x30", 4), 1, {0x10, 0x20, 0x30, 255}},
	};
	// With no stops nothing is painted, not even black. With one, its colour fills the whole
	// canvas, although its offset is 0x40 and not 0. No matrix is given, as 0x02 is not set.
	for (uint8_t kind : {0, 1, 2, 3}) {
		for (const auto& row : rows) {
			SCOPED_TRACE(std::string(row.name) + " of kind " + std::to_string(kind));
			std::string style = std::string{2, (char)kind, 0x04, (char)row.count} + row.stops;
			rgba_image_t image = draw(read_icon(vector_icon({style}, {whole_canvas}, {shape(0, {0})})), 8);
			for (int y = 0; y < 8; y++)
				for (int x = 0; x < 8; x++)
					ASSERT_EQ(std::vector<uint8_t>(pixel(image, x, y), pixel(image, x, y) + 4), row.pixel);
		}
	}
}

TEST(VectorIconDrawing, ThreadsDrawingAtOnceDrawTheSame)
{
	vector_icon_t icon = read_icon(read_data("icons/icon01.ncif"));
	rgba_image_t alone = draw(icon, 96);
	// Sized before the threads start, so the image each thread refers to stays where it is. Each
	// thread writes only its own image, and the icon they share is only read.
	std::vector<rgba_image_t> drawn(4);
	std::vector<std::thread> threads;
	for (rgba_image_t& image : drawn)
		threads.emplace_back([&icon, &image] {
			for (int i = 0; i < 20; i++)
				image = draw(icon, 96);
		});
	// All threads must be joined before the images are compared, and before the vectors they refer
	// to go away.
	for (std::thread& t : threads)
		t.join();
	for (const rgba_image_t& image : drawn)
		EXPECT_EQ(image.rgba, alone.rgba);
}

// A closed polygon of 255 points on a circle: 255 segments.
std::string many_sided()
{
	std::vector<std::pair<double, double>> points;
	// The last point is one step short of the first, which is not repeated: closing the path adds
	// the 255th segment.
	for (int i = 0; i < 255; i++)
		points.push_back({32 + 20 * std::cos(i * 2 * M_PI / 255), 32 + 20 * std::sin(i * 2 * M_PI / 255)});
	return polygon(points);
}

// Shapes that each name the 255-sided path `times` times.
std::string circles(size_t shapes, size_t times)
{
	// A path named several times counts each time: seven times gives 7 * 255 = 1785 segments a
	// shape, and 28 such shapes 49980, just below the limit of 50000.
	return vector_icon({black}, {many_sided()},
		std::vector<std::string>(shapes, shape(0, std::vector<uint8_t>(times, 0))));
}

TEST(VectorIconDrawing, WorkBudgetCountsSegmentsAndTheirLength)
{
	const struct {
		const char* name;
		std::string icon;
		int size;
		size_t segments;   // counted when drawn
		const char* why;   // when refused
	} rows[] = {
		{"28 shapes of 1785", circles(28, 7), 64, 49980, nullptr},
		{"29 shapes of 1785", circles(29, 7), 64, 0, "its 51765 curve segments pass the 50000 drawn at most"},
		{"a shape of 2040", circles(1, 8), 64, 0,
			"its shape 0 holds 2040 curve segments, more than one shape may hold"},
		// A stroke's segment counts four times.
		{"a stroked shape of 510", vector_icon({black}, {many_sided()},
			{shape(0, std::vector<uint8_t>(2, 0), 0x10, with_transformer(23, 1, 0))}), 64, 0,
			"its shape 0 holds 510 curve segments, more than one shape may hold"},
		{"a stroked shape of 255", vector_icon({black}, {many_sided()},
			{shape(0, {0}, 0x10, with_transformer(23, 1, 0))}), 64, 255, nullptr},
		{"255 of everything", circles(255, 255), 64, 0,
			"its 16581375 curve segments pass the 50000 drawn at most"},
		// 1785 segments over some 640 rows each.
		{"3 shapes at 1024", circles(3, 7), 1024, 5355, nullptr},
		{"4 shapes at 1024", circles(4, 7), 1024, 0,
			"its shapes' segments times their pixel rows pass the 4194304 drawn at most"},
		// Four sides of 64 units: 2^26 pixels at 2^18 pixels a unit.
		{"scaled 2^18", vector_icon({black}, {whole_canvas},
			{shape(0, {0}, 0x02, matrix24(262144, 0, 0, 262144, 0, 0))}), 64, 4, nullptr},
		{"scaled 2^19", vector_icon({black}, {whole_canvas},
			{shape(0, {0}, 0x02, matrix24(524288, 0, 0, 524288, 0, 0))}), 64, 0,
			"its curve segments run longer than the 67108864 pixels drawn at most"},
	};
	// The icon of 255 shapes is refused for its total although each shape alone holds 65025
	// segments, so the total is judged before the single shape. The stroke of 255 passes, weighing
	// 1020, but is reported as 255. At 1024 pixels the circle is 40 * 16 = 640 rows high: three
	// shapes make about 3.4 million segment rows, four about 4.6 million, past 4194304. Scaled by
	// 2^18, four sides of 2^24 pixels equal the length limit exactly and are let through.
	for (const auto& row : rows) {
		SCOPED_TRACE(row.name);
		vector_icon_t icon = read_icon(row.icon);
		std::vector<uint8_t> rgba((size_t)row.size * row.size * 4);
		std::string warning, why;
		drawing_work_t work;
		bool drawn = draw_vector_icon(icon, row.size, row.size, rgba.data(), &warning, &why, &work);
		EXPECT_EQ(drawn, row.why == nullptr) << why;
		if (drawn) {
			EXPECT_EQ(work.segments, row.segments);
			// The circle spans 40 of the canvas's 64 units, more than half its height, so half the
			// rows times the segments is a lower bound at each size.
			EXPECT_GT(work.edge_rows, work.segments * (row.size / 2));
			EXPECT_LE(work.edge_rows, max_edge_rows);
		} else {
			EXPECT_EQ(why, row.why);
		}
	}
}

TEST(VectorIconDrawing, WorkBudgetCountsThePixelsOfExactGradientsAndContourMasks)
{
	std::string contour = std::string("\x01", 1) + with_transformer(21, 2, 0).substr(1);
	// Three shapes over the whole canvas: a plain fill, a diamond gradient and a contoured fill.
	// The last two count 256 * 256 pixels each.
	std::string plain_and_diamond = vector_icon({black, red_to_blue(2)}, {whole_canvas},
		{shape(0, {0}), shape(1, {0}), shape(0, {0}, 0x10, contour)});
	std::vector<uint8_t> rgba(256 * 256 * 4);
	std::string warning, why;
	drawing_work_t work;
	ASSERT_TRUE(draw_vector_icon(read_icon(plain_and_diamond), 256, 256, rgba.data(), &warning, &why, &work));
	EXPECT_EQ(work.box_pixels, 2u * 256 * 256);  // the plain fill counts nothing
	// Four contours over the canvas at 4096 pixels are 2^26 pixels; five are more.
	for (size_t contours : {4, 5}) {
		SCOPED_TRACE(contours);
		std::vector<std::string> shapes(contours, shape(0, {0}, 0x10, contour));
		rgba.assign(4096u * 4096 * 4, 0);
		bool drawn = draw_vector_icon(read_icon(vector_icon({black}, {whole_canvas}, shapes)), 4096, 4096,
			rgba.data(), &warning, &why, &work);
		// The fourth contour brings the count to the limit itself, which is still allowed; only
		// passing it refuses the drawing.
		EXPECT_EQ(drawn, contours == 4);
		if (!drawn)
			EXPECT_EQ(why, "its gradients and contours cover more than the 67108864 pixels drawn at most");
	}
}

TEST(VectorIconDrawing, TransformsThatOverflowAreRefused)
{
	std::string affine = "\x14" + matrix24(2147483648.0f, 0, 0, 2147483648.0f, 0, 0);
	std::string transformers(1, (char)40);
	// Each matrix is finite on its own, but their product grows by 2^31 a step. Forty make 2^1240,
	// beyond a double's range of about 2^1024, so it overflows even in double precision.
	for (int i = 0; i < 40; i++)
		transformers += affine;
	vector_icon_t icon = read_icon(vector_icon({black}, {whole_canvas}, {shape(0, {0}, 0x10, transformers)}));
	// Filled with 0xAA so that the last check can see the refused drawing clear the buffer rather
	// than leave it as it was.
	std::vector<uint8_t> rgba(16 * 16 * 4, 0xAA);
	std::string warning, why;
	EXPECT_FALSE(draw_vector_icon(icon, 16, 16, rgba.data(), &warning, &why));
	EXPECT_EQ(why, "the transform of shape 0 does not stay finite");
	EXPECT_EQ(rgba, std::vector<uint8_t>(16 * 16 * 4, 0));
}

}  // namespace
