// Writes a vector icon as SVG: one path per drawn shape, its transform,
// its style as a fill or, under a stroke transformer, as a stroke. SVG has
// no diamond, conic, xy or sqrt-xy gradient and no contour; those become a
// radial gradient and a plain fill, and a comment says so.
#include <cstdio>

#include "pictures/svg.h"
#include "pictures/work_budget.h"

namespace quor::pictures {

namespace {

// Builds the SVG as text: the work budget is checked first, then the styles used by shapes drawn
// at the given size are marked, the gradients among them written as definitions, and the shapes
// written in their stored order. A gradient's id is its place in the icon's style list, and shapes
// refer to it by that same number, so both sides must count alike. Style and path indices are used
// unchecked, which relies on read_vector_icon having verified them.
std::string number(double value)
{
	char text[32];
	// Negative zero equals 0 and is replaced, so "-0" is not written. Nine significant digits turn
	// a third into 0.333333333.
	snprintf(text, sizeof text, "%.9g", value == 0 ? 0.0 : value);
	return text;
}

std::string colour(const rgba_t& c)
{
	// Exactly "#", six hex digits and the NUL. Alpha is written apart, by opacity.
	char text[8];
	snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
	return text;
}

std::string opacity(const rgba_t& c)
{
	return number(c.a / 255.0);
}

std::string matrix_text(const matrix_t& m)
{
	// SVG takes the six numbers in the same order and with the same meaning as matrix_t.
	return "matrix(" + number(m.a) + " " + number(m.b) + " " + number(m.c) + " " + number(m.d) + " "
		+ number(m.tx) + " " + number(m.ty) + ")";
}

void append_point(std::string* d, const point_t& p)
{
	*d += number(p.x) + " " + number(p.y);
}

// A cubic curve leaves by the first vertex's out point and arrives by the second's in point.
// Between line vertices the control points lie on the ends, so the curve is a straight line.
void append_segment(std::string* d, const vertex_t& from, const vertex_t& to)
{
	*d += " C ";
	append_point(d, from.out);
	*d += " ";
	append_point(d, to.in);
	*d += " ";
	append_point(d, to.point);
}

std::string path_data(const vector_icon_t& icon, const shape_t& shape)
{
	std::string d;
	// All the shape's paths go into one path element, so they are filled together as one outline.
	for (uint8_t index : shape.paths) {
		const path_t& path = icon.paths[index];
		const std::vector<vertex_t>& v = path.vertices;
		// An empty path has no first vertex to move to.
		if (v.empty())
			continue;
		d += d.empty() ? "M " : " M ";
		append_point(&d, v[0].point);
		for (size_t i = 1; i < v.size(); i++)
			append_segment(&d, v[i - 1], v[i]);
		if (path.closed) {
			// Z alone would close with a straight line, so the curve back to the first vertex is
			// written before it.
			append_segment(&d, v.back(), v[0]);
			d += " Z";
		}
	}
	return d;
}

const char* gradient_name(gradient_kind kind)
{
	switch (kind) {
	case gradient_kind::linear: return "linear";
	case gradient_kind::radial: return "radial";
	case gradient_kind::diamond: return "diamond";
	case gradient_kind::conic: return "conic";
	case gradient_kind::xy: return "xy";
	case gradient_kind::sqrt_xy: return "sqrt-xy";
	}
	return "";
}

// A gradient lies in its own space, from -64 to 64 when linear and with radius 64 about the origin
// otherwise. userSpaceOnUse keeps those as units instead of fractions of the shape's box, and the
// style's matrix moves them into the shape.
void write_gradient(const style_t& style, size_t index, std::string* out)
{
	std::string id = "style" + std::to_string(index);
	bool linear = style.kind == gradient_kind::linear;
	if (!linear && style.kind != gradient_kind::radial)
		*out += "<!-- style " + std::to_string(index) + ": a " + gradient_name(style.kind)
			+ " gradient, drawn here as a radial one -->\n";
	*out += linear ? "<linearGradient id=\"" + id + "\" x1=\"-64\" y1=\"0\" x2=\"64\" y2=\"0\""
		: "<radialGradient id=\"" + id + "\" cx=\"0\" cy=\"0\" r=\"64\"";
	*out += " gradientUnits=\"userSpaceOnUse\"";
	if (style.has_matrix)
		*out += " gradientTransform=\"" + matrix_text(style.matrix) + "\"";
	*out += ">\n";
	for (const stop_t& stop : style.stops)
		*out += "<stop offset=\"" + number(stop.offset) + "\" stop-color=\"" + colour(stop.colour)
			+ "\" stop-opacity=\"" + opacity(stop.colour) + "\"/>\n";
	*out += linear ? "</linearGradient>\n" : "</radialGradient>\n";
}

bool has_affine(const shape_t& shape)
{
	for (const transformer_t& t : shape.transformers)
		if (t.kind == transformer_kind::affine)
			return true;
	return false;
}

// With an affine transformer the attribute must hold the combined matrix, since shape_transform
// already includes the placement. Without one the placement is written alone, and a shape with
// neither gets no attribute.
std::string transform_attribute(const shape_t& shape)
{
	if (has_affine(shape))
		return " transform=\"" + matrix_text(shape_transform(shape)) + "\"";
	if (shape.placement == placement_kind::matrix)
		return " transform=\"" + matrix_text(shape.matrix) + "\"";
	if (shape.placement == placement_kind::translation)
		return " transform=\"translate(" + number(shape.matrix.tx) + " " + number(shape.matrix.ty) + ")\"";
	return "";
}

// The search runs to the end, so the last transformer of the kind wins. The pointer leads into the
// shape's own list, or is null.
const transformer_t* find_transformer(const shape_t& shape, transformer_kind kind)
{
	const transformer_t* found = nullptr;
	for (const transformer_t& t : shape.transformers)
		if (t.kind == kind)
			found = &t;
	return found;
}

std::string stroke_attributes(const transformer_t& stroke, const std::string& paint, const char* alpha)
{
	// Indexed by the stored codes. Miter revert and miter round have no keyword of their own here
	// and become miter.
	static const char* const joins[] = {"miter", "miter", "round", "bevel", "miter"};
	static const char* const caps[] = {"butt", "square", "round"};
	// Stored widths can be negative and are written as 0; miter limits below 1, which SVG does not
	// allow, are raised to 1. Codes past the tables fall back to miter and butt.
	return " fill=\"none\" stroke=\"" + paint + "\" stroke-opacity=\"" + alpha + "\" stroke-width=\""
		+ number(stroke.width > 0 ? stroke.width : 0) + "\" stroke-linejoin=\""
		+ (stroke.join < 5 ? joins[stroke.join] : "miter") + "\" stroke-linecap=\""
		+ (stroke.cap < 3 ? caps[stroke.cap] : "butt") + "\" stroke-miterlimit=\""
		+ number(stroke.miter_limit >= 1 ? stroke.miter_limit : 1) + "\"";
}

void write_shape(const vector_icon_t& icon, const shape_t& shape, size_t index, std::string* out)
{
	std::string d = path_data(icon, shape);
	if (d.empty())
		return;
	const style_t& style = icon.styles[shape.style];
	std::string paint = style.is_gradient ? "url(#style" + std::to_string(shape.style) + ")"
		: colour(style.colour);
	// A gradient carries its opacity in its stops, so the shape adds none of its own.
	std::string alpha = style.is_gradient ? "1" : opacity(style.colour);
	if (const transformer_t* contour = find_transformer(shape, transformer_kind::contour))
		*out += "<!-- shape " + std::to_string(index) + ": its contour of width "
			+ number(contour->width) + " has no SVG form; the outline is filled as it is -->\n";
	*out += "<path d=\"" + d + "\"" + transform_attribute(shape);
	if (const transformer_t* stroke = find_transformer(shape, transformer_kind::stroke))
		*out += stroke_attributes(*stroke, paint, alpha.c_str());
	else
		*out += " fill=\"" + paint + "\" fill-opacity=\"" + alpha + "\"";
	*out += "/>\n";
}

}  // namespace

bool write_vector_icon_svg(const vector_icon_t& icon, double pixels, std::string* svg, std::string* why)
{
	// Checked before any text is built; on failure svg is left untouched.
	if (!check_segments(icon, pixels, nullptr, why))
		return false;
	// The document stays 64 x 64 whatever pixels is; below, pixels only selects shapes by their
	// detail levels.
	std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
		"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
	std::vector<bool> used(icon.styles.size());
	for (const shape_t& shape : icon.shapes)
		if (is_drawn_at(shape, pixels))
			used[shape.style] = true;
	std::string gradients;
	for (size_t i = 0; i < icon.styles.size(); i++)
		if (used[i] && icon.styles[i].is_gradient)
			write_gradient(icon.styles[i], i, &gradients);
	if (!gradients.empty())
		out += "<defs>\n" + gradients + "</defs>\n";
	// Skipped shapes still count, so the number in a contour note is the shape's place in the
	// icon.
	for (size_t i = 0; i < icon.shapes.size(); i++)
		if (is_drawn_at(icon.shapes[i], pixels))
			write_shape(icon, icon.shapes[i], i, &out);
	*svg = out + "</svg>\n";
	return true;
}

}  // namespace quor::pictures
