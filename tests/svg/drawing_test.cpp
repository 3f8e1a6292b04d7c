// Imported SVG drawn as vector icons: each small fixture shows one feature
// and must draw as rsvg-convert draws the file itself; the fixture icons
// go out as SVG and come back in to icons that draw the same.
#include <gtest/gtest.h>

#include "drawing.h"
#include "support/support.h"

using namespace pictures_test;
using namespace svg_test;

namespace {

struct fixture {
	const char* name;
	double page_width = 1, page_height = 1;	// where the page is not square
};

void PrintTo(const fixture& f, std::ostream* out)
{
	*out << f.name;
}

const fixture feature_fixtures[] = {
	{"path_lines"}, {"path_cubic"}, {"path_quadratic"}, {"path_arc"}, {"path_numbers"},
	{"rect"}, {"rect_rounded"}, {"circle"}, {"ellipse"}, {"line"}, {"polyline"}, {"polygon"},
	{"transform_matrix"}, {"transform_translate"}, {"transform_scale"}, {"transform_rotate"},
	{"transform_rotate_centre"}, {"transform_skewx"}, {"transform_skewy"}, {"groups_nested"},
	{"style_inherited"}, {"style_sheet"}, {"opacity"}, {"colours"}, {"colour_functions"}, {"hidden"},
	{"linear_gradient"}, {"linear_gradient_user"}, {"radial_gradient"}, {"radial_gradient_user"},
	{"gradient_href"}, {"gradient_stroke"},
	{"strokes"}, {"stroke_fractional"}, {"stroke_transformed"}, {"evenodd"}, {"evenodd_separate"},
	{"viewbox_scaled"}, {"viewbox_offset"}, {"viewbox_wide", 48, 24}, {"viewbox_tall", 32, 48},
	{"size_without_viewbox"}, {"use_defs"}, {"many_fills"}, {"drawing_program"},
};

class SvgFeature : public testing::TestWithParam<fixture> {};

TEST_P(SvgFeature, DrawsAsRsvgDrawsTheFile)
{
	std::string svg = read_data(std::string("svg/") + GetParam().name + ".svg");
	rgba_image_t expected = draw_svg(svg, GetParam().page_width, GetParam().page_height);
	rgba_image_t drawn = draw_icon(import_icon(svg));
	EXPECT_LE(mean_difference(drawn, expected), drawing_tolerance);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SvgFeature, testing::ValuesIn(feature_fixtures),
	[](const testing::TestParamInfo<fixture>& info) { return std::string(info.param.name); });

TEST(SvgRoundTrip, FixtureIconsComeBackFromTheirSvg)
{
	for (int n = 1; n <= 8; n++) {
		std::string name = "icons/icon0" + std::to_string(n) + ".ncif";
		SCOPED_TRACE(name);
		std::string svg = icon_svg(read_data(name));
		std::string icon = import_icon(svg);
		EXPECT_LE(mean_difference(draw_icon(icon), draw_svg(svg)), drawing_tolerance);
		EXPECT_LE(icon.size(), read_data(name).size());
	}
}

}  // namespace
