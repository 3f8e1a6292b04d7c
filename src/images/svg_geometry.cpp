// Numbers, transforms and path data in SVG's grammar, turned into cubic
// curves: quadratic curves exactly, arcs in pieces of at most a quarter
// turn.
#include "images/svg_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quor::images {

namespace {

// Reads numbers, lengths, transform lists and path data from attribute text, and turns shapes into
// cubic outlines that can be moved and measured. The readers work alike: a pointer moves through
// the text, scan_number takes a number, skip_separator the gap after it, and false stops the
// caller at a fault. parse_path_data hands its text to a path_reader, which carries the current
// point, the subpath's start and the last control from command to command. Outlines hold one first
// point and then three points per segment, a layout that append_arc, the shape builders and
// path_bounds rely on.
constexpr double PI = 3.14159265358979323846;
// The control distance of a quarter circle of radius 1 as a cubic curve.
constexpr double KAPPA = 0.5522847498307936;

bool is_space(char c)
{
	return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool is_digit(char c)
{
	return c >= '0' && c <= '9';
}

void skip_spaces(const char*& p, const char* end)
{
	while (p < end && is_space(*p))
		p++;
}

const char* skip_digits(const char* p, const char* end)
{
	while (p < end && is_digit(*p))
		p++;
	return p;
}

}  // namespace

// Works on a copy of p, so that p and *value change on success alone. The sign is taken by hand
// because std::from_chars accepts no leading plus.
bool scan_number(const char*& p, const char* end, double* value)
{
	const char* q = p;
	bool negative = false;
	if (q < end && (*q == '+' || *q == '-'))
		negative = *q++ == '-';
	const char* digits = q;
	q = skip_digits(q, end);
	bool whole = q > digits;
	if (q < end && *q == '.') {
		const char* fraction = q + 1;
		const char* after = skip_digits(fraction, end);
		// Digits may be missing on one side of the point but not on both: "5." and ".5" are
		// numbers, "." is not.
		if (after == fraction && !whole)
			return false;
		whole = true;
		q = after;
	}
	if (!whole)
		return false;
	if (q < end && (*q == 'e' || *q == 'E')) {
		const char* e = q + 1;
		if (e < end && (*e == '+' || *e == '-'))
			e++;
		// Digits must follow the e before it counts as an exponent: "2e3" is 2000, while "2em"
		// ends after the 2 and leaves "em" for parse_length.
		const char* after = skip_digits(e, end);
		if (after > e)	// else the e starts a unit such as em
			q = after;
	}
	double v = 0;
	auto [ptr, error] = std::from_chars(digits, q, v);
	if (error == std::errc::result_out_of_range) {
		// Too small to tell from zero is zero; too large is refused.
		const char* e = std::find_if(digits, q, [](char c) { return c == 'e' || c == 'E'; });
		// "1e-400" becomes 0 and "1e400" is refused. Without an exponent e equals q, and the first
		// test then keeps e[1] from being read.
		if (e + 1 >= q || e[1] != '-')
			return false;
		v = 0;
	} else if (error != std::errc() || ptr != q) {
		return false;
	}
	*value = negative ? -v : v;
	p = q;
	return true;
}

// One comma at most is taken, so in "1,,2" the second comma is left for scan_number to fail on.
void skip_separator(const char*& p, const char* end)
{
	skip_spaces(p, end);
	if (p < end && *p == ',') {
		p++;
		skip_spaces(p, end);
	}
}

// Trailing text such as the px of "12px" gives false, though *value has been written by then.
bool parse_number(const std::string& text, double* value)
{
	const char* p = text.data();
	const char* end = p + text.size();
	skip_spaces(p, end);
	if (!scan_number(p, end, value))
		return false;
	skip_spaces(p, end);
	return p == end;
}

bool parse_length(const std::string& text, double percent_of, double* value)
{
	// User units per unit at 96 to the inch: "72pt", "25.4mm" and "1in" are 96 each. The em and ex
	// are fixed sizes, whatever the font.
	static const struct {
		const char* unit;
		double size;
	} units[] = {
		{"", 1}, {"px", 1}, {"pt", 96.0 / 72}, {"pc", 16}, {"mm", 96 / 25.4},
		{"cm", 96 / 2.54}, {"in", 96}, {"em", 16}, {"ex", 8},
	};
	const char* p = text.data();
	const char* end = p + text.size();
	skip_spaces(p, end);
	double number;
	if (!scan_number(p, end, &number))
		return false;
	// The unit must touch its number. In "10 px" the name comes out empty, the p stands where the
	// end should be, and the length is refused.
	const char* unit = p;
	while (p < end && !is_space(*p))
		p++;
	std::string name(unit, p);
	skip_spaces(p, end);
	if (p != end)
		return false;
	if (name == "%") {
		*value = number * percent_of / 100;
		return true;
	}
	for (const auto& u : units)
		if (name == u.unit) {
			*value = number * u.size;
			return true;
		}
	return false;
}

// Numbers are appended as they are read, so those before a fault stay in values when the result is
// false. A trailing comma is accepted.
bool parse_number_list(const std::string& text, std::vector<double>* values)
{
	const char* p = text.data();
	const char* end = p + text.size();
	skip_spaces(p, end);
	while (p < end) {
		double v;
		if (!scan_number(p, end, &v))
			return false;
		values->push_back(v);
		skip_separator(p, end);
	}
	return true;
}

// ---- matrices

icon_matrix multiply(const icon_matrix& o, const icon_matrix& i)
{
	// The inner matrix acts first. With translation(10, 0) outside scaling(2, 2) the point (1, 1)
	// goes to (12, 2); the other way round it goes to (22, 2).
	icon_matrix m;
	m.a = o.a * i.a + o.c * i.b;
	m.b = o.b * i.a + o.d * i.b;
	m.c = o.a * i.c + o.c * i.d;
	m.d = o.b * i.c + o.d * i.d;
	m.tx = o.a * i.tx + o.c * i.ty + o.tx;
	m.ty = o.b * i.tx + o.d * i.ty + o.ty;
	return m;
}

svg_point apply(const icon_matrix& m, svg_point p)
{
	return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty};
}

