// Draws vector icons with cairo. Points are taken to pixels here, in
// double precision and held within cairo's fixed-point range, so that no
// matrix an icon holds can make cairo compute garbage; the pen of a stroke
// or contour follows the shape's own transform, as its width is in the
// shape's units. Before anything is drawn the work is measured against the
// budget of work_budget.h.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "pictures/drawing.h"
#include "pictures/gradient.h"
#include "pictures/work_budget.h"

namespace quor::pictures {

namespace {

// Within cairo's 24.8 fixed point, far outside any canvas drawn.
constexpr double largest_coordinate = 1 << 22;

// The members stand as in a cairo matrix: a and b are what x adds to x and y, c and d what y adds.
point_t apply(const matrix_t& m, const point_t& p)
{
	return point_t{m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

// NaN comes out as the upper bound, because the comparison inside std::min fails and keeps its
// first argument.
double held(double v)
{
	return std::max(-largest_coordinate, std::min(largest_coordinate, v));
}

bool is_finite(const matrix_t& m)
{
	return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d)
		&& std::isfinite(m.tx) && std::isfinite(m.ty);
}

double distance(const point_t& a, const point_t& b)
{
	return std::hypot(b.x - a.x, b.y - a.y);
}

// At most how much the matrix stretches a length.
double stretch(const matrix_t& m)
{
	// The root of the summed squares is never below the true largest stretch, but may be above it:
	// a plain scale by 2 gives about 2.83.
	return std::sqrt(m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d);
}

cairo_matrix_t cairo_of(const matrix_t& m)
{
	cairo_matrix_t c;
	cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
	return c;
}

// False when the matrix folds the plane flat or either matrix is not finite; *inverse is not to be
// used then.
bool inverse_of(const matrix_t& m, matrix_t* inverse)
{
	cairo_matrix_t c = cairo_of(m);
	if (!is_finite(m) || cairo_matrix_invert(&c) != CAIRO_STATUS_SUCCESS)
		return false;
	*inverse = matrix_t{c.xx, c.yx, c.xy, c.yy, c.x0, c.y0};
	return is_finite(*inverse);
}

// What a shape's transformers make of its outline: filled (grown or shrunk
// by a contour) or stroked.
struct outline_t {
	bool stroked = false;
	double grow = 0;            // contour width when filled
	const transformer_t* pen = nullptr;  // the stroke, or the last contour
	double stroke_width = 0;
	bool perspective = false;
	bool contour_left_out = false;
};

// Folds the transformers, in their order, into one outline. Contours before any stroke add up in
// grow; a stroke discards them and starts its own width; contours after it widen the band, so a
// stroke of 4 and then a contour of 1 give 6. The pen points into the shape, which must outlive
// the result.
outline_t outline_of(const shape_t& shape)
{
	outline_t o;
	for (const transformer_t& t : shape.transformers) {
		if (t.kind == transformer_kind::perspective) {
			o.perspective = true;
		} else if (t.kind == transformer_kind::contour) {
			if (o.stroked) {
				o.stroke_width += 2 * t.width;  // the band grows on both sides
			} else {
				o.grow += t.width;
				o.pen = &t;
			}
		} else if (t.kind == transformer_kind::stroke) {
			// Must run before the lines below, which overwrite the stroked and grow values it
			// reads. Contours that cancel to 0 are not reported.
			o.contour_left_out = o.contour_left_out || (!o.stroked && o.grow != 0);
			o.stroked = true;
			o.grow = 0;
			o.pen = &t;
			o.stroke_width = t.width;
		}
	}
	return o;
}

struct planned_shape_t {
	const shape_t* shape;
	matrix_t to_pixels;
	outline_t outline;
	double box[4];  // left, top, right, bottom in pixels, the pen included
	size_t segments;
};

struct plan_t {
	std::vector<planned_shape_t> shapes;
	drawing_work_t work;
};

// Adds the shape's share to the work and finds its box. A cubic curve lies within the hull of its
// control points and is no longer than the lines joining them, so both can be bounded without
// flattening any curve.
void measure_shape(const vector_icon_t& icon, planned_shape_t* s, drawing_work_t* work)
{
	// A contour is drawn with a pen of twice its width, so both cases give a full pen width, which
	// is then added on each side of the points.
	double pen = s->outline.stroked ? std::fabs(s->outline.stroke_width) : 2 * std::fabs(s->outline.grow);
	pen *= stretch(s->to_pixels);
	// Starts inside out, so that a shape without vertices keeps a box that canvas_box turns into
	// an empty one.
	s->box[0] = s->box[1] = INFINITY;
	s->box[2] = s->box[3] = -INFINITY;
	for (uint8_t index : s->shape->paths) {
		const path_t& path = icon.paths[index];
		size_t n = path.vertices.size();
		for (size_t i = 0; i < n; i++) {
			const vertex_t& v = path.vertices[i];
			point_t p[3] = {apply(s->to_pixels, v.in), apply(s->to_pixels, v.point),
				apply(s->to_pixels, v.out)};
			for (const point_t& q : p) {
				s->box[0] = std::min(s->box[0], q.x - pen);
				s->box[1] = std::min(s->box[1], q.y - pen);
				s->box[2] = std::max(s->box[2], q.x + pen);
				s->box[3] = std::max(s->box[3], q.y + pen);
			}
			// Counts as add_path draws: 4 vertices make 3 segments when open and 4 when closed,
			// the last leading back to the first vertex.
			if (i + 1 < n || path.closed) {
				const vertex_t& next = path.vertices[(i + 1) % n];
				point_t q[2] = {apply(s->to_pixels, next.in), apply(s->to_pixels, next.point)};
				work->length += distance(p[1], p[2]) + distance(p[2], q[0]) + distance(q[0], q[1]) + pen;
				s->segments++;
			}
		}
	}
}

struct pixel_box_t {
	int left = 0, top = 0, right = 0, bottom = 0;
	bool empty() const { return right <= left || bottom <= top; }
};

// The whole pixels of the canvas that a shape's box touches.
pixel_box_t canvas_box(const planned_shape_t& s, int width, int height)
{
	// Limits the value while it is still a double, as casting one outside the range of int is
	// undefined.
	auto within = [](double v, int limit) { return (int)std::max(0.0, std::min((double)limit, v)); };
	pixel_box_t b;
	// Rounds outwards so that partly covered pixels count: 10.3 to 20.2 becomes 10 to 21, 11
	// pixels.
	b.left = within(std::floor(s.box[0]), width);
	b.top = within(std::floor(s.box[1]), height);
	b.right = within(std::ceil(s.box[2]), width);
	b.bottom = within(std::ceil(s.box[3]), height);
	return b;
}

size_t box_pixels(const planned_shape_t& s, int width, int height)
{
	pixel_box_t b = canvas_box(s, width, height);
	return b.empty() ? 0 : (size_t)(b.right - b.left) * (size_t)(b.bottom - b.top);
}

bool is_drawn_here(gradient_kind kind)
{
	return kind != gradient_kind::linear && kind != gradient_kind::radial;
}

// Measures the shapes drawn at this size and checks the totals against the budget before cairo
// sees anything. Path and style indices must already be within the icon's lists, and why must not
// be null. The refusals use the comma operator: the reason is assigned, then false is returned.
bool plan_drawing(const vector_icon_t& icon, int width, int height, plan_t* plan, std::string* why)
{
	// The smaller side decides which levels of detail are shown, also on a canvas that is not
	// square.
	double pixels = std::min(width, height);
	if (!check_segments(icon, pixels, nullptr, why))
		return false;
	matrix_t scale{width / canvas_units, 0, 0, height / canvas_units, 0, 0};
	for (size_t i = 0; i < icon.shapes.size(); i++) {
		const shape_t& shape = icon.shapes[i];
		if (!is_drawn_at(shape, pixels))
			continue;
		planned_shape_t s{&shape, multiply(shape_transform(shape), scale), outline_of(shape), {}, 0};
		// Checked before measuring, since NaN or infinity in the matrix would spoil the box and
		// the length.
		if (!is_finite(s.to_pixels))
			return *why = "the transform of shape " + std::to_string(i) + " does not stay finite", false;
		measure_shape(icon, &s, &plan->work);
		// A pen makes more edges than a fill, so its segments are weighted by pen_edges, both here
		// and in edge_rows.
		size_t edges = s.segments * (s.outline.stroked || s.outline.grow != 0 ? pen_edges : 1);
		if (edges > max_shape_segments)
			return *why = "its shape " + std::to_string(i) + " holds " + std::to_string(s.segments)
				+ " curve segments, more than one shape may hold", false;
		plan->work.segments += s.segments;
		pixel_box_t rows = canvas_box(s, width, height);
		if (!rows.empty())
			plan->work.edge_rows += edges * (size_t)(rows.bottom - rows.top);
		const style_t& style = icon.styles[shape.style];
		size_t box = box_pixels(s, width, height);
		// A contour filled with a gradient computed here adds its box twice, once for the
		// gradient's surface and once for the mask.
		if (style.is_gradient && is_drawn_here(style.kind))
			plan->work.box_pixels += box;
		if (!s.outline.stroked && s.outline.grow != 0)
			plan->work.box_pixels += box;
		plan->shapes.push_back(s);
	}
	// Negated so that a length that became NaN is refused too.
	if (!(plan->work.length <= max_length_pixels))
		return *why = "its curve segments run longer than the " + std::to_string((long)max_length_pixels)
			+ " pixels drawn at most", false;
	if (plan->work.edge_rows > max_edge_rows)
		return *why = "its shapes' segments times their pixel rows pass the " + std::to_string(max_edge_rows)
			+ " drawn at most", false;
	if (plan->work.box_pixels > max_box_pixels)
		return *why = "its gradients and contours cover more than the " + std::to_string(max_box_pixels)
			+ " pixels drawn at most", false;
	plan->work.shapes = plan->shapes.size();
	return true;
}

void add_path(cairo_t* cr, const path_t& path, const matrix_t& m)
{
	const std::vector<vertex_t>& v = path.vertices;
	if (v.empty())
		return;
	// Points go to cairo already in pixels, so the context's matrix must be the identity while a
	// path is built.
	auto at = [&](const point_t& p) { return apply(m, p); };
	point_t start = at(v[0].point);
	cairo_move_to(cr, held(start.x), held(start.y));
	auto curve = [&](const vertex_t& from, const vertex_t& to) {
		point_t a = at(from.out), b = at(to.in), c = at(to.point);
		cairo_curve_to(cr, held(a.x), held(a.y), held(b.x), held(b.y), held(c.x), held(c.y));
	};
	for (size_t i = 1; i < v.size(); i++)
		curve(v[i - 1], v[i]);
	// The curve back to the start is drawn first; closing the path then makes cairo put a join
	// there instead of two caps.
	if (path.closed) {
		curve(v.back(), v[0]);
		cairo_close_path(cr);
	}
}

void add_stops(cairo_pattern_t* pattern, const style_t& style)
{
	for (const stop_t& s : style.stops)
		cairo_pattern_add_color_stop_rgba(pattern, s.offset, s.colour.r / 255.0, s.colour.g / 255.0,
			s.colour.b / 255.0, s.colour.a / 255.0);
}

// The canvas pixels the gradient's own pixels fill: the shape's box.
cairo_pattern_t* pixel_gradient(const style_t& style, const matrix_t& to_gradient,
	const planned_shape_t& s, int width, int height)
{
	pixel_box_t box = canvas_box(s, width, height);
	// No surface is needed for a shape off the canvas; a transparent colour still gives the caller
	// a pattern to destroy.
	if (box.empty())
		return cairo_pattern_create_rgba(0, 0, 0, 0);
	int left = box.left, top = box.top, right = box.right, bottom = box.bottom;
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top);
	// Cairo asks for a flush before its pixels are touched directly and for mark_dirty afterwards,
	// or it may work from stale contents.
	cairo_surface_flush(surface);
	unsigned char* pixels = cairo_image_surface_get_data(surface);
	if (pixels)
		paint_gradient(style, to_gradient, left, top, right - left, bottom - top, pixels,
			cairo_image_surface_get_stride(surface));
	cairo_surface_mark_dirty(surface);
	cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
	// The pattern holds its own reference, so the surface lives on until the pattern is destroyed.
	cairo_surface_destroy(surface);
	cairo_matrix_t offset;
	// A pattern's matrix leads from the canvas to the pattern: with left at 10, canvas x 12 reads
	// column 2 of the surface.
	cairo_matrix_init_translate(&offset, -left, -top);
	cairo_pattern_set_matrix(pattern, &offset);
	return pattern;
}

// Makes the paint for a shape; the caller owns the pattern and must destroy it. Gradients need the
// inverse matrix because both cairo and paint_gradient start from a canvas pixel and ask where it
// lies in the gradient.
cairo_pattern_t* source_of(const style_t& style, const planned_shape_t& s, int width, int height)
{
	if (!style.is_gradient)
		return cairo_pattern_create_rgba(style.colour.r / 255.0, style.colour.g / 255.0,
			style.colour.b / 255.0, style.colour.a / 255.0);
	matrix_t to_pixels = style.has_matrix ? multiply(style.matrix, s.to_pixels) : s.to_pixels;
	matrix_t to_gradient;
	if (!inverse_of(to_pixels, &to_gradient))
		return cairo_pattern_create_rgba(0, 0, 0, 0);  // a gradient folded flat shows nothing
	if (is_drawn_here(style.kind))
		return pixel_gradient(style, to_gradient, s, width, height);
	// These end points must agree with gradient_position, where linear runs from -canvas_units to
	// canvas_units and radial from the centre to canvas_units.
	cairo_pattern_t* pattern = style.kind == gradient_kind::linear
		? cairo_pattern_create_linear(-canvas_units, 0, canvas_units, 0)
		: cairo_pattern_create_radial(0, 0, 0, 0, 0, canvas_units);
	add_stops(pattern, style);
	cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
	cairo_matrix_t m = cairo_of(to_gradient);
	cairo_pattern_set_matrix(pattern, &m);
	return pattern;
}

cairo_line_join_t join_of(uint8_t join)
{
	return join == 2 ? CAIRO_LINE_JOIN_ROUND : join == 3 ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER;
}

cairo_line_cap_t cap_of(uint8_t cap)
{
	return cap == 1 ? CAIRO_LINE_CAP_SQUARE : cap == 2 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
}

// Strokes the current path, and clears it, with a pen of `width` shape
// units; a shape folded flat has no pen.
void stroke_in_shape_units(cairo_t* cr, const planned_shape_t& s, const transformer_t& pen, double width)
{
	cairo_matrix_t m = cairo_of(s.to_pixels);
	matrix_t inverse;
	// The inverse itself is not used, but a matrix without one would put the cairo context into a
	// lasting error and lose the whole drawing. The path is cleared as cairo_stroke would have
	// done.
	if (width <= 0 || !inverse_of(s.to_pixels, &inverse)) {
		cairo_new_path(cr);
		return;
	}
	cairo_save(cr);
	cairo_set_matrix(cr, &m);
	cairo_set_line_width(cr, width);
	cairo_set_line_join(cr, join_of(pen.join));
	cairo_set_line_cap(cr, cap_of(pen.cap));
	cairo_set_miter_limit(cr, pen.miter_limit);
	cairo_stroke(cr);
	cairo_restore(cr);
}

void add_shape_path(cairo_t* cr, const vector_icon_t& icon, const planned_shape_t& s)
{
	// The paths are gathered into one cairo path, so the nonzero rule works across them: a path
	// wound the other way inside another cuts a hole.
	cairo_new_path(cr);
	for (uint8_t index : s.shape->paths)
		add_path(cr, icon.paths[index], s.to_pixels);
}

// A contour: the outline filled, then grown by a stroke of twice its width
// or shrunk by such a stroke cut away, as a mask for the style. The mask
// is only as large as the shape's box.
void fill_contour(cairo_t* cr, const vector_icon_t& icon, const planned_shape_t& s, cairo_pattern_t* source,
	int width, int height)
{
	pixel_box_t box = canvas_box(s, width, height);
	if (box.empty())
		return;
	cairo_save(cr);
	// The clip comes before the group, which cairo sizes by it, and before the shape's path,
	// because cairo_clip clears the current path.
	cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
	cairo_clip(cr);
	add_shape_path(cr, icon, s);
	cairo_push_group(cr);
	cairo_set_source_rgba(cr, 0, 0, 0, 1);
	// Preserves the path, since the stroke below runs along the same outline.
	cairo_fill_preserve(cr);
	// The group saves the state, so popping it also undoes this operator and the black source.
	if (s.outline.grow < 0)
		cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
	// Half of the pen falls on each side of the outline: a grow of 1.5 takes a pen of 3 and moves
	// the edge by 1.5 units. The pen is set whenever grow is not 0.
	stroke_in_shape_units(cr, s, *s.outline.pen, 2 * std::fabs(s.outline.grow));
	cairo_pattern_t* mask = cairo_pop_group(cr);
	cairo_set_source(cr, source);
	cairo_mask(cr, mask);
	cairo_pattern_destroy(mask);
	cairo_restore(cr);
}

void draw_shape(cairo_t* cr, const vector_icon_t& icon, const planned_shape_t& s, int width, int height)
{
	cairo_pattern_t* source = source_of(icon.styles[s.shape->style], s, width, height);
	if (!s.outline.stroked && s.outline.grow != 0) {
		fill_contour(cr, icon, s, source, width, height);
	} else {
		add_shape_path(cr, icon, s);
		// Set before the stroke changes the matrix: cairo fixes a pattern to the matrix in force
		// at this call, and source_of built it for plain pixels.
		cairo_set_source(cr, source);
		if (s.outline.stroked)
			stroke_in_shape_units(cr, s, *s.outline.pen, s.outline.stroke_width);
		else
			cairo_fill(cr);
	}
	cairo_pattern_destroy(source);
}

// Turns cairo's premultiplied words into straight RGBA bytes, packed without the padding a cairo
// row may have.
void copy_out(cairo_surface_t* surface, int width, int height, uint8_t* rgba)
{
	cairo_surface_flush(surface);
	const unsigned char* data = cairo_image_surface_get_data(surface);
	int stride = cairo_image_surface_get_stride(surface);
	for (int y = 0; y < height; y++) {
		const uint32_t* row = (const uint32_t*)(data + (size_t)y * stride);
		for (int x = 0; x < width; x++) {
			uint32_t p = row[x];
			uint32_t a = p >> 24;
			uint8_t* out = rgba + ((size_t)y * width + x) * 4;
			for (int c = 0; c < 3; c++) {
				uint32_t v = p >> (16 - 8 * c) & 0xFF;
				// Divides the alpha out with rounding: 64 at alpha 128 gives (16320 + 64) / 128 =
				// 128. Alpha 0 has no colour to recover and would divide by zero.
				out[c] = a == 0 ? 0 : (uint8_t)std::min<uint32_t>(255, (v * 255 + a / 2) / a);
			}
			out[3] = (uint8_t)a;
		}
	}
}

// Speaks of planned shapes alone, so one hidden at this size gives no warning; the text is empty
// when nothing was left out.
std::string warning_of(const plan_t& plan)
{
	bool perspective = false, contour = false;
	for (const planned_shape_t& s : plan.shapes) {
		perspective = perspective || s.outline.perspective;
		contour = contour || s.outline.contour_left_out;
	}
	std::string warning;
	if (perspective)
		warning = "its perspective transformers are left out";
	if (contour)
		warning += std::string(warning.empty() ? "" : "; ") + "its contours before a stroke are left out";
	return warning;
}

}  // namespace

// Plans, draws and copies out, in that order. The pixels are cleared first and filled only after
// success, so a failure leaves them transparent; rgba must hold width * height * 4 bytes.
bool draw_vector_icon(const vector_icon_t& icon, int width, int height, uint8_t* rgba,
	std::string* warning, std::string* why, drawing_work_t* work)
{
	memset(rgba, 0, (size_t)width * height * 4);
	plan_t plan;
	if (!plan_drawing(icon, width, height, &plan, why))
		return false;
	cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
	cairo_t* cr = cairo_create(surface);
	cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
	for (const planned_shape_t& s : plan.shapes)
		draw_shape(cr, icon, s, width, height);
	// A cairo context keeps its first error and ignores later drawing, so one check after the last
	// shape covers them all.
	cairo_status_t status = cairo_status(cr);
	if (status == CAIRO_STATUS_SUCCESS)
		copy_out(surface, width, height, rgba);
	cairo_destroy(cr);
	cairo_surface_destroy(surface);
	if (status != CAIRO_STATUS_SUCCESS)
		return *why = std::string("cairo could not draw it: ") + cairo_status_to_string(status), false;
	if (warning)
		*warning = warning_of(plan);
	if (work)
		*work = plan.work;
	return true;
}

}  // namespace quor::pictures
