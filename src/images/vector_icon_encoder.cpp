// The vector icon's bytes from shapes: coordinates on the format's grid of
// 1/102 unit, one byte where a value is whole and small, each path in the
// shortest of its three forms, equal styles and paths written once.
#include "images/vector_icon_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace quor::images {

namespace {

constexpr int GRID = 102;
constexpr long MAX_RAW = 0x7FFF;
constexpr size_t MAX_COUNT = 255;
constexpr size_t MAX_POINTS = 255;
const long ORIGIN = 128L * GRID;	// the raw value of 0.0

typedef std::vector<uint8_t> bytes;

// A coordinate as its raw 15-bit value: (value + 128) · 102.
long raw_coordinate(double value)
{
	double scaled = std::nearbyint((value + 128.0) * GRID);
	if (!(scaled >= 0 && scaled <= MAX_RAW))
		return -1;
	return (long)scaled;
}

bool is_short(long raw)
{
	return raw % GRID == 0 && raw / GRID >= 96 && raw / GRID <= 223;
}

size_t coordinate_size(long raw)
{
	return is_short(raw) ? 1 : 2;
}

void append_coordinate(bytes& out, long raw)
{
	if (is_short(raw)) {
		out.push_back((uint8_t)(raw / GRID - 128 + 32));
		return;
	}
	out.push_back((uint8_t)(0x80 | raw >> 8));
	out.push_back((uint8_t)(raw & 0xFF));
}

// 1 sign bit, 6 exponent bits (bias 32), the 17 high mantissa bits.
void append_float24(bytes& out, double value)
{
	float f = (float)value;
	uint32_t bits;
	std::memcpy(&bits, &f, sizeof bits);
	uint32_t sign = bits >> 31;
	int exponent = (int)((bits >> 23) & 0xFF) - 127;
	uint32_t mantissa = bits & 0x7FFFFF;
	mantissa = (mantissa + 0x20) >> 6;	// rounded to 17 bits
	if (mantissa == 0x20000) {
		mantissa = 0;
		exponent++;
	}
	uint32_t v = 0;
	if (f != 0 && exponent >= -32) {
		if (exponent > 31) {
			exponent = 31;
			mantissa = 0x1FFFF;
		}
		v = sign << 23 | (uint32_t)(exponent + 32) << 17 | mantissa;
	}
	out.push_back((uint8_t)(v >> 16));
	out.push_back((uint8_t)(v >> 8));
	out.push_back((uint8_t)v);
}

bool is_identity(const icon_matrix& m)
{
	return m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.tx == 0 && m.ty == 0;
}

void append_matrix(bytes& out, const icon_matrix& m)
{
	for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty})
		append_float24(out, v);
}

// ---- styles

bool is_grey(uint8_t r, uint8_t g, uint8_t b)
{
	return r == g && g == b;
}

bytes solid_style(const icon_style& s)
{
	bool grey = is_grey(s.red, s.green, s.blue);
	if (s.alpha == 255)
		return grey ? bytes{5, s.red} : bytes{3, s.red, s.green, s.blue};
	return grey ? bytes{4, s.red, s.alpha} : bytes{1, s.red, s.green, s.blue, s.alpha};
}

bytes gradient_style(const icon_style& s)
{
	std::vector<icon_stop> stops = s.stops;
	std::stable_sort(stops.begin(), stops.end(),
		[](const icon_stop& x, const icon_stop& y) { return x.offset < y.offset; });
	bool opaque = true, grey = true;
	for (const icon_stop& stop : stops) {
		opaque = opaque && stop.alpha == 255;
		grey = grey && is_grey(stop.red, stop.green, stop.blue);
	}
	bool matrix = !is_identity(s.matrix);
	uint8_t flags = (matrix ? 0x02 : 0) | (opaque ? 0x04 : 0) | (grey ? 0x10 : 0);
	bytes out{2, (uint8_t)s.kind, flags, (uint8_t)stops.size()};
	if (matrix)
		append_matrix(out, s.matrix);
	for (const icon_stop& stop : stops) {
		out.push_back((uint8_t)std::lround(std::clamp(stop.offset, 0.0, 1.0) * 255));
		out.push_back(stop.red);
		if (!grey) {
			out.push_back(stop.green);
			out.push_back(stop.blue);
		}
		if (!opaque)
			out.push_back(stop.alpha);
	}
	return out;
}


// ---- paths

// A point's six coordinates as raw grid values.
struct raw_point {
	long v[6];	// x, y, in-x, in-y, out-x, out-y

	bool is_corner() const
	{
		return v[2] == v[0] && v[3] == v[1] && v[4] == v[0] && v[5] == v[1];
	}
};

struct raw_path {
	std::vector<raw_point> points;
	bool closed;
};

bool quantize(const icon_path& path, raw_path* out)
{
	out->closed = path.closed;
	for (const icon_point& p : path.points) {
		raw_point r;
		const double values[6] = {p.x, p.y, p.in_x, p.in_y, p.out_x, p.out_y};
		for (int i = 0; i < 6; i++)
			if ((r.v[i] = raw_coordinate(values[i])) < 0)
				return false;
		out->points.push_back(r);
	}
	return true;
}