bool invert(const icon_matrix& m, icon_matrix* r)
{
	double det = m.a * m.d - m.b * m.c;
	// A matrix that flattens the plane has no inverse. The limit is absolute, so a uniform scaling
	// by 1e-7, with a determinant of 1e-14, is refused too.
	if (!std::isfinite(det) || std::fabs(det) < 1e-12)
		return false;
	// The inverse must not be written over m itself, since m.a is still read after r->a is set.
	// The offsets come last because they use the inverted factors.
	r->a = m.d / det;
	r->b = -m.b / det;
	r->c = -m.c / det;
	r->d = m.a / det;
	r->tx = -(r->a * m.tx + r->c * m.ty);
	r->ty = -(r->b * m.tx + r->d * m.ty);
	return true;
}

icon_matrix translation(double x, double y)
{
	// Sets the offsets alone and leaves the rest to icon_matrix's defaults, which have to be the
	// identity for this to be a pure shift.
	icon_matrix m;
	m.tx = x;
	m.ty = y;
	return m;
}

icon_matrix scaling(double x, double y)
{
	icon_matrix m;
	m.a = x;
	m.d = y;
	return m;
}

namespace {

// A positive angle turns the x axis towards the y axis: 90 degrees takes (1, 0) to (0, 1).
icon_matrix rotation(double degrees)
{
	double r = degrees * PI / 180;
	icon_matrix m;
	m.a = std::cos(r);
	m.b = std::sin(r);
	m.c = -m.b;
	m.d = m.a;
	return m;
}

// One transform function from its name and arguments; false when the
// count of arguments does not suit it.
bool transform_function(const std::string& name, const std::vector<double>& v, icon_matrix* m)
{
	// Each branch checks the count before it indexes v, so a name with the wrong number of
	// arguments ends in the same false as an unknown name.
	size_t n = v.size();
	if (name == "matrix" && n == 6) {
		*m = icon_matrix{v[0], v[1], v[2], v[3], v[4], v[5]};
	} else if (name == "translate" && (n == 1 || n == 2)) {
		*m = translation(v[0], n == 2 ? v[1] : 0);
	} else if (name == "scale" && (n == 1 || n == 2)) {
		*m = scaling(v[0], n == 2 ? v[1] : v[0]);
	} else if (name == "rotate" && (n == 1 || n == 3)) {
		*m = rotation(v[0]);
		// Moves the centre to the origin, turns, and moves it back: rotate(90 10 0) leaves (10, 0)
		// in place and takes (11, 0) to (10, 1).
		if (n == 3)
			*m = multiply(translation(v[1], v[2]), multiply(*m, translation(-v[1], -v[2])));
	} else if (name == "skewX" && n == 1) {
		*m = icon_matrix();
		m->c = std::tan(v[0] * PI / 180);
	} else if (name == "skewY" && n == 1) {
		*m = icon_matrix();
		m->b = std::tan(v[0] * PI / 180);
	} else {
		return false;
	}
	return true;
}

}  // namespace

