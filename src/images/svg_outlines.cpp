// Even-odd fills by the direction of sub-paths, the icon's points from
// cubic segments, and the space a shape's points are kept in.
#include "images/svg_outlines.h"

#include <algorithm>
#include <cmath>

namespace quor::images {

namespace {

constexpr int SAMPLES = 8;	// straight pieces per curve when flattened
// Comparisons of pairs of pieces in the search for crossings, per piece:
// beyond it (pieces that overlap by the thousand) the search gives up, so
// that it takes time in proportion to the path, and the path counts as
// crossing.
constexpr size_t COMPARISONS_PER_PIECE = 64;

typedef std::vector<svg_point> polygon;

svg_point on_cubic(const svg_point* c, double t)
{
	double u = 1 - t;
	double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
	return {a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x,
		a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y};
}

bool is_straight(const svg_point* c)
{
	return c[1].x == c[0].x && c[1].y == c[0].y && c[2].x == c[3].x && c[2].y == c[3].y;
}

polygon flatten(const svg_subpath& sub)
{
	polygon out{sub.points[0]};
	for (size_t i = 0; i + 3 < sub.points.size(); i += 3) {
		if (is_straight(&sub.points[i])) {
			out.push_back(sub.points[i + 3]);
			continue;
		}
		for (int s = 1; s <= SAMPLES; s++)
			out.push_back(on_cubic(&sub.points[i], (double)s / SAMPLES));
	}
	return out;
}

struct box {
	double low_x, low_y, high_x, high_y;

	bool holds(svg_point p) const
	{
		return p.x >= low_x && p.x <= high_x && p.y >= low_y && p.y <= high_y;
	}
};

box bounds_of(const polygon& p)
{
	box b{p[0].x, p[0].y, p[0].x, p[0].y};
	for (const svg_point& q : p) {
		b.low_x = std::min(b.low_x, q.x);
		b.high_x = std::max(b.high_x, q.x);
		b.low_y = std::min(b.low_y, q.y);
		b.high_y = std::max(b.high_y, q.y);
	}
	return b;
}

double signed_area(const polygon& p)
{
	double area = 0;
	for (size_t i = 0; i < p.size(); i++) {
		const svg_point& a = p[i];
		const svg_point& b = p[(i + 1) % p.size()];
		area += a.x * b.y - b.x * a.y;
	}
	return area / 2;
}

bool inside(const polygon& p, svg_point q)
{
	bool in = false;
	for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
		if ((p[i].y > q.y) != (p[j].y > q.y)
			&& q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
			in = !in;
	}
	return in;
}

double cross(svg_point o, svg_point a, svg_point b)
{
	return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

struct piece {
	svg_point a, b;
	double low_x, high_x;
};

bool crosses(const piece& p, const piece& q)
{
	double d1 = cross(p.a, p.b, q.a), d2 = cross(p.a, p.b, q.b);
	double d3 = cross(q.a, q.b, p.a), d4 = cross(q.a, q.b, p.b);
	return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether two pieces of the outlines cross (touching is not crossing),
// by a sweep along x.
bool any_crossing(const std::vector<polygon>& outlines)
{
	std::vector<piece> pieces;
	for (const polygon& p : outlines)
		for (size_t i = 0; i < p.size(); i++) {
			svg_point a = p[i], b = p[(i + 1) % p.size()];
			pieces.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x)});
		}
	std::sort(pieces.begin(), pieces.end(),
		[](const piece& x, const piece& y) { return x.low_x < y.low_x; });
	size_t comparisons = 0, most = COMPARISONS_PER_PIECE * pieces.size();
	for (size_t i = 0; i < pieces.size(); i++)
		for (size_t j = i + 1; j < pieces.size() && pieces[j].low_x <= pieces[i].high_x; j++) {
			if (++comparisons > most)
				return true;
			if (crosses(pieces[i], pieces[j]))
				return true;
		}
	return false;
}

void reverse(svg_subpath& sub)
{
	std::reverse(sub.points.begin(), sub.points.end());
}

bool same_point(svg_point a, svg_point b)
{
	return std::fabs(a.x - b.x) < 1e-7 && std::fabs(a.y - b.y) < 1e-7;
}

}  // namespace

bool make_evenodd_nonzero(svg_path& path)
{
	std::vector<polygon> outlines;
	std::vector<size_t> owners;
	for (size_t i = 0; i < path.size(); i++)
		if (path[i].points.size() >= 4) {
			outlines.push_back(flatten(path[i]));
			owners.push_back(i);
		}
	std::vector<box> boxes;
	for (const polygon& p : outlines)
		boxes.push_back(bounds_of(p));
	for (size_t i = 0; i < outlines.size(); i++) {
		int depth = 0;
		for (size_t j = 0; j < outlines.size(); j++)
			if (j != i && boxes[j].holds(outlines[i][0]) && inside(outlines[j], outlines[i][0]))
				depth++;
		bool positive = signed_area(outlines[i]) > 0;
		if (positive != (depth % 2 == 0))
			reverse(path[owners[i]]);
	}
	return !any_crossing(outlines);
}

