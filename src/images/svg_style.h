// SVG's painting properties: colours in every form, paints, and the
// properties that an element takes from its attributes, its style and
// its parent.
#ifndef QUOR_IMAGES_SVG_STYLE_H
#define QUOR_IMAGES_SVG_STYLE_H

#include <cstdint>
#include <string>
#include <vector>

namespace quor::images {

struct svg_color {
	uint8_t red = 0, green = 0, blue = 0;
	double alpha = 1;	// from rgba() and the forms of four or eight digits
};

// The text without the white space around it.
std::string trimmed(const std::string& text);

// The words of a list separated by white space.
std::vector<std::string> words(const std::string& text);

// An opacity from 0 to 1 as an alpha byte.
uint8_t alpha_byte(double alpha);

// #rgb, #rgba, #rrggbb, #rrggbbaa, rgb() and rgba() with numbers or
// percentages, hsl() and hsla(), the CSS colour names and transparent.
bool parse_color(const std::string& text, svg_color* color);

struct svg_paint {
	enum { NONE, COLOR, CURRENT_COLOR, SERVER } kind = NONE;
	svg_color color;
	std::string server;	// the id a url(#id) names
	bool has_fallback = false;	// the paint after url(...)
	svg_color fallback;
	bool fallback_none = true;
};

// The properties that matter to a vector icon, as computed for one
// element. Those SVG does not inherit (opacity, display and the effects)
// are reset for each element; the opacities of groups multiply into
// group_opacity.
struct svg_style {
	svg_paint fill, stroke;
	svg_color current_color;
	double fill_opacity = 1, stroke_opacity = 1, opacity = 1, group_opacity = 1;
	bool evenodd = false;
	double stroke_width = 1, miter_limit = 4;
	int line_join = 0;	// 0 miter, 2 round, 3 bevel
	int line_cap = 0;	// 0 butt, 1 square, 2 round
	bool displayed = true, visible = true;
	bool dashed = false;
	bool has_marker = false, has_clip = false, has_mask = false, has_filter = false;
	// Of a gradient stop.
	svg_color stop_color;
	double stop_opacity = 1;

	svg_style();
	// What a child starts from: the inherited properties kept, the others
	// reset.
	svg_style inherited() const;
};

// Sets one property from its value (as an attribute or in style=""), and
// tells whether the name is one of them. A value that does not parse
// leaves the property as it was.
bool set_style_property(svg_style& style, const std::string& name, const std::string& value);

// Calls set_style_property for each "name: value" of a style attribute
// or a style sheet's rule.
void apply_declarations(svg_style& style, const std::string& declarations);

}  // namespace quor::images

#endif