// Functions are multiplied from left to right, so the last one written acts first on a point:
// "translate(10) scale(2)" takes x = 1 to 12. Empty text gives the identity and true.
bool parse_transform(const std::string& text, icon_matrix* m)
{
	*m = icon_matrix();
	const char* p = text.data();
	const char* end = p + text.size();
	skip_spaces(p, end);
	while (p < end) {
		const char* name = p;
		while (p < end && std::isalpha((unsigned char)*p))
			p++;
		std::string function(name, p);
		skip_spaces(p, end);
		if (p == end || *p != '(')
			return false;
		p++;
		std::vector<double> args;
		skip_spaces(p, end);
		while (p < end && *p != ')') {
			double v;
			if (!scan_number(p, end, &v))
				return false;
			args.push_back(v);
			skip_separator(p, end);
		}
		// The arguments ran to the end of the text without a closing bracket.
		if (p == end)
			return false;
		p++;
		icon_matrix f;
		if (!transform_function(function, args, &f))
			return false;
		*m = multiply(*m, f);
		skip_separator(p, end);
	}
	return true;
}

// ---- paths

void append_arc(svg_subpath& sub, svg_point from, double rx, double ry, double angle,
	bool large, bool sweep, svg_point to)
{
	// Appends controls and ends but not from, so sub must already end at from. An arc between
	// equal points adds nothing.
	if (from.x == to.x && from.y == to.y)
		return;
	rx = std::fabs(rx);
	ry = std::fabs(ry);
	if (rx == 0 || ry == 0) {
		sub.points.insert(sub.points.end(), {from, to, to});
		return;
	}
	double phi = angle * PI / 180, cos_phi = std::cos(phi), sin_phi = std::sin(phi);
	// The centre, as SVG's implementation notes give it from the end points.
	double dx = (from.x - to.x) / 2, dy = (from.y - to.y) / 2;
	// Half the way between the end points, turned into the ellipse's own axes. Seen from their
	// midpoint, from is (x1, y1) and to is (-x1, -y1).
	double x1 = cos_phi * dx + sin_phi * dy, y1 = -sin_phi * dx + cos_phi * dy;
	double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
	// Radii too short to reach both ends grow by the same factor until they just do. From (0, 0)
	// to (10, 0) with radii of 3, lambda is 25/9 and both become 5.
	if (lambda > 1) {
		rx *= std::sqrt(lambda);
		ry *= std::sqrt(lambda);
	}
	double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
	double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
	// After such growth num is about zero and rounding can take it below, which the square root
	// would turn into NaN.
	double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
	// Two ellipses of these radii pass through both points; the flags together choose the centre's
	// side.
	if (large == sweep)
		k = -k;
	double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
	double cx = cos_phi * cx1 - sin_phi * cy1 + (from.x + to.x) / 2;
	double cy = sin_phi * cx1 + cos_phi * cy1 + (from.y + to.y) / 2;
	double start = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
	double stop = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx);
	double sweep_angle = stop - start;
	// The difference of two atan2 results may run the wrong way round. From 170 to -170 degrees it
	// is -340, and a positive sweep makes it 20.
	if (sweep && sweep_angle < 0)
		sweep_angle += 2 * PI;
	else if (!sweep && sweep_angle > 0)
		sweep_angle -= 2 * PI;
	// Numbers that overflowed end as a straight line here, before the cast to int below, which is
	// undefined for NaN.
	if (!std::isfinite(sweep_angle)) {
		sub.points.insert(sub.points.end(), {from, to, to});
		return;
	}
	// The small subtraction keeps a quarter turn that rounding made slightly longer from being cut
	// in two.
	int pieces = std::max(1, (int)std::ceil(std::fabs(sweep_angle) / (PI / 2) - 1e-9));
	// For a quarter turn t equals KAPPA. A negative step gives a negative t, so the same control
	// formulas serve both directions.
	double step = sweep_angle / pieces, t = 4.0 / 3 * std::tan(step / 4);
	icon_matrix ellipse{rx * cos_phi, rx * sin_phi, -ry * sin_phi, ry * cos_phi, cx, cy};
	for (int i = 0; i < pieces; i++) {
		double a0 = start + i * step, a1 = a0 + step;
		svg_point c1{std::cos(a0) - t * std::sin(a0), std::sin(a0) + t * std::cos(a0)};
		svg_point c2{std::cos(a1) + t * std::sin(a1), std::sin(a1) - t * std::cos(a1)};
		// The last piece ends on to itself rather than on a computed point, so the next segment
		// joins without a gap.
		svg_point end = i == pieces - 1 ? to : apply(ellipse, {std::cos(a1), std::sin(a1)});
		sub.points.insert(sub.points.end(), {apply(ellipse, c1), apply(ellipse, c2), end});
	}
}

