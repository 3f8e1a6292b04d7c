// Gradients drawn pixel by pixel: the kinds cairo has no pattern for
// (diamond, conic, xy, sqrt-xy) are computed exactly at each pixel's
// centre from the stops.
#ifndef QUOR_PICTURES_GRADIENT_H
#define QUOR_PICTURES_GRADIENT_H

#include <cstdint>

#include "pictures/vector_icon.h"

namespace quor::pictures {

// The place along the stops, 0 to 1, at gradient coordinates (x, y).
double gradient_position(gradient_kind kind, double x, double y);

// The colour at place t as premultiplied 0-255 values: the end colours
// outside the first and last stop, transparent without stops.
void gradient_colour(const style_t& style, double t, double premultiplied[4]);

// Paints a box of pixels (its top left at left, top in the canvas) as
// cairo's premultiplied native-endian ARGB words, `stride` bytes a row;
// to_gradient maps canvas pixels into the gradient's coordinates.
void paint_gradient(const style_t& style, const matrix_t& to_gradient, int left, int top, int width,
	int height, uint8_t* pixels, int stride);

}  // namespace quor::pictures

#endif
