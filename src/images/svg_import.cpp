// Drawing an SVG document's elements into vector icon shapes: the walk
// through groups and <use> with the styles and transforms they pass down,
// the viewports, and a fill and a stroke shape per drawn element.
#include "images/svg_import.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "images/svg_geometry.h"
#include "images/svg_gradients.h"
#include "images/svg_outlines.h"
#include "images/svg_report.h"
#include "images/svg_style.h"
#include "images/svg_style_sheet.h"
#include "images/vector_icon_encoder.h"

namespace quor::images {

namespace {

// Deeper nesting than any drawing program writes; the walk recurses.
constexpr int MAX_DEPTH = 256;
// Elements drawn, counting each time a <use> draws one again: <use> of
// groups of <use> would otherwise multiply without bound.
constexpr size_t MAX_DRAWN = 1000000;
// And the bytes of the attributes read for them, each time again: a long
// path drawn by <use> upon <use> would otherwise be read without bound.
constexpr size_t MAX_READ = 64 << 20;
// The side of the square that root_transform fits the page onto. It also stands in for the
// viewport until the root's size is known.
constexpr double CANVAS = 64;

const char* const shape_elements[] = {
	"path", "rect", "circle", "ellipse", "line", "polyline", "polygon",
};

bool is_one_of(const std::string& name, const char* const* names, size_t count)
{
	for (size_t i = 0; i < count; i++)
		if (name == names[i])
			return true;
	return false;
}

// The count comes from the array's type, so the argument must be the array itself and not a
// pointer to it.
#define IS_ONE_OF(name, array) is_one_of(name, array, sizeof array / sizeof array[0])

// What the icon cannot hold, by element.
const struct {
	const char* element;
	const char* warning;
} unsupported_elements[] = {
	{"text", "text left out of the vector icon"},
	{"image", "images left out of the vector icon"},
	{"foreignObject", "foreign objects left out of the vector icon"},
};

// Also the start of merging in merge_fills and, squared, the point where add_shape gives up.
constexpr size_t MAX_SHAPES = 255;	// and paths in one shape
// The points of a shape joined from others: as many as the picture
// library draws of one shape.
constexpr size_t MAX_JOINED_POINTS = 2000;

struct outline_direction {
	int way;
};

size_t count_points(const icon_shape& shape)
{
	size_t points = 0;
	for (const icon_path& path : shape.paths)
		points += path.points.size();
	return points;
}

bool same_matrix(const icon_matrix& x, const icon_matrix& y)
{
	// Compared exactly: matrices that differ by rounding count as different, which at worst leaves
	// two shapes unjoined.
	return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool same_stops(const std::vector<icon_stop>& x, const std::vector<icon_stop>& y)
{
	// Given both ends of both lists, std::equal returns false for lists of different length.
	return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const icon_stop& p, const icon_stop& q) {
		return p.offset == q.offset && p.red == q.red && p.green == q.green && p.blue == q.blue
			&& p.alpha == q.alpha;
	});
}

// Whether the paths of y may be drawn under the matrix and style of x. Strokes do not qualify, and
// the gradient fields are compared only where both shapes have a gradient.
bool looks_alike(const icon_shape& x, const icon_shape& y)
{
	const icon_style& s = x.style;
	const icon_style& t = y.style;
	if (x.stroked || y.stroked || !same_matrix(x.matrix, y.matrix) || s.gradient != t.gradient)
		return false;
	if (!s.gradient)
		return s.red == t.red && s.green == t.green && s.blue == t.blue && s.alpha == t.alpha;
	return s.kind == t.kind && same_matrix(s.matrix, t.matrix) && same_stops(s.stops, t.stops);
}

icon_style solid_style(const svg_color& c, double opacity)
{
	icon_style s;
	s.red = c.red;
	s.green = c.green;
	s.blue = c.blue;
	s.alpha = alpha_byte(c.alpha * opacity);
	return s;
}

// Maps the box (x, y, width, height) onto a viewport of width × height
// as preserveAspectRatio says.
icon_matrix view_box_transform(const double box[4], double width, double height,
	const std::string* aspect)
{
	// Used when the attribute is missing or empty: centred on both axes, with the whole box
	// visible.
	std::string align = "xMidYMid";
	bool slice = false;
	if (aspect != nullptr) {
		std::vector<std::string> parts = words(*aspect);
		if (!parts.empty() && parts[0] == "defer")
			parts.erase(parts.begin());
		if (!parts.empty())
			align = parts[0];
		slice = parts.size() > 1 && parts[1] == "slice";
	}
	// Divides by the box's width and height, which parse_view_box has made sure are above zero.
	double sx = width / box[2], sy = height / box[3];
	if (align == "none")
		return multiply(scaling(sx, sy), translation(-box[0], -box[1]));
	// A box of 100 × 50 on 64 × 64 has the factors 0.64 and 1.28. Fitting takes 0.64 and leaves 32
	// free in height, 16 above when centred; slice takes 1.28 and overhangs by 64 in width, 32 at
	// each side.
	double s = slice ? std::max(sx, sy) : std::min(sx, sy);
	double free_x = width - s * box[2], free_y = height - s * box[3];
	// A word that names neither end is treated as the middle.
	double tx = align.compare(0, 4, "xMin") == 0 ? 0 : align.compare(0, 4, "xMax") == 0 ? free_x
		: free_x / 2;
	double ty = align.find("YMin") != std::string::npos ? 0
		: align.find("YMax") != std::string::npos ? free_y : free_y / 2;
	return multiply(translation(tx, ty), multiply(scaling(s, s), translation(-box[0], -box[1])));
}

bool parse_view_box(const svg_element& e, double box[4])
{
	const std::string* text = e.attribute("viewBox");
	// Reads into a list of its own, so box is untouched on failure. The sizes are tested as not
	// above zero, which refuses NaN as well.
	std::vector<double> v;
	if (text == nullptr || !parse_number_list(*text, &v) || v.size() != 4 || !(v[2] > 0)
		|| !(v[3] > 0))
		return false;
	std::copy(v.begin(), v.end(), box);
	return true;
}

// One import from document to shapes. The constructor gathers ids and style sheets, root_transform
// sets the viewport, walk() goes through the elements in drawing order and add_fill and add_stroke
// append to shapes, then merge_fills shortens the list. The first error sets failed, after which
// walk() and add_shape() do nothing more. The document is held by reference and must outlive this.
struct importer {
	const svg_document& document;
	std::map<std::string, size_t> ids;
	svg_report report;
	svg_style_sheet sheet;
	std::map<size_t, svg_gradient_template> gradients;
	std::vector<icon_shape> shapes;
	// Per shape: the way an opaque fill of one simple outline runs (1 or
	// -1), else 0.
	std::vector<outline_direction> mergeable;
	// Marks the path from the root to the current element, <use> links included, so that draw_use
	// can see a loop.
	std::vector<bool> being_drawn;	// the elements the walk is inside
	// Totals for the whole walk, not reset between branches.
	size_t drawn = 0, read = 0;
	double viewport_width = CANVAS, viewport_height = CANVAS;
	bool failed = false;
	svg_problem error;

