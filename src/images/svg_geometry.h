// SVG's geometry: numbers and lengths, transform lists, path data and the
// basic shapes, all as cubic Bézier curves (arcs and quadratic curves
// become cubic ones).
#ifndef QUOR_IMAGES_SVG_GEOMETRY_H
#define QUOR_IMAGES_SVG_GEOMETRY_H

#include <string>
#include <vector>

#include "images/vector_icon_encoder.h"

namespace quor::images {

struct svg_point {
	double x, y;
};

// The first point, then three points (two controls and the end) per
// cubic segment.
struct svg_subpath {
	std::vector<svg_point> points;
	bool closed = false;
};

typedef std::vector<svg_subpath> svg_path;

// ---- numbers

// A number in SVG's syntax at p (sign, digits, fraction, exponent), read
// the same in every locale; p moves past it. False where there is none
// or it does not fit a double.
bool scan_number(const char*& p, const char* end, double* value);

// Skips white space, then one comma and white space if there is one.
void skip_separator(const char*& p, const char* end);

// A whole attribute as one number; false for anything else.
bool parse_number(const std::string& text, double* value);

// A length with its unit (px, pt, pc, mm, cm, in, em, ex, or % of
// percent_of) in user units; false when it is not one.
bool parse_length(const std::string& text, double percent_of, double* value);

// A list of numbers separated by white space or commas.
bool parse_number_list(const std::string& text, std::vector<double>* values);

// ---- matrices

icon_matrix multiply(const icon_matrix& outer, const icon_matrix& inner);
svg_point apply(const icon_matrix& m, svg_point p);
bool invert(const icon_matrix& m, icon_matrix* inverse);
icon_matrix translation(double x, double y);
icon_matrix scaling(double x, double y);

// A transform list (matrix, translate, scale, rotate with or without a
// centre, skewX, skewY); false, with the matrix of what came before the
// fault, when it is malformed.
bool parse_transform(const std::string& text, icon_matrix* m);

// ---- paths

// Path data with every command and its relative form. False when the data
// has a fault: the path then holds what came before it, as SVG draws it.
bool parse_path_data(const std::string& text, svg_path* path);

// Arcs of an ellipse as cubic segments appended to sub.
void append_arc(svg_subpath& sub, svg_point from, double rx, double ry, double angle,
	bool large, bool sweep, svg_point to);

svg_path rect_path(double x, double y, double width, double height, double rx, double ry);
svg_path ellipse_path(double cx, double cy, double rx, double ry);

void transform_path(svg_path& path, const icon_matrix& m);

// The smallest box holding the curves; false for an empty path.
bool path_bounds(const svg_path& path, double box[4]);

}  // namespace quor::images

#endif
