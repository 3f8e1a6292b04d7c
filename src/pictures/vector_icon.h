// A vector icon as read from its bytes: styles, paths and shapes, each in
// the canvas of 64 x 64 units, and the reader that checks every count and
// index against the bytes.
#ifndef QUOR_PICTURES_VECTOR_ICON_H
#define QUOR_PICTURES_VECTOR_ICON_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quor::pictures {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct matrix_t {
	double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct point_t {
	double x = 0, y = 0;
};

struct rgba_t {
	uint8_t r = 0, g = 0, b = 0, a = 255;
};

enum class gradient_kind : uint8_t { linear, radial, diamond, conic, xy, sqrt_xy };

struct stop_t {
	double offset = 0;  // 0 to 1
	rgba_t colour;
};

struct style_t {
	bool is_gradient = false;
	rgba_t colour;                 // a solid style
	gradient_kind kind = gradient_kind::linear;
	bool has_matrix = false;
	matrix_t matrix;               // gradient space into the shape's
	std::vector<stop_t> stops;     // sorted by offset, equal ones in stored order
};

// A point and its two control points; a line point's are the point itself.
struct vertex_t {
	point_t point, in, out;
};

struct path_t {
	bool closed = false;
	std::vector<vertex_t> vertices;
};

enum class transformer_kind : uint8_t { affine = 20, contour = 21, perspective = 22, stroke = 23 };

struct transformer_t {
	transformer_kind kind = transformer_kind::affine;
	matrix_t matrix;          // affine
	double width = 0;         // contour and stroke, in the shape's units
	uint8_t join = 0;         // 0 miter, 1 miter revert, 2 round, 3 bevel, 4 miter round
	uint8_t cap = 0;          // stroke: 0 butt, 1 square, 2 round
	double miter_limit = 4;
};

enum class placement_kind : uint8_t { none, matrix, translation };

struct shape_t {
	uint8_t style = 0;
	std::vector<uint8_t> paths;
	placement_kind placement = placement_kind::none;
	matrix_t matrix;          // a translation keeps only tx and ty
	bool has_detail_levels = false;
	double min_scale = 0, max_scale = 0;  // drawn when min <= pixels / 64 <= max
	bool unlimited_scale = false;         // no upper limit
	bool hinting = false;
	std::vector<transformer_t> transformers;
};

struct vector_icon_t {
	std::vector<style_t> styles;
	std::vector<path_t> paths;
	std::vector<shape_t> shapes;
};

constexpr double canvas_units = 64;

// Data that begins with "ncif" is meant as a vector icon.
bool has_vector_icon_magic(const uint8_t* data, size_t size);

// Reads the whole icon; false with the reason in why when a count runs past
// the end, an index past its list, a kind is unknown or bytes follow the
// last shape.
bool read_vector_icon(const uint8_t* data, size_t size, vector_icon_t* icon, std::string* why);

// Whether a shape is drawn when the icon is drawn at `pixels`.
bool is_drawn_at(const shape_t& shape, double pixels);

// The whole transform of a shape's points: its affine transformers, then
// its own matrix or translation.
matrix_t shape_transform(const shape_t& shape);
matrix_t multiply(const matrix_t& first, const matrix_t& then);

}  // namespace quor::pictures

#endif