	// Runs through the whole document before drawing begins, because a <use>, a gradient reference
	// or a rule may concern an element in another part of the file.
	explicit importer(const svg_document& d) : document(d), being_drawn(d.elements.size())
	{
		for (size_t i = 0; i < d.elements.size(); i++) {
			const svg_element& e = d.elements[i];
			if (const std::string* id = e.attribute("id"))
				ids.emplace(*id, i);
			const std::string* type = e.attribute("type");
			if (e.name == "style" && (type == nullptr || *type == "text/css") && !sheet.add(e.text))
				report.warn_once(e, "style sheet rules of selectors other than names, classes and ids "
					"left out");
		}
	}

	svg_references references()
	{
		// The viewport's sizes are copied as they are now, so this is called for each paint rather
		// than kept.
		return svg_references{document, ids, report, sheet, gradients, viewport_width,
			viewport_height};
	}

	void fail(const svg_element& at, const std::string& message)
	{
		// The first failure is the one reported; later ones leave it alone.
		if (!failed)
			error = svg_problem{at.line, at.column, message};
		failed = true;
	}

	// Axis 0 takes percentages of the width, 1 of the height, anything else of the diagonal. A
	// missing and a malformed attribute both give the fallback, and callers pass -1 where they
	// must tell that nothing usable was given.
	double length(const svg_element& e, const char* name, int axis, double fallback) const
	{
		const std::string* text = e.attribute(name);
		double reference = axis == 0 ? viewport_width : axis == 1 ? viewport_height
			: std::hypot(viewport_width, viewport_height) / std::sqrt(2.0);
		double v;
		if (text == nullptr || !parse_length(*text, reference, &v))
			return fallback;
		return v;
	}