int simple_outline_direction(const svg_path& path)
{
	const svg_subpath* only = nullptr;
	for (const svg_subpath& sub : path) {
		if (sub.points.size() < 4)
			continue;
		if (only != nullptr)
			return 0;
		only = &sub;
	}
	if (only == nullptr)
		return 0;
	polygon outline = flatten(*only);
	if (any_crossing({outline}))
		return 0;
	return signed_area(outline) < 0 ? -1 : 1;
}

// (A figure of eight has no area by its signed sum: the triangles of a fan
// from its first point count each by its size.)
bool encloses_area(const svg_path& path)
{
	for (const svg_subpath& sub : path) {
		if (sub.points.size() < 4)
			continue;
		polygon p = flatten(sub);
		for (size_t i = 1; i + 1 < p.size(); i++)
			if (std::fabs(cross(p[0], p[i], p[i + 1])) > 1e-9)
				return true;
	}
	return false;
}

std::vector<icon_path> icon_paths(const svg_path& path, bool filled)
{
	std::vector<icon_path> out;
	for (const svg_subpath& sub : path) {
		const std::vector<svg_point>& p = sub.points;
		size_t segments = (p.size() - 1) / 3;
		if (segments == 0)
			continue;
		icon_path icon;
		icon.closed = filled || sub.closed;
		for (size_t k = 0; k <= segments; k++) {
			svg_point node = p[3 * k];
			svg_point in = k > 0 ? p[3 * k - 1] : node;
			svg_point out_control = k < segments ? p[3 * k + 1] : node;
			icon.points.push_back({node.x, node.y, in.x, in.y, out_control.x, out_control.y});
		}
		if (icon.closed && same_point(p[0], p[3 * segments])) {
			icon.points.front().in_x = icon.points.back().in_x;
			icon.points.front().in_y = icon.points.back().in_y;
			icon.points.pop_back();
		}
		out.push_back(icon);
	}
	return out;
}

bool choose_local_space(const double bounds[4], double units_on_canvas, double width,
	local_space* space)
{
	constexpr double LOW = -127, HIGH = 192, ROOM = HIGH - LOW;
	// A unit of the icon's grid is 1/102: that much on the canvas is well
	// below a pixel at any size an icon is drawn.
	constexpr double MAX_UNIT = 2;
	double extent = std::max(bounds[2] - bounds[0], bounds[3] - bounds[1]);
	if (!std::isfinite(extent) || !std::isfinite(units_on_canvas) || units_on_canvas <= 0)
		return false;
	auto fits = [&](double scale, double x, double y) {
		return (bounds[0] - x) * scale >= LOW && (bounds[2] - x) * scale <= HIGH
			&& (bounds[1] - y) * scale >= LOW && (bounds[3] - y) * scale <= HIGH;
	};
	auto whole_width = [&](double scale) {
		double w = width * scale;
		return std::fabs(w - std::round(w)) * units_on_canvas / scale <= 0.01
			&& std::round(w) >= 1 && std::round(w) <= 127;
	};
	*space = local_space();
	if (units_on_canvas <= MAX_UNIT && fits(1, 0, 0) && (width == 0 || whole_width(1)))
		return true;
	double scale = std::min(units_on_canvas, ROOM / std::max(extent, 1e-300));
	if (width > 0) {
		// Of the scales that make the width whole at one to five times the
		// canvas's units, the one nearest the width asked for.
		double best = -1, best_error = 0;
		for (int times = 1; times <= 5; times++) {
			double n = std::round(width * units_on_canvas * times);
			double s = n / width;
			if (n < 1 || n > 127 || extent * s > ROOM)
				continue;
			double error = std::fabs(width * units_on_canvas * times - n) / times;
			if (best < 0 || error < best_error - 0.005) {
				best = s;
				best_error = error;
			}
		}
		if (best > 0)
			scale = best;
		else
			scale = std::min(scale, 127 / width);
	}
	if (!(scale > 1.0 / (1 << 24) && scale < (1 << 24)))
		return false;
	space->scale = scale;
	if (!fits(scale, 0, 0)) {
		space->origin_x = (bounds[0] + bounds[2]) / 2 - 32 / scale;
		space->origin_y = (bounds[1] + bounds[3]) / 2 - 32 / scale;
	}
	return fits(scale, space->origin_x, space->origin_y);
}

}  // namespace quor::images
