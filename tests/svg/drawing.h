// Drawings to compare: an SVG file as rsvg-convert draws it, a vector
// icon as the picture library draws it, both at 64 pixels.
#ifndef QUOR_TESTS_SVG_DRAWING_H
#define QUOR_TESTS_SVG_DRAWING_H

#include <string>

#include "pictures_support.h"

namespace svg_test {

// An imported icon may differ from rsvg-convert's drawing of its SVG by
// this much: the mean difference per pixel and channel, 0 to 1.
constexpr double drawing_tolerance = 0.02;

constexpr int drawing_pixels = 64;

// rsvg-convert's drawing of the SVG text, whose page (its width and
// height, or its viewBox's) is page_width × page_height.
pictures_test::rgba_image_t draw_svg(const std::string& svg, double page_width = 1,
	double page_height = 1);

// The picture library's drawing of a vector icon (with cairo).
pictures_test::rgba_image_t draw_icon(const std::string& icon);

// The picture library's SVG of a vector icon, for the icon as it is made.
std::string icon_svg(const std::string& icon);

// The vector icon imported from the SVG text, failing the test when the
// import does not convert it.
std::string import_icon(const std::string& svg);

}  // namespace svg_test

#endif