	// The root's page fitted onto the canvas, uniformly and centred, and
	// its viewBox onto the page.
	icon_matrix root_transform(const svg_element& root)
	{
		double box[4];
		bool has_box = parse_view_box(root, box);
		double width = length(root, "width", 0, -1), height = length(root, "height", 1, -1);
		const std::string* w = root.attribute("width");
		const std::string* h = root.attribute("height");
		// A percentage has no page to refer to at the root, so it counts as not given.
		if (w != nullptr && w->find('%') != std::string::npos)
			width = -1;
		if (h != nullptr && h->find('%') != std::string::npos)
			height = -1;
		if (has_box) {
			// A missing side follows from the other and the box's proportions: a box of 200 × 100
			// with a height of 50 gives a width of 100. With both missing the box's own size is
			// used. Width goes first because the height below depends on it.
			if (width <= 0)
				width = height > 0 ? height * (box[2] / box[3]) : box[2];
			if (height <= 0)
				height = width * (box[3] / box[2]);
		} else {
			if (width <= 0)
				width = height > 0 ? height : CANVAS;
			if (height <= 0)
				height = width;
		}
		// The longer side fills the canvas. A page of 128 × 64 has the scale 0.5 and is moved down
		// by 16.
		double scale = CANVAS / std::max(width, height);
		icon_matrix page = multiply(
			translation((CANVAS - scale * width) / 2, (CANVAS - scale * height) / 2),
			scaling(scale, scale));
		// Sizes so extreme that the scale overflows or vanishes leave the page unscaled.
		if (!std::isfinite(scale) || scale <= 0)
			page = icon_matrix();
		// Percentages inside the drawing refer to the viewBox's units, so this must be set before
		// children are walked.
		viewport_width = has_box ? box[2] : width;
		viewport_height = has_box ? box[3] : height;
		if (!has_box)
			return page;
		return multiply(page, view_box_transform(box, width, height,
			root.attribute("preserveAspectRatio")));
	}

	icon_matrix nested_viewport(const svg_element& e)
	{
		icon_matrix m = translation(length(e, "x", 0, 0), length(e, "y", 1, 0));
		double box[4];
		// Without a viewBox there is nothing to scale, and x and y alone place the contents.
		if (!parse_view_box(e, box))
			return m;
		double width = length(e, "width", 0, viewport_width);
		double height = length(e, "height", 1, viewport_height);
		return multiply(m, view_box_transform(box, width, height,
			e.attribute("preserveAspectRatio")));
	}

	svg_style style_of(const svg_element& e, const svg_style& parent)
	{
		svg_style s = parent.inherited();
		// Later settings win: attributes, then the sheet, then the style attribute, which is held
		// back here for that reason.
		for (const auto& a : e.attributes)
			if (a.first != "style")
				set_style_property(s, a.first, a.second);
		if (!sheet.empty() && !sheet.apply(e, s))
			report.warn_once(e, "a style sheet too large for the file left out from here on");
		if (const std::string* text = e.attribute("style"))
			apply_declarations(s, *text);
		if (s.has_clip)
			report.warn_once(e, "clip paths left out of the vector icon");
		if (s.has_mask)
			report.warn_once(e, "masks left out of the vector icon");
		if (s.has_filter)
			report.warn_once(e, "filters left out of the vector icon");
		return s;
	}

	// Draws one element and what lies below it. The limits come before styles and transforms are
	// parsed, so a file that multiplies itself through <use> is stopped before that work is done
	// again.
	void walk(size_t index, const svg_style& parent, const icon_matrix& ctm, int depth,
		bool used)
	{
		const svg_element& e = document.elements[index];
		if (failed || e.name.empty())
			return;
		if (++drawn > MAX_DRAWN)
			return fail(e, "more than a million elements to draw (through <use>)");
		for (const auto& a : e.attributes)
			read += a.second.size();
		if (read > MAX_READ)
			return fail(e, "more than 64 MiB of attributes to read (through <use>)");
		if (depth > MAX_DEPTH)
			return fail(e, "elements nested more than 256 deep");
		svg_style style = style_of(e, parent);
		// Ends the whole branch, children included. Visibility is left to draw_shape instead,
		// since a child may turn it on again.
		if (!style.displayed)
			return;
		icon_matrix m = ctm;
		if (const std::string* t = e.attribute("transform")) {
			icon_matrix own;
			// After a fault the part already parsed is dropped too, and the element stays where
			// its parent put it.
			if (parse_transform(*t, &own))
				m = multiply(ctm, own);
			else
				report.warn_once(e, "a transform that does not parse left out");
		}
		// Set and cleared around the one call that can lead back here, with no return between, so
		// the mark cannot outlast the visit.
		being_drawn[index] = true;
		draw_element(e, style, m, depth, used);
		being_drawn[index] = false;
	}