void make_corner_in(raw_point& p)
{
	p.v[2] = p.v[0];
	p.v[3] = p.v[1];
}

void make_corner_out(raw_point& p)
{
	p.v[4] = p.v[0];
	p.v[5] = p.v[1];
}

// A filled outline too long for one path becomes a fan of closed pieces,
// each from the first point over a run of the others and straight back:
// the straight chords between pieces are passed once each way, so their
// winding cancels and the pieces fill together exactly what the whole
// filled.
void split_filled(const raw_path& path, std::vector<raw_path>& out)
{
	const std::vector<raw_point>& p = path.points;
	size_t n = p.size(), start = 0;
	while (start + 1 < n) {
		size_t end = std::min(n - 1, start + (start == 0 ? MAX_POINTS - 1 : MAX_POINTS - 2));
		raw_path piece{{}, true};
		raw_point first = p[0];
		if (start > 0)
			make_corner_out(first);
		if (end < n - 1 || !path.closed)
			make_corner_in(first);
		piece.points.push_back(first);
		for (size_t i = start == 0 ? 1 : start; i <= end; i++)
			piece.points.push_back(p[i]);
		if (start > 0)
			make_corner_in(piece.points[1]);
		if (end < n - 1 || !path.closed)
			make_corner_out(piece.points.back());
		out.push_back(piece);
		start = end;
	}
}

// A stroked line too long for one path becomes open runs that meet end to
// end (a closed one ends back at its first point).
void split_stroked(const raw_path& path, std::vector<raw_path>& out)
{
	std::vector<raw_point> p = path.points;
	if (path.closed)
		p.push_back(p[0]);
	for (size_t start = 0; start + 1 < p.size(); start += MAX_POINTS - 1) {
		size_t end = std::min(p.size() - 1, start + MAX_POINTS - 1);
		raw_path piece{std::vector<raw_point>(p.begin() + start, p.begin() + end + 1), false};
		make_corner_in(piece.points.front());
		make_corner_out(piece.points.back());
		out.push_back(piece);
	}
}

size_t command_form_size(const raw_path& path)
{
	size_t size = (path.points.size() + 3) / 4;
	long x = ORIGIN, y = ORIGIN;
	for (const raw_point& p : path.points) {
		if (!p.is_corner())
			for (long v : p.v)
				size += coordinate_size(v);
		else if (p.v[1] == y)
			size += coordinate_size(p.v[0]);
		else if (p.v[0] == x)
			size += coordinate_size(p.v[1]);
		else
			size += coordinate_size(p.v[0]) + coordinate_size(p.v[1]);
		x = p.v[0];
		y = p.v[1];
	}
	return size;
}

void append_command_form(bytes& out, const raw_path& path)
{
	size_t commands_at = out.size();
	out.resize(out.size() + (path.points.size() + 3) / 4, 0);
	long x = ORIGIN, y = ORIGIN;
	for (size_t i = 0; i < path.points.size(); i++) {
		const raw_point& p = path.points[i];
		int command;
		if (!p.is_corner()) {
			command = 3;
			for (long v : p.v)
				append_coordinate(out, v);
		} else if (p.v[1] == y) {
			command = 0;
			append_coordinate(out, p.v[0]);
		} else if (p.v[0] == x) {
			command = 1;
			append_coordinate(out, p.v[1]);
		} else {
			command = 2;
			append_coordinate(out, p.v[0]);
			append_coordinate(out, p.v[1]);
		}
		out[commands_at + i / 4] |= (uint8_t)(command << (2 * (i % 4)));
		x = p.v[0];
		y = p.v[1];
	}
}

bytes path_bytes(const raw_path& path)
{
	bool polygon = true;
	size_t polygon_size = 0, curves_size = 0;
	for (const raw_point& p : path.points) {
		polygon = polygon && p.is_corner();
		polygon_size += coordinate_size(p.v[0]) + coordinate_size(p.v[1]);
		for (long v : p.v)
			curves_size += coordinate_size(v);
	}
	size_t commands_size = command_form_size(path);
	uint8_t closed = path.closed ? 0x02 : 0;
	bytes out;
	if (commands_size < (polygon ? polygon_size : curves_size)) {
		out = {(uint8_t)(closed | 0x04), (uint8_t)path.points.size()};
		append_command_form(out, path);
		return out;
	}
	out = {(uint8_t)(closed | (polygon ? 0x08 : 0)), (uint8_t)path.points.size()};
	for (const raw_point& p : path.points)
		for (int i = 0; i < (polygon ? 2 : 6); i++)
			append_coordinate(out, p.v[i]);
	return out;
}

// ---- the icon

// Items stored once each, in the order first used.
struct item_table {
	std::vector<bytes> items;
	std::map<bytes, size_t> index;