namespace {

struct path_reader {
	const char* p;
	const char* end;
	svg_path* path;
	svg_point current{0, 0}, start{0, 0};
	svg_point last_control{0, 0};	// of the last segment, for S and T
	char last_command = 0;

	// Drawing after a Z without a new M opens another subpath at the current point: in "M0 0 L4 0
	// Z L5 5" the second one begins at (0, 0).
	svg_subpath& subpath()
	{
		if (path->empty() || path->back().closed) {
			path->push_back(svg_subpath());
			path->back().points.push_back(current);
		}
		return path->back();
	}

	bool numbers(int count, double* v)
	{
		for (int i = 0; i < count; i++) {
			skip_separator(p, end);
			if (!scan_number(p, end, &v[i]))
				return false;
		}
		return true;
	}

	// A flag is one character and needs no separator after it: "0110" reads as the flags 0 and 1
	// followed by the number 10.
	bool flag(bool* v)
	{
		skip_separator(p, end);
		if (p == end || (*p != '0' && *p != '1'))
			return false;
		*v = *p++ == '1';
		return true;
	}

	svg_point point(double x, double y, bool relative) const
	{
		return relative ? svg_point{current.x + x, current.y + y} : svg_point{x, y};
	}

	// Sets last_control to the second control; line and quadratic overwrite it, so they must do
	// that after this call.
	void cubic(svg_point c1, svg_point c2, svg_point to)
	{
		subpath().points.insert(subpath().points.end(), {c1, c2, to});
		last_control = c2;
		current = to;
	}

	void line(svg_point to)
	{
		cubic(current, to, to);
		last_control = to;
	}

	// Each cubic control lies two thirds of the way from an end to q. From (0, 0) over (3, 3) to
	// (6, 0) they are (2, 2) and (4, 2).
	void quadratic(svg_point q, svg_point to)
	{
		svg_point from = current;
		cubic({from.x + 2.0 / 3 * (q.x - from.x), from.y + 2.0 / 3 * (q.y - from.y)},
			{to.x + 2.0 / 3 * (q.x - to.x), to.y + 2.0 / 3 * (q.y - to.y)}, to);
		// T mirrors the quadratic control, not the cubic one that cubic() has just stored.
		last_control = q;
	}

	// The first control of S or T: the last one mirrored when the last
	// segment was of the same family, else the current point.
	svg_point reflected(const char* family) const
	{
		// The zero test is needed because strchr would find a string's terminating zero. With the
		// current point at (10, 0), a last control of (8, 5) mirrors to (12, -5).
		if (last_command != 0 && std::strchr(family, last_command) != nullptr)
			return {2 * current.x - last_control.x, 2 * current.y - last_control.y};
		return current;
	}

