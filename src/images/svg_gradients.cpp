// Gradients: attributes and stops taken along href from the gradients a
// gradient names, mapped from the icon's gradient space (linear from −64
// to 64 along x, radial of radius 64 about the origin) onto SVG's.
#include "images/svg_gradients.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "images/svg_geometry.h"
#include "images/svg_style.h"

namespace quor::images {

namespace {

// Turns a gradient element into an icon style for one shape. gradient_style looks up the id, and
// gradient_template reads the chain of href links and the stops once per gradient and keeps them
// in refs.gradients. A gradient_reading then takes coordinates from that chain, canonical_matrix
// places the icon's gradient space on them, and the matrix is completed with the gradient's
// transform, the shape's box and the caller's mapping. Opacity and box differ from shape to shape,
// so they are applied after the stored reading.
bool is_gradient(const svg_element& e)
{
	return e.name == "linearGradient" || e.name == "radialGradient";
}

// Gradients a gradient may take from, one through another: more than
// any drawing program writes, few enough that reading them stays cheap.
constexpr size_t MAX_CHAIN = 64;
// One more than the format holds, so that the encoder refuses them.
constexpr size_t MAX_STOPS = 256;

// The gradient and those it takes from, nearest first.
std::vector<const svg_element*> gradient_chain(const svg_references& refs, size_t first)
{
	// Holds at least the gradient itself, which lets callers use chain[0] unchecked.
	std::vector<const svg_element*> chain;
	std::set<size_t> seen;
	size_t at = first;
	for (;;) {
		if (chain.size() == MAX_CHAIN) {
			refs.report.warn_once(*chain.back(),
				"gradients taken from through more than 64 others left out");
			break;
		}
		const svg_element& e = refs.document.elements[at];
		chain.push_back(&e);
		seen.insert(at);
		const std::string* h = e.href();
		// Only links within the document are followed; a bare "#" names nothing.
		if (h == nullptr || h->size() < 2 || (*h)[0] != '#')
			break;
		auto next = refs.ids.find(h->substr(1));
		if (next == refs.ids.end() || !is_gradient(refs.document.elements[next->second]))
			break;
		// Catches loops of whatever length, such as a to b to a, and keeps the gradients gathered
		// so far.
		if (seen.count(next->second) != 0) {
			refs.report.warn_once(e, "a gradient that refers to itself");
			break;
		}
		at = next->second;
	}
	return chain;
}

// The nearest gradient that has the attribute decides, so a gradient's own x1 hides the one it
// would take over.
const std::string* inherited_attribute(const std::vector<const svg_element*>& chain,
	const char* name)
{
	for (const svg_element* e : chain)
		if (const std::string* v = e->attribute(name))
			return v;
	return nullptr;
}

// Holds references, so the template that owns the chain must outlive it; bounding_box may be
// corrected after construction, before coordinates are read.
struct gradient_reading {
	const svg_references& refs;
	const std::vector<const svg_element*>& chain;
	bool bounding_box;

	// A coordinate: a fraction or percentage of the box, or a length in
	// user space (percent of the viewport's width, height or diagonal).
	double coordinate(const char* name, double fallback, int axis) const
	{
		const std::string* text = inherited_attribute(chain, name);
		if (text == nullptr)
			return fallback;
		// In box units "50%" is 0.5; in user space on a viewport 200 wide it is 100. The diagonal
		// is divided by the root of 2, so a square viewport gives its side.
		double reference = bounding_box ? 1
			: axis == 0 ? refs.viewport_width
			: axis == 1 ? refs.viewport_height
			: std::hypot(refs.viewport_width, refs.viewport_height) / std::sqrt(2.0);
		double v;
		if (!parse_length(*text, reference, &v))
			return fallback;
		return v;
	}