	void draw_element(const svg_element& e, const svg_style& style, const icon_matrix& m,
		int depth, bool used)
	{
		const std::string& name = e.name;
		// A symbol is drawn when a <use> names it directly, not when the walk comes upon it among
		// a group's children; these get false for used.
		if (name == "svg" || name == "g" || name == "a" || (name == "symbol" && used)) {
			// The root's own viewBox is already in the matrix from root_transform, so only an
			// inner <svg> adds a viewport.
			icon_matrix inner = name == "svg" && depth > 0 ? multiply(m, nested_viewport(e)) : m;
			for (size_t child : e.children)
				walk(child, style, inner, depth + 1, false);
		} else if (name == "switch") {
			for (size_t child : e.children)
				if (!document.elements[child].name.empty()) {
					walk(child, style, m, depth + 1, false);
					break;
				}
		} else if (name == "use") {
			draw_use(e, style, m, depth);
		} else if (IS_ONE_OF(name, shape_elements)) {
			draw_shape(e, style, m);
		} else {
			// Names in neither list, such as defs or a gradient, draw nothing and give no warning.
			for (const auto& u : unsupported_elements)
				if (name == u.element)
					report.warn_once(e, u.warning);
		}
	}

	void draw_use(const svg_element& e, const svg_style& style, const icon_matrix& m, int depth)
	{
		const std::string* h = e.href();
		auto target = h != nullptr && h->size() > 1 && (*h)[0] == '#' ? ids.find(h->substr(1))
			: ids.end();
		if (target == ids.end())
			return report.warn_once(e, "a <use> of an element that is not in the file left out");
		// Covers longer loops as well: if group a uses b and b uses a, the second visit to a is
		// refused while the first is still open.
		if (being_drawn[target->second])
			return report.warn_once(e, "a <use> that contains itself left out");
		// The offset lies inside the <use>'s own transform, which m already contains, so it is
		// scaled and turned with it.
		icon_matrix placed = multiply(m, translation(length(e, "x", 0, 0), length(e, "y", 1, 0)));
		// A symbol's viewBox fills the <use>'s width and height.
		const svg_element& used = document.elements[target->second];
		double box[4];
		if (used.name == "symbol" && parse_view_box(used, box))
			placed = multiply(placed, view_box_transform(box, length(e, "width", 0, viewport_width),
				length(e, "height", 1, viewport_height), used.attribute("preserveAspectRatio")));
		// The target inherits from the <use> and not from its parent in the file.
		walk(target->second, style, placed, depth + 1, true);
	}

