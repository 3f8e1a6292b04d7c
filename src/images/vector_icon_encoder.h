// Writing a vector icon ("ncif") from shapes described in the icon's own
// terms: the smallest form of every number, path and style, equal styles
// and paths stored once, shapes with nothing to draw left out.
#ifndef QUOR_IMAGES_VECTOR_ICON_ENCODER_H
#define QUOR_IMAGES_VECTOR_ICON_ENCODER_H

#include <cstdint>
#include <string>
#include <vector>

namespace quor::images {

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct icon_matrix {
	double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

// A point with the control point of the segment that ends at it (in) and
// of the one that leaves it (out); a corner of straight lines has both
// at the point itself.
struct icon_point {
	double x, y, in_x, in_y, out_x, out_y;
};

struct icon_path {
	std::vector<icon_point> points;
	bool closed = false;
};

struct icon_stop {
	double offset;	// 0 to 1
	uint8_t red, green, blue, alpha;
};

enum icon_gradient_kind { LINEAR_GRADIENT = 0, RADIAL_GRADIENT = 1 };

struct icon_style {
	bool gradient = false;
	uint8_t red = 0, green = 0, blue = 0, alpha = 255;	// a solid colour
	int kind = LINEAR_GRADIENT;
	icon_matrix matrix;	// gradient space into the shape's space
	std::vector<icon_stop> stops;
};

struct icon_stroke {
	int width;	// whole units of the shape's space, 1 to 127
	int join;	// 0 miter, 2 round, 3 bevel
	int cap;	// 0 butt, 1 square, 2 round
	int miter_limit;	// 1 to 255
};

struct icon_shape {
	icon_style style;
	std::vector<icon_path> paths;
	icon_matrix matrix;	// the shape's space onto the 64 × 64 canvas
	bool stroked = false;
	icon_stroke stroke{};
	int line = 0;	// where the shape came from, for errors
};

// Whether every colour of the style has this alpha.
bool style_alpha_is(const icon_style& style, uint8_t alpha);

// The icon's bytes; false with why (a short phrase) and the index of the
// shape at fault when the format's limit of 255 styles, paths, shapes or
// stops is passed. Paths of more than 255 points are split first, so that
// they draw the same.
bool encode_vector_icon(const std::vector<icon_shape>& shapes, std::vector<uint8_t>* out,
	std::string* why, size_t* at_shape);

}  // namespace quor::images

#endif
