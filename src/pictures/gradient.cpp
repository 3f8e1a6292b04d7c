// Gradient places by kind and colours between stops, straight colours
// mixed and then premultiplied, as cairo does for its own gradients.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "pictures/gradient.h"

namespace quor::pictures {

// Computes gradient colours one canvas pixel at a time. paint_gradient takes each pixel's centre
// through the matrix into gradient coordinates, gradient_position turns that point into a place
// from 0 to 1 by the gradient's kind, and gradient_colour mixes the stops around that place. No
// state is kept between pixels, but the stops must be in ascending order of offset.
double gradient_position(gradient_kind kind, double x, double y)
{
	const double r = canvas_units;
	double t = 0;
	switch (kind) {
	case gradient_kind::linear: t = (x + r) / (2 * r); break;
	case gradient_kind::radial: t = std::sqrt(x * x + y * y) / r; break;
	case gradient_kind::diamond: t = std::max(std::fabs(x), std::fabs(y)) / r; break;
	// The angle from the positive x axis, the same above and below it: 0 to the right, 0.5
	// straight up or down, 1 to the left.
	case gradient_kind::conic: t = std::fabs(std::atan2(y, x)) / M_PI; break;
	case gradient_kind::xy: t = std::fabs(x) * std::fabs(y) / (r * r); break;
	case gradient_kind::sqrt_xy: t = std::sqrt(std::fabs(x) * std::fabs(y)) / r; break;
	}
	if (!(t > 0))
		return 0;  // NaN included
	return t < 1 ? t : 1;
}

void gradient_colour(const style_t& style, double t, double out[4])
{
	const std::vector<stop_t>& stops = style.stops;
	if (stops.empty()) {
		out[0] = out[1] = out[2] = out[3] = 0;
		return;
	}
	size_t next = 0;
	// Passes every stop at or before t, so of two stops at one offset the later wins and the
	// colour changes sharply there.
	while (next < stops.size() && stops[next].offset <= t)
		next++;
	const stop_t& a = stops[next == 0 ? 0 : next - 1];
	const stop_t& b = stops[next == stops.size() ? next - 1 : next];
	// The span is 0 before the first and after the last stop, where a and b are the same stop.
	double span = b.offset - a.offset, f = span > 0 ? (t - a.offset) / span : 0;
	f = std::min(1.0, std::max(0.0, f));
	auto mix = [f](uint8_t from, uint8_t to) { return from + (to - from) * f; };
	double alpha = mix(a.colour.a, b.colour.a);
	// From opaque to clear red, halfway gives alpha 127.5 and red 255 * 127.5 / 255 = 127.5.
	out[0] = mix(a.colour.r, b.colour.r) * alpha / 255;
	out[1] = mix(a.colour.g, b.colour.g) * alpha / 255;
	out[2] = mix(a.colour.b, b.colour.b) * alpha / 255;
	out[3] = alpha;
}

void paint_gradient(const style_t& style, const matrix_t& m, int left, int top, int width, int height,
	uint8_t* pixels, int stride)
{
	for (int y = 0; y < height; y++) {
		uint32_t* row = (uint32_t*)(pixels + (size_t)y * stride);
		double cy = top + y + 0.5;
		for (int x = 0; x < width; x++) {
			double cx = left + x + 0.5;
			double gx = m.a * cx + m.c * cy + m.tx, gy = m.b * cx + m.d * cy + m.ty;
			double c[4];
			gradient_colour(style, gradient_position(style.kind, gx, gy), c);
			auto byte = [](double v) { return (uint32_t)std::lround(std::min(255.0, std::max(0.0, v))); };
			row[x] = byte(c[3]) << 24 | byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
		}
	}
}

}  // namespace quor::pictures