	// Builds the outline in user space, before transforms. False means that there is nothing to
	// draw, which is not an error.
	bool element_path(const svg_element& e, svg_path* path)
	{
		const std::string& name = e.name;
		if (name == "path") {
			const std::string* d = e.attribute("d");
			if (d != nullptr && !parse_path_data(*d, path))
				report.warn_once(e, "path data with a fault drawn up to the fault");
		} else if (name == "rect") {
			double w = length(e, "width", 0, 0), h = length(e, "height", 1, 0);
			// The -1 marks a radius that was not given; it then takes the other's value, and with
			// both missing the corners are square. rect_path limits them to half a side.
			double rx = length(e, "rx", 0, -1), ry = length(e, "ry", 1, -1);
			if (rx < 0)
				rx = ry < 0 ? 0 : ry;
			if (ry < 0)
				ry = rx;
			if (w > 0 && h > 0)
				*path = rect_path(length(e, "x", 0, 0), length(e, "y", 1, 0), w, h, rx, ry);
		} else if (name == "circle" || name == "ellipse") {
			bool circle = name == "circle";
			// A circle's radius takes percentages of the diagonal, an ellipse's rx of the width
			// and ry of the height.
			double rx = length(e, circle ? "r" : "rx", circle ? 2 : 0, -1);
			double ry = circle ? rx : length(e, "ry", 1, -1);
			if (rx < 0)
				rx = ry;
			if (ry < 0)
				ry = rx;
			if (rx > 0 && ry > 0)
				*path = ellipse_path(length(e, "cx", 0, 0), length(e, "cy", 1, 0), rx, ry);
		} else if (name == "line") {
			svg_point a{length(e, "x1", 0, 0), length(e, "y1", 1, 0)};
			svg_point b{length(e, "x2", 0, 0), length(e, "y2", 1, 0)};
			svg_subpath sub;
			// The first point, two controls on the ends, and the end: a straight segment in the
			// cubic layout.
			sub.points = {a, a, b, b};
			path->push_back(sub);
		} else {
			std::vector<double> v;
			const std::string* points = e.attribute("points");
			if (points != nullptr && !parse_number_list(*points, &v))
				report.warn_once(e, "a list of points with a fault drawn up to the fault");
			// Fewer than two points make no segment.
			if (v.size() < 4)
				return false;
			svg_subpath sub;
			sub.closed = name == "polygon";
			sub.points.push_back({v[0], v[1]});
			// The bound drops an odd number at the end: "0,0 10,0 10" gives the two points (0, 0)
			// and (10, 0).
			for (size_t i = 2; i + 1 < v.size(); i += 2) {
				svg_point from = sub.points.back(), to{v[i], v[i + 1]};
				sub.points.insert(sub.points.end(), {from, to, to});
			}
			path->push_back(sub);
		}
		return !path->empty();
	}

	// The paint as the shape's style; false where it paints nothing.
	bool paint_style(const svg_element& e, const svg_paint& paint, const svg_style& s,
		double opacity, const double bounds[4], const icon_matrix& user_to_shape,
		icon_style* style)
	{
		// Only a paint server goes on past this switch; the other kinds are settled here.
		switch (paint.kind) {
		case svg_paint::NONE:
			return false;
		case svg_paint::COLOR:
			*style = solid_style(paint.color, opacity);
			return true;
		case svg_paint::CURRENT_COLOR:
			*style = solid_style(s.current_color, opacity);
			return true;
		case svg_paint::SERVER:
			break;
		}
		switch (gradient_style(references(), paint.server, bounds, user_to_shape, opacity, style)) {
		case gradient_paint::PAINTED:
			return true;
		// A gradient that paints nothing does not bring in the fallback colour. That is for
		// references that turn out not to be gradients.
		case gradient_paint::NOTHING:
			return false;
		case gradient_paint::NOT_A_GRADIENT:
			break;
		}
		auto found = ids.find(paint.server);
		if (found != ids.end() && document.elements[found->second].name == "pattern")
			report.warn_once(e, "patterns left out of the vector icon");
		else
			report.warn_once(e, "a paint of an element that is not a gradient left out");
		if (!paint.has_fallback || paint.fallback_none)
			return false;
		*style = solid_style(paint.fallback, opacity);
		return true;
	}

	void too_large(const svg_element& e)
	{
		report.warn_once(e, "a shape with numbers too large for the vector icon left out");
	}

	// The fill is added before the stroke, so the stroke lies on top.
	void draw_shape(const svg_element& e, const svg_style& s, const icon_matrix& ctm)
	{
		svg_path path;
		if (!s.visible || !element_path(e, &path))
			return;
		if (s.has_marker && e.name != "rect" && e.name != "circle" && e.name != "ellipse")
			report.warn_once(e, "markers left out of the vector icon");
		double bounds[4];
		// Taken in user space without the stroke's width, since gradients in box units are
		// measured against the bare outline.
		if (!path_bounds(path, bounds))
			return;
		double alpha = s.opacity * s.group_opacity;
		if (s.fill.kind != svg_paint::NONE && e.name != "line")
			add_fill(e, s, path, bounds, ctm, alpha);
		if (s.stroke.kind != svg_paint::NONE && s.stroke_width > 0)
			add_stroke(e, s, path, bounds, ctm, alpha);
	}