	// Reads a command's numbers before it draws, so a segment cut short by a fault leaves nothing
	// behind.
	bool segment(char command)
	{
		bool relative = command >= 'a';
		char upper = (char)(relative ? command - 32 : command);
		double v[7];
		switch (upper) {
		case 'M':
			if (!numbers(2, v))
				return false;
			current = start = point(v[0], v[1], relative);
			path->push_back(svg_subpath());
			path->back().points.push_back(current);
			return true;
		case 'L':
			if (!numbers(2, v))
				return false;
			line(point(v[0], v[1], relative));
			return true;
		case 'H':
			if (!numbers(1, v))
				return false;
			line({relative ? current.x + v[0] : v[0], current.y});
			return true;
		case 'V':
			if (!numbers(1, v))
				return false;
			line({current.x, relative ? current.y + v[0] : v[0]});
			return true;
		case 'C':
			if (!numbers(6, v))
				return false;
			cubic(point(v[0], v[1], relative), point(v[2], v[3], relative),
				point(v[4], v[5], relative));
			return true;
		case 'S': {
			if (!numbers(4, v))
				return false;
			svg_point c1 = reflected("CcSs");
			cubic(c1, point(v[0], v[1], relative), point(v[2], v[3], relative));
			return true;
		}
		case 'Q':
			if (!numbers(4, v))
				return false;
			quadratic(point(v[0], v[1], relative), point(v[2], v[3], relative));
			return true;
		case 'T': {
			if (!numbers(2, v))
				return false;
			svg_point q = reflected("QqTt");
			quadratic(q, point(v[0], v[1], relative));
			return true;
		}
		case 'A': {
			bool large, sweep;
			// The order of the operands is the order of the text: radii and angle, two flags, then
			// the end point into v[3] and v[4].
			if (!numbers(3, v) || !flag(&large) || !flag(&sweep) || !numbers(2, v + 3))
				return false;
			svg_point to = point(v[3], v[4], relative);
			append_arc(subpath(), current, v[0], v[1], v[2], large, sweep, to);
			current = last_control = to;
			return true;
		}
		case 'Z':
			if (!path->empty() && !path->back().closed)
				path->back().closed = true;
			// The pen returns to the start of the subpath, from which a following relative command
			// counts. No closing line is added to the points.
			current = last_control = start;
			return true;
		}
		return false;
	}

	bool read()
	{
		char command = 0;
		skip_spaces(p, end);
		while (p < end) {
			if (std::isalpha((unsigned char)*p)) {
				// The letter stays in force until the next one, so "L1 1 2 2" draws two lines.
				command = *p++;
			} else if (command == 0 || command == 'Z' || command == 'z') {
				return false;	// numbers without a command to take them
			} else if (command == 'M' || command == 'm') {
				// Further pairs after a move are lines: "M0 0 5 5" draws from (0, 0) to (5, 5).
				command = command == 'M' ? 'L' : 'l';
			}
			if (path->empty() && command != 'M' && command != 'm')
				return false;
			if (!segment(command))
				return false;
			// Set after segment(), which needs the command before this one for S and T.
			last_command = command;
			skip_separator(p, end);
		}
		return true;
	}
};

}  // namespace

bool parse_path_data(const std::string& text, svg_path* path)
{
	path_reader reader{text.data(), text.data() + text.size(), path};
	return reader.read();
}

svg_path ellipse_path(double cx, double cy, double rx, double ry)
{
	double kx = rx * KAPPA, ky = ry * KAPPA;
	svg_subpath s;
	s.closed = true;
	// Four quarter curves from the rightmost point, first towards larger y, ending where they
	// began.
	s.points = {
		{cx + rx, cy},
		{cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry},
		{cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy},
		{cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry},
		{cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy},
	};
	return {s};
}