	size_t add(const bytes& item)
	{
		auto found = index.find(item);
		if (found != index.end())
			return found->second;
		index.emplace(item, items.size());
		items.push_back(item);
		return items.size() - 1;
	}
};

bool shape_paths(const icon_shape& shape, std::vector<raw_path>& out)
{
	for (const icon_path& path : shape.paths) {
		raw_path raw;
		if (!quantize(path, &raw))
			return false;
		// A filled path of one corner covers nothing (of one curve point
		// it is a loop).
		if (raw.points.empty() || (!shape.stroked && raw.points.size() == 1
			&& raw.points[0].is_corner()))
			continue;
		if (raw.points.size() <= MAX_POINTS)
			out.push_back(raw);
		else if (shape.stroked)
			split_stroked(raw, out);
		else
			split_filled(raw, out);
	}
	return true;
}

// Sums of products leave 1 as 0.9999999999: such a matrix is the whole
// number it stands for, the identity or a translation more often than not.
icon_matrix snapped(const icon_matrix& m)
{
	icon_matrix s = m;
	for (double* v : {&s.a, &s.b, &s.c, &s.d, &s.tx, &s.ty})
		if (std::fabs(*v - std::round(*v)) < 1e-9)
			*v = std::round(*v) + 0.0;
	return s;
}

bytes shape_bytes(const icon_shape& shape, size_t style, const std::vector<size_t>& paths)
{
	const icon_matrix m = snapped(shape.matrix);
	long tx = raw_coordinate(m.tx), ty = raw_coordinate(m.ty);
	bool translation = m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && tx >= 0 && ty >= 0;
	uint8_t flags = is_identity(m) ? 0 : translation ? 0x20 : 0x02;
	if (shape.stroked)
		flags |= 0x10;
	bytes out{10, (uint8_t)style, (uint8_t)paths.size()};
	for (size_t path : paths)
		out.push_back((uint8_t)path);
	out.push_back(flags);
	if (flags & 0x02) {
		append_matrix(out, m);
	} else if (flags & 0x20) {
		append_coordinate(out, tx);
		append_coordinate(out, ty);
	}
	if (shape.stroked) {
		const icon_stroke& s = shape.stroke;
		out.insert(out.end(), {1, 23, (uint8_t)(std::clamp(s.width, 1, 127) + 128),
			(uint8_t)(s.join | s.cap << 4), (uint8_t)std::clamp(s.miter_limit, 1, 255)});
	}
	return out;
}

void append_table(bytes& out, const item_table& table)
{
	out.push_back((uint8_t)table.items.size());
	for (const bytes& item : table.items)
		out.insert(out.end(), item.begin(), item.end());
}

}  // namespace

bool style_alpha_is(const icon_style& s, uint8_t alpha)
{
	if (!s.gradient)
		return s.alpha == alpha;
	for (const icon_stop& stop : s.stops)
		if (stop.alpha != alpha)
			return false;
	return true;
}

bool encode_vector_icon(const std::vector<icon_shape>& shapes, std::vector<uint8_t>* out,
	std::string* why, size_t* at_shape)
{
	item_table styles, paths;
	std::vector<bytes> shape_items;
	for (size_t i = 0; i < shapes.size(); i++) {
		const icon_shape& shape = shapes[i];
		*at_shape = i;
		std::vector<raw_path> raw;
		if (!shape_paths(shape, raw)) {
			*why = "a coordinate out of the icon's range";
			return false;
		}
		if (raw.empty() || style_alpha_is(shape.style, 0))
			continue;
		if (shape.style.gradient && shape.style.stops.size() > MAX_COUNT) {
			*why = "more than 255 gradient stops";
			return false;
		}
		size_t style = styles.add(shape.style.gradient ? gradient_style(shape.style)
			: solid_style(shape.style));
		// A path a shape holds twice fills and strokes what it does once.
		std::vector<size_t> indexes;
		for (size_t i = 0; i < raw.size() && indexes.size() <= MAX_COUNT; i++) {
			size_t path = paths.add(path_bytes(raw[i]));
			if (std::find(indexes.begin(), indexes.end(), path) == indexes.end())
				indexes.push_back(path);
		}
		if (indexes.size() > MAX_COUNT) {
			*why = "more than 255 paths in one shape";
			return false;
		}
		if (styles.items.size() > MAX_COUNT || paths.items.size() > MAX_COUNT
			|| shape_items.size() == MAX_COUNT) {
			*why = styles.items.size() > MAX_COUNT ? "more than 255 styles"
				: paths.items.size() > MAX_COUNT ? "more than 255 paths" : "more than 255 shapes";
			return false;
		}
		shape_items.push_back(shape_bytes(shape, style, indexes));
	}
	*out = {'n', 'c', 'i', 'f'};
	append_table(*out, styles);
	append_table(*out, paths);
	out->push_back((uint8_t)shape_items.size());
	for (const bytes& item : shape_items)
		out->insert(out->end(), item.begin(), item.end());
	return true;
}

}  // namespace quor::images