	// A fill's points are kept where they were given when only a translation
	// takes them onto the canvas (whole numbers stay whole, and paths used
	// at several places stay one path), else on the canvas itself; moved
	// into a space of their own only where they would not fit.
	void add_fill(const svg_element& e, const svg_style& s, const svg_path& path,
		const double bounds[4], const icon_matrix& ctm, double alpha)
	{
		// Compared exactly, because the slightest scaling or turn has to go into the points
		// themselves.
		bool translated = ctm.a == 1 && ctm.b == 0 && ctm.c == 0 && ctm.d == 1;
		icon_matrix placed = translated ? ctm : icon_matrix();
		icon_matrix user_to_placed = translated ? icon_matrix() : ctm;
		// A copy, because draw_shape still needs the path in user space for the stroke.
		svg_path outline = path;
		transform_path(outline, user_to_placed);
		double placed_bounds[4];
		local_space space;
		if (!path_bounds(outline, placed_bounds) || !choose_local_space(placed_bounds, 1, 0, &space))
			return too_large(e);
		// Takes points from the placed space into the local one; shape.matrix below undoes it and
		// then applies placed, so the shape lands where ctm alone would have put it.
		icon_matrix to_local = multiply(scaling(space.scale, space.scale),
			translation(-space.origin_x, -space.origin_y));
		transform_path(outline, to_local);
		// An outline without area would fill nothing, so it takes up none of the 255 places.
		if (!encloses_area(outline))
			return;
		// May change the outline, so it has to come before the direction is measured and the paths
		// are made.
		if (s.evenodd && !make_evenodd_nonzero(outline))
			report.warn_once(e, "an even-odd fill of a path that crosses itself drawn nonzero");
		icon_shape shape;
		shape.line = e.line;
		shape.matrix = multiply(placed, multiply(translation(space.origin_x, space.origin_y),
			scaling(1 / space.scale, 1 / space.scale)));
		// The bounds are in user space while the style's matrix must end in the shape's, hence
		// both steps in one matrix.
		if (!paint_style(e, s.fill, s, s.fill_opacity * alpha, bounds,
			multiply(to_local, user_to_placed), &shape.style))
			return;
		// Opaque fills alone qualify for joining: where two translucent ones overlap the colour is
		// laid on twice, and as one shape it would be laid on once.
		outline_direction direction{style_alpha_is(shape.style, 255) ? simple_outline_direction(outline) : 0};
		shape.paths = icon_paths(outline, true);
		add_shape(e, std::move(shape), direction);
	}

	// A stroke's points are kept in a space where its width is whole, the
	// shape's matrix taking them onto the canvas (and the line's width
	// with them).
	void add_stroke(const svg_element& e, const svg_style& s, const svg_path& path,
		const double bounds[4], const icon_matrix& ctm, double alpha)
	{
		// The root of the determinant is the mean scale: factors of 2 and 8 give 4.
		double units = std::sqrt(std::fabs(ctm.a * ctm.d - ctm.b * ctm.c));
		local_space space;
		// A transform that flattens the shape has zero here, and NaN fails the same test.
		if (!(units > 0) || !choose_local_space(bounds, units, s.stroke_width, &space))
			return too_large(e);
		if (s.dashed)
			report.warn_once(e, "dashes left out of the vector icon (lines drawn whole)");
		icon_matrix to_local = multiply(scaling(space.scale, space.scale),
			translation(-space.origin_x, -space.origin_y));
		svg_path outline = path;
		transform_path(outline, to_local);
		icon_shape shape;
		shape.line = e.line;
		// Unlike a fill, a stroke keeps the whole of ctm in its matrix, so an uneven scaling also
		// reaches the line's width.
		shape.matrix = multiply(ctm, multiply(translation(space.origin_x, space.origin_y),
			scaling(1 / space.scale, 1 / space.scale)));
		shape.stroked = true;
		// A width of 1.5 in a space of scale 2 is stored as 3. One that rounds to 0 becomes 1, so
		// a thin line does not vanish. The limits are long to match lround's result.
		shape.stroke.width = (int)std::clamp(std::lround(s.stroke_width * space.scale), 1L, 127L);
		shape.stroke.join = s.line_join;
		shape.stroke.cap = s.line_cap;
		shape.stroke.miter_limit = (int)std::clamp(std::lround(s.miter_limit), 1L, 255L);
		// Points go straight from user space into the local one, so to_local is enough for the
		// gradient.
		if (!paint_style(e, s.stroke, s, s.stroke_opacity * alpha, bounds, to_local,
			&shape.style))
			return;
		shape.paths = icon_paths(outline, false);
		// The 0 keeps strokes out of merge_fills.
		add_shape(e, std::move(shape), outline_direction{0});
	}