	// A default given as a fraction, in the same units that coordinate() returns.
	double percent(int axis, double fraction) const
	{
		double size = axis == 0 ? refs.viewport_width
			: axis == 1 ? refs.viewport_height
			: std::hypot(refs.viewport_width, refs.viewport_height) / std::sqrt(2.0);
		return bounding_box ? fraction : size * fraction;
	}
};

// The stops of the first gradient of the chain that has any.
void read_stops(const svg_references& refs, svg_gradient_template& t)
{
	// Stops of two gradients are not mixed: the first one with a stop of its own ends the search.
	for (const svg_element* g : t.chain) {
		double last = 0;
		for (size_t child : g->children) {
			const svg_element& e = refs.document.elements[child];
			if (e.name != "stop")
				continue;
			if (t.stops.size() == MAX_STOPS)
				return;
			svg_style style;
			// Later settings win, so attributes go first, then the style sheet, then the style
			// attribute.
			for (const auto& a : e.attributes)
				set_style_property(style, a.first, a.second);
			refs.sheet.apply(e, style);
			if (const std::string* s = e.attribute("style"))
				apply_declarations(style, *s);
			double offset = 0;
			if (const std::string* o = e.attribute("offset")) {
				std::string text = *o;
				bool percent = !text.empty() && text.back() == '%';
				if (percent)
					text.pop_back();
				if (parse_number(text, &offset) && percent)
					offset /= 100;
			}
			// Offsets are held between 0 and 1 and cannot fall: 0.5 followed by 0.3 gives 0.5
			// twice.
			last = std::max(last, std::clamp(offset, 0.0, 1.0));
			const svg_color& c = style.stop_color;
			// The 255 holds the place until stops_with_opacity sets the real alpha from alphas at
			// the same index, so both lists must grow together.
			t.stops.push_back({last, c.red, c.green, c.blue, 255});
			t.alphas.push_back(c.alpha * style.stop_opacity);
		}
		if (!t.stops.empty())
			return;
	}
}

const svg_gradient_template& gradient_template(const svg_references& refs, size_t index)
{
	auto found = refs.gradients.find(index);
	if (found != refs.gradients.end())
		return found->second;
	// The reference stays good while other gradients are added, because std::map does not move its
	// entries.
	svg_gradient_template& t = refs.gradients[index];
	t.chain = gradient_chain(refs, index);
	read_stops(refs, t);
	return t;
}

std::vector<icon_stop> stops_with_opacity(const svg_gradient_template& t, double opacity)
{
	// Works on a copy, so the next shape starts again from the unrounded alphas.
	std::vector<icon_stop> stops = t.stops;
	for (size_t i = 0; i < stops.size(); i++)
		stops[i].alpha = alpha_byte(t.alphas[i] * opacity);
	return stops;
}

void solid(const icon_stop& stop, icon_style* style)
{
	*style = icon_style();
	style->red = stop.red;
	style->green = stop.green;
	style->blue = stop.blue;
	style->alpha = stop.alpha;
}

// The icon's gradient space onto SVG's gradient coordinates; false for a
// gradient of no length, which paints its last colour.
bool canonical_matrix(const gradient_reading& r, bool radial, icon_matrix* m)
{
	// The circle of radius 64 about the origin goes onto the one about (cx, cy): a radius of 32
	// gives a scale of 0.5.
	if (radial) {
		double cx = r.coordinate("cx", r.percent(0, 0.5), 0);
		double cy = r.coordinate("cy", r.percent(1, 0.5), 1);
		double radius = r.coordinate("r", r.percent(2, 0.5), 2);
		// Without fx and fy the focal point falls back to the centre and no warning is given.
		double fx = r.coordinate("fx", cx, 0), fy = r.coordinate("fy", cy, 1);
		if (std::fabs(fx - cx) > 1e-6 * std::max(1.0, radius)
			|| std::fabs(fy - cy) > 1e-6 * std::max(1.0, radius))
			r.refs.report.warn_once(*r.chain[0],
				"radial gradients' focal points left out (drawn about the centre)");
		if (radius <= 0)
			return false;
		*m = multiply(translation(cx, cy), scaling(radius / 64, radius / 64));
		return true;
	}
	double x1 = r.coordinate("x1", 0, 0), y1 = r.coordinate("y1", 0, 1);
	double x2 = r.coordinate("x2", r.percent(0, 1), 0), y2 = r.coordinate("y2", 0, 1);
	// The icon's line is 128 long. From x1 = 0 to x2 = 1 dx is 1/128 and the offset 0.5, so -64
	// goes to 0 and 64 to 1. The second column is the first turned by a quarter, which keeps the
	// colour bands square to the line.
	double dx = (x2 - x1) / 128, dy = (y2 - y1) / 128;
	if (dx == 0 && dy == 0)
		return false;
	*m = icon_matrix{dx, dy, -dy, dx, (x1 + x2) / 2, (y1 + y2) / 2};
	return true;
}

bool finite_matrix(const icon_matrix& m)
{
	// NaN needs its own test, as it compares false with the limit.
	for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
		if (!std::isfinite(v) || std::fabs(v) > 1e9)
			return false;
	return true;
}

}  // namespace

gradient_paint gradient_style(const svg_references& refs, const std::string& id,
	const double bounds[4], const icon_matrix& user_to_shape, double opacity, icon_style* style)
{
	auto found = refs.ids.find(id);
	if (found == refs.ids.end() || !is_gradient(refs.document.elements[found->second]))
		return gradient_paint::NOT_A_GRADIENT;
	const svg_gradient_template& t = gradient_template(refs, found->second);
	gradient_reading r{refs, t.chain, true};
	const svg_element& gradient = *r.chain[0];
	// The kind comes from the gradient named, not from those it takes from.
	bool radial = gradient.name == "radialGradient";
	const std::string* units = inherited_attribute(r.chain, "gradientUnits");
	r.bounding_box = units == nullptr || *units != "userSpaceOnUse";
	const std::string* spread = inherited_attribute(r.chain, "spreadMethod");
	if (spread != nullptr && *spread != "pad")
		refs.report.warn_once(gradient, "gradients' spread methods other than pad left out");
	std::vector<icon_stop> stops = stops_with_opacity(t, opacity);
	if (stops.empty())
		return gradient_paint::NOTHING;
	icon_matrix canonical;
	// Settled before the box is looked at, so a single colour is painted even on a shape without
	// width or height.
	if (stops.size() == 1 || !canonical_matrix(r, radial, &canonical)) {
		solid(stops.back(), style);
		return gradient_paint::PAINTED;
	}
	icon_matrix transform;
	// The result is not checked: after a fault transform holds the functions before it, and those
	// are used.
	if (const std::string* t = inherited_attribute(r.chain, "gradientTransform"))
		parse_transform(*t, &transform);
	icon_matrix box;
	if (r.bounding_box) {
		double w = bounds[2] - bounds[0], h = bounds[3] - bounds[1];
		// Written this way round so that NaN fails too. A level line has no height and gets
		// nothing.
		if (!(w > 0 && h > 0))
			return gradient_paint::NOTHING;
		box = icon_matrix{w, 0, 0, h, bounds[0], bounds[1]};
	}
	*style = icon_style();
	style->gradient = true;
	style->kind = radial ? RADIAL_GRADIENT : LINEAR_GRADIENT;
	// Read from the right: gradient space, gradient coordinates, the gradient's transform, the
	// unit square onto the bounds, user space into the shape's.
	style->matrix = multiply(user_to_shape, multiply(box, multiply(transform, canonical)));
	style->stops = stops;
	// The style has been filled by now, so a caller must drop it on NOTHING.
	if (!finite_matrix(style->matrix))
		return gradient_paint::NOTHING;
	return gradient_paint::PAINTED;
}

}  // namespace quor::images