svg_path rect_path(double x, double y, double w, double h, double rx, double ry)
{
	svg_subpath s;
	s.closed = true;
	// Starts from the last point, so the outline needs its first point before this is called.
	auto line = [&s](double px, double py) {
		svg_point from = s.points.back();
		s.points.insert(s.points.end(), {from, {px, py}, {px, py}});
	};
	// Corners take at most half a side: a width of 10 cuts an rx of 8 to 5, and the straight part
	// between them has no length.
	rx = std::min(rx, w / 2);
	ry = std::min(ry, h / 2);
	if (rx <= 0 || ry <= 0) {
		s.points.push_back({x, y});
		line(x + w, y);
		line(x + w, y + h);
		line(x, y + h);
		line(x, y);
		return {s};
	}
	double kx = rx * KAPPA, ky = ry * KAPPA;
	s.points.push_back({x + rx, y});
	line(x + w - rx, y);
	s.points.insert(s.points.end(), {{x + w - rx + kx, y}, {x + w, y + ry - ky}, {x + w, y + ry}});
	line(x + w, y + h - ry);
	s.points.insert(s.points.end(), {{x + w, y + h - ry + ky}, {x + w - rx + kx, y + h},
		{x + w - rx, y + h}});
	line(x + rx, y + h);
	s.points.insert(s.points.end(), {{x + rx - kx, y + h}, {x, y + h - ry + ky}, {x, y + h - ry}});
	line(x, y + ry);
	s.points.insert(s.points.end(), {{x, y + ry - ky}, {x + rx - kx, y}, {x + rx, y}});
	return {s};
}

void transform_path(svg_path& path, const icon_matrix& m)
{
	// Moving the controls along with the ends moves the whole curve, as an affine map of a Bézier
	// curve is the curve of the mapped points.
	for (svg_subpath& sub : path)
		for (svg_point& p : sub.points)
			p = apply(m, p);
}

namespace {

// Where a cubic's coordinate reaches its extremes between its ends.
void widen_by_cubic(double p0, double p1, double p2, double p3, double& low, double& high)
{
	// A third of the derivative is at² + bt + c. For 0, 1, 1, 0 these are 0, -2 and 1, so the root
	// is t = 0.5 and the value 0.75, below the controls' 1.
	double a = -p0 + 3 * p1 - 3 * p2 + p3, b = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
	double roots[2];
	int n = 0;
	// With a near zero the quadratic formula would divide by it, so the equation is solved as a
	// linear one.
	if (std::fabs(a) < 1e-12) {
		if (std::fabs(b) > 1e-12)
			roots[n++] = -c / b;
	} else {
		double disc = b * b - 4 * a * c;
		if (disc >= 0) {
			roots[n++] = (-b + std::sqrt(disc)) / (2 * a);
			roots[n++] = (-b - std::sqrt(disc)) / (2 * a);
		}
	}
	for (int i = 0; i < n; i++) {
		double t = roots[i];
		// The ends are already in the box, put there by path_bounds.
		if (t <= 0 || t >= 1)
			continue;
		double u = 1 - t;
		double v = u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
		low = std::min(low, v);
		high = std::max(high, v);
	}
}

}  // namespace

// The box is least x, least y, greatest x, greatest y, and stays unwritten when the result is
// false. Steps of three visit the points on the curve; controls may lie outside it and count only
// through widen_by_cubic.
bool path_bounds(const svg_path& path, double box[4])
{
	bool any = false;
	for (const svg_subpath& sub : path) {
		const std::vector<svg_point>& p = sub.points;
		for (size_t i = 0; i < p.size(); i += 3) {
			if (!any) {
				box[0] = box[2] = p[i].x;
				box[1] = box[3] = p[i].y;
				any = true;
			}
			box[0] = std::min(box[0], p[i].x);
			box[2] = std::max(box[2], p[i].x);
			box[1] = std::min(box[1], p[i].y);
			box[3] = std::max(box[3], p[i].y);
			if (i + 3 < p.size()) {
				widen_by_cubic(p[i].x, p[i + 1].x, p[i + 2].x, p[i + 3].x, box[0], box[2]);
				widen_by_cubic(p[i].y, p[i + 1].y, p[i + 2].y, p[i + 3].y, box[1], box[3]);
			}
		}
	}
	return any;
}

}  // namespace quor::images
