// Drawing a vector icon into pixels with cairo: antialiased, cubic curves,
// the nonzero rule, linear and radial gradients as cairo patterns, the
// other gradients exactly per pixel, strokes and contours with their
// joins, caps and miter limits, and levels of detail by the drawn size.
#ifndef QUOR_PICTURES_DRAWING_H
#define QUOR_PICTURES_DRAWING_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/vector_icon.h"

namespace quor::pictures {

// What a drawing did, for the work budget and its tests.
struct drawing_work_t {
	size_t shapes = 0;        // shapes drawn
	size_t segments = 0;      // curve segments handed to cairo
	size_t edge_rows = 0;     // each shape's segments times its box's pixel rows
	double length = 0;        // their control polygons and pens, in pixels
	size_t box_pixels = 0;    // pixels of gradients computed here and of contour masks
};

// Draws into width * height straight RGBA pixels. False with the reason
// when the icon passes the work budget (nothing is drawn then); warning
// names what was left out.
bool draw_vector_icon(const vector_icon_t& icon, int width, int height, uint8_t* rgba,
	std::string* warning, std::string* why, drawing_work_t* work = nullptr);

}  // namespace quor::pictures

#endif