	// More shapes than even joined fills could bring down to 255 end the
	// import here, before a file of millions takes their memory.
	void add_shape(const svg_element& e, icon_shape&& shape, outline_direction direction)
	{
		if (failed)
			return;
		// A joined shape holds at most 255 paths, so 255 of them hold 65025. The error names the
		// line of the 256th shape, the first over the limit.
		if (shapes.size() == MAX_SHAPES * MAX_SHAPES) {
			failed = true;
			error = svg_problem{shapes[MAX_SHAPES].line, 0, "more than 255 shapes"};
			return;
		}
		shapes.push_back(std::move(shape));
		// Grows together with shapes, as merge_fills reads both by the same index.
		mergeable.push_back(direction);
	}

	// Past the format's 255 shapes, neighbouring opaque fills of one style
	// and place, each a simple outline running the same way, become one
	// shape: filled together they cover what they covered one over the
	// other.
	void merge_fills()
	{
		// A drawing within the limit keeps its shapes as they are.
		if (shapes.size() <= MAX_SHAPES)
			return;
		std::vector<icon_shape> merged;
		// Starting at 0 makes the test below fail before merged.back() is reached while merged is
		// empty.
		int last = 0;
		size_t merged_points = 0;
		for (size_t i = 0; i < shapes.size(); i++) {
			icon_shape& shape = shapes[i];
			int direction = mergeable[i].way;
			size_t points = count_points(shape);
			// Only the shape just before is considered, since joining across another would change
			// what covers what. The directions must agree because opposite windings cancel in a
			// nonzero fill and would cut a hole.
			if (direction != 0 && direction == last && looks_alike(merged.back(), shape)
				&& merged.back().paths.size() + shape.paths.size() <= MAX_SHAPES
				&& merged_points + points <= MAX_JOINED_POINTS) {
				std::vector<icon_path>& paths = merged.back().paths;
				paths.insert(paths.end(), shape.paths.begin(), shape.paths.end());
				merged_points += points;
				continue;
			}
			merged.push_back(std::move(shape));
			last = direction;
			merged_points = points;
		}
		// From here on shapes may be shorter than mergeable, so their indexes no longer match.
		shapes = std::move(merged);
	}
};

}  // namespace

// Reads the document, draws it and encodes the shapes. The order is fixed: root_transform sets the
// viewport that the walk measures against, and merging has to precede encoding to bring the count
// down.
svg_import_result import_svg(const uint8_t* data, size_t size)
{
	svg_import_result result;
	svg_document document;
	switch (read_svg_document(data, size, &document, &result.error)) {
	case svg_reading::NOT_XML:
		return result;
	// Here the problem is no failure: it moves to the warnings and the error is cleared.
	case svg_reading::NOT_SVG:
		result.error.message += ": its bytes are imported as they are";
		result.warnings.push_back(result.error);
		result.error = svg_problem();
		return result;
	case svg_reading::FAILED:
		result.status = svg_import_status::FAILED;
		return result;
	case svg_reading::READ:
		break;
	}
	importer walk(document);
	icon_matrix root = walk.root_transform(document.elements[0]);
	walk.walk(0, svg_style(), root, 0, false);
	walk.merge_fills();
	// Copied before the outcome is known, so a failed import still carries its warnings.
	result.warnings = walk.report.warnings;
	std::string why;
	size_t at = 0;
	if (!walk.failed && !encode_vector_icon(walk.shapes, &result.icon, &why, &at)) {
		// The encoder's index refers to the merged list, and the line kept with that shape leads
		// back to the element.
		walk.error = svg_problem{walk.shapes[at].line, 0, why};
		walk.failed = true;
	}
	if (walk.failed) {
		result.status = svg_import_status::FAILED;
		result.error = walk.error;
		// A failed result carries no icon bytes, even where the encoder had begun to write them.
		result.icon.clear();
		return result;
	}
	result.status = svg_import_status::CONVERTED;
	return result;
}

}  // namespace quor::images
