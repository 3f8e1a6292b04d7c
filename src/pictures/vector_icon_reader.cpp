// Reads a vector icon's bytes into styles, paths and shapes. Every count is
// checked against the bytes left and every index against its list, so that
// the drawing and the SVG writer can take the icon as it stands.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "pictures/icon_numbers.h"
#include "pictures/vector_icon.h"

namespace quor::pictures {

namespace {

// Parses the icon front to back with one cursor: styles, paths, then shapes, each list led by a
// count byte. The order matters, as shapes check their style and path numbers against the lists
// already read. Reads return no error of their own; short_of_data is asked afterwards, loops stop
// on it, and complaints about unknown values first make sure the data did not simply run out. A
// failure leaves the icon empty. The drawing side then uses the detail-level test and the combined
// transform.
enum : uint8_t {
	style_solid = 1, style_gradient = 2, style_solid_opaque = 3, style_grey = 4, style_grey_opaque = 5
};
enum : uint8_t {
	gradient_has_matrix = 0x02, gradient_no_alpha = 0x04, gradient_16_bit = 0x08, gradient_greys = 0x10
};
enum : uint8_t { path_closed = 0x02, path_commands = 0x04, path_no_curves = 0x08 };
enum : uint8_t {
	shape_has_matrix = 0x02, shape_hinting = 0x04, shape_detail_levels = 0x08,
	shape_transformers = 0x10, shape_translation = 0x20
};
constexpr uint8_t shape_kind_path_source = 10;
// A quarter of 255, so a scale byte covers 0 to 4: 51 is 0.8 and 255 is 4.
constexpr double detail_scale_unit = 63.75;

// Passed by reference through the readers, so that they advance one cursor and leave one reason.
struct reader_t {
	icon_cursor_t in;
	std::string* why;

	// The result is false in every case, so a reader can fail and return in one statement. why may
	// be null.
	bool fail(const std::string& reason)
	{
		if (why)
			*why = reason;
		return false;
	}
	bool ended_inside(const char* what, size_t index)
	{
		return fail("its data ends inside " + std::string(what) + " " + std::to_string(index));
	}
};

// The flags set how many bytes a colour takes: grey 1, grey with alpha 2, RGB 3, RGB with alpha 4.
// A wrong count would shift everything read after it.
rgba_t read_stop_colour(reader_t& r, uint8_t flags)
{
	rgba_t c;
	if (flags & gradient_greys) {
		c.r = c.g = c.b = r.in.u8();
	} else {
		c.r = r.in.u8();
		c.g = r.in.u8();
		c.b = r.in.u8();
	}
	c.a = (flags & gradient_no_alpha) ? 255 : r.in.u8();
	return c;
}

bool read_gradient(reader_t& r, size_t index, style_t* style)
{
	// Initialised left to right, so the bytes are taken in this order.
	uint8_t kind = r.in.u8(), flags = r.in.u8(), count = r.in.u8();
	if (kind > (uint8_t)gradient_kind::sqrt_xy && !r.in.short_of_data())
		return r.fail("style " + std::to_string(index) + " is a gradient of unknown kind "
			+ std::to_string(kind));
	if (flags & gradient_16_bit)
		return r.fail("style " + std::to_string(index) + " has 16-bit colours");
	style->is_gradient = true;
	style->kind = (gradient_kind)kind;
	style->has_matrix = flags & gradient_has_matrix;
	if (style->has_matrix)
		style->matrix = r.in.matrix();
	for (int i = 0; i < count && !r.in.short_of_data(); i++) {
		stop_t stop;
		stop.offset = r.in.u8() / 255.0;
		stop.colour = read_stop_colour(r, flags);
		style->stops.push_back(stop);
	}
	// Two stops at one offset make a hard edge; an unstable sort could swap its two sides.
	std::stable_sort(style->stops.begin(), style->stops.end(),
		[](const stop_t& a, const stop_t& b) { return a.offset < b.offset; });
	return true;
}

bool read_style(reader_t& r, size_t index, style_t* style)
{
	uint8_t tag = r.in.u8();
	rgba_t& c = style->colour;
	switch (tag) {
	case style_solid:
	case style_solid_opaque:
		c.r = r.in.u8();
		c.g = r.in.u8();
		c.b = r.in.u8();
		c.a = tag == style_solid ? r.in.u8() : 255;
		break;
	case style_grey:
	case style_grey_opaque:
		c.r = c.g = c.b = r.in.u8();
		c.a = tag == style_grey ? r.in.u8() : 255;
		break;
	case style_gradient:
		if (!read_gradient(r, index, style))
			return false;
		break;
	default:
		// When the data ran out, the tag means nothing; the return below reports the short data
		// instead.
		if (!r.in.short_of_data())
			return r.fail("style " + std::to_string(index) + " is of unknown kind " + std::to_string(tag));
	}
	return !r.in.short_of_data() || r.ended_inside("style", index);
}

vertex_t line_vertex(point_t p)
{
	return vertex_t{p, p, p};
}

vertex_t curve_vertex(icon_cursor_t& in)
{
	vertex_t v;
	v.point = in.point();
	v.in = in.point();
	v.out = in.point();
	return v;
}

// The commands are two bits each, four to a byte, and all come before the coordinates. Five points
// need (5 + 3) / 4 = 2 command bytes.
void read_command_points(icon_cursor_t& in, size_t count, path_t* path)
{
	std::vector<uint8_t> commands((count + 3) / 4);
	for (uint8_t& byte : commands)
		byte = in.u8();
	// The last point reached, starting at 0, 0. Commands 0 and 1 store one coordinate and take the
	// other from here, so a curve must update it too.
	point_t at;
	for (size_t i = 0; i < count && !in.short_of_data(); i++) {
		// The lowest bits come first: the byte 0xE4 gives commands 0, 1, 2, 3.
		switch (commands[i / 4] >> (2 * (i % 4)) & 3) {
		case 0: at.x = in.coordinate(); path->vertices.push_back(line_vertex(at)); break;
		case 1: at.y = in.coordinate(); path->vertices.push_back(line_vertex(at)); break;
		case 2: at = in.point(); path->vertices.push_back(line_vertex(at)); break;
		default: path->vertices.push_back(curve_vertex(in)); at = path->vertices.back().point; break;
		}
	}
}

bool read_path(reader_t& r, size_t index, path_t* path)
{
	uint8_t flags = r.in.u8(), count = r.in.u8();
	path->closed = flags & path_closed;
	// With command bits the no-curves flag is not looked at, as each command says whether its
	// point is a curve.
	if (flags & path_commands) {
		read_command_points(r.in, count, path);
	} else {
		for (size_t i = 0; i < count && !r.in.short_of_data(); i++)
			path->vertices.push_back((flags & path_no_curves) ? line_vertex(r.in.point())
				: curve_vertex(r.in));
	}
	return !r.in.short_of_data() || r.ended_inside("path", index);
}

bool read_transformer(reader_t& r, const std::string& where, transformer_t* t)
{
	uint8_t tag = r.in.u8();
	// The enum is based on uint8_t, so it can hold any byte; an unknown one matches no case and is
	// dealt with after the switch.
	t->kind = (transformer_kind)tag;
	switch (t->kind) {
	case transformer_kind::affine:
		t->matrix = r.in.matrix();
		return true;
	case transformer_kind::contour:
		// Stored with 128 added, so that the byte can tell negative widths: 130 is 2 and 100 is
		// -28.
		t->width = (double)r.in.u8() - 128;
		t->join = r.in.u8();
		t->miter_limit = r.in.u8();
		return true;
	case transformer_kind::perspective:
		// The nine numbers are not kept, but must be read to bring the cursor to the next
		// transformer.
		for (int i = 0; i < 9; i++)
			r.in.float24();
		return true;
	case transformer_kind::stroke: {
		t->width = (double)r.in.u8() - 128;
		uint8_t options = r.in.u8();
		// One byte holds both: 0x12 is join 2, round, and cap 1, square.
		t->join = options & 0x0F;
		t->cap = options >> 4;
		t->miter_limit = r.in.u8();
		return true;
	}
	}
	// Short data counts as success here; read_shape checks for it at its end and names the shape.
	return r.in.short_of_data()
		|| r.fail(where + " has a transformer of unknown kind " + std::to_string(tag));
}

bool read_shape_tail(reader_t& r, const std::string& where, shape_t* shape)
{
	uint8_t flags = r.in.u8();
	shape->hinting = flags & shape_hinting;
	// The matrix wins when both flags are set, and no translation is then read.
	if (flags & shape_has_matrix) {
		shape->placement = placement_kind::matrix;
		shape->matrix = r.in.matrix();
	} else if (flags & shape_translation) {
		shape->placement = placement_kind::translation;
		// The rest of the matrix stays the identity, so shape_transform can multiply by it as it
		// would by a full one.
		shape->matrix.tx = r.in.coordinate();
		shape->matrix.ty = r.in.coordinate();
	}
	if (flags & shape_detail_levels) {
		shape->has_detail_levels = true;
		shape->min_scale = r.in.u8() / detail_scale_unit;
		uint8_t max = r.in.u8();
		shape->max_scale = max / detail_scale_unit;
		// The top byte value means no upper limit, not a limit of 4.
		shape->unlimited_scale = max == 255;
	}
	if (flags & shape_transformers) {
		uint8_t count = r.in.u8();
		for (int i = 0; i < count && !r.in.short_of_data(); i++) {
			shape->transformers.emplace_back();
			if (!read_transformer(r, where, &shape->transformers.back()))
				return false;
		}
	}
	return true;
}

bool read_shape(reader_t& r, const vector_icon_t& icon, size_t index, shape_t* shape)
{
	std::string where = "shape " + std::to_string(index);
	uint8_t kind = r.in.u8();
	if (kind != shape_kind_path_source && !r.in.short_of_data())
		return r.fail(where + " is of unknown kind " + std::to_string(kind));
	shape->style = r.in.u8();
	// Numbers start at 0, so with 3 styles the last valid one is 2; an icon without styles can
	// have no shape.
	if (shape->style >= icon.styles.size() && !r.in.short_of_data())
		return r.fail(where + " names style " + std::to_string(shape->style) + " of "
			+ std::to_string(icon.styles.size()));
	uint8_t count = r.in.u8();
	for (int i = 0; i < count && !r.in.short_of_data(); i++) {
		uint8_t path = r.in.u8();
		if (path >= icon.paths.size() && !r.in.short_of_data())
			return r.fail(where + " names path " + std::to_string(path) + " of "
				+ std::to_string(icon.paths.size()));
		shape->paths.push_back(path);
	}
	if (!read_shape_tail(r, where, shape))
		return false;
	return !r.in.short_of_data() || r.ended_inside("shape", index);
}

template <typename T, typename Read>
bool read_list(reader_t& r, const char* what, std::vector<T>* list, Read read)
{
	uint8_t count = r.in.u8();
	if (r.in.short_of_data())
		return r.fail("its data ends before its " + std::string(what) + " count");
	// The list gets its full size, at most 255, before its items are read, so the pointers handed
	// to read stay valid.
	list->resize(count);
	for (size_t i = 0; i < count; i++)
		if (!read(i, &(*list)[i]))
			return false;
	return true;
}

}  // namespace

bool has_vector_icon_magic(const uint8_t* data, size_t size)
{
	return size >= 4 && memcmp(data, "ncif", 4) == 0;
}

bool read_vector_icon(const uint8_t* data, size_t size, vector_icon_t* icon, std::string* why)
{
	*icon = vector_icon_t();
	// This also makes sure of four bytes, so size - 4 below cannot wrap around.
	if (!has_vector_icon_magic(data, size)) {
		if (why)
			*why = "it does not begin with \"ncif\"";
		return false;
	}
	reader_t r{icon_cursor_t(data + 4, size - 4), why};
	// Each list is read only if the one before it succeeded. The shape reader looks into the icon
	// as filled so far.
	bool ok = read_list(r, "style", &icon->styles,
			[&](size_t i, style_t* s) { return read_style(r, i, s); })
		&& read_list(r, "path", &icon->paths, [&](size_t i, path_t* p) { return read_path(r, i, p); })
		&& read_list(r, "shape", &icon->shapes,
			[&](size_t i, shape_t* s) { return read_shape(r, *icon, i, s); });
	if (ok && r.in.left() > 0)
		ok = r.fail(std::to_string(r.in.left()) + " bytes follow its last shape");
	// Callers do not see a half-read icon, whose indices may be unchecked.
	if (!ok)
		*icon = vector_icon_t();
	return ok;
}

bool is_drawn_at(const shape_t& shape, double pixels)
{
	if (!shape.has_detail_levels)
		return true;
	double scale = pixels / canvas_units;
	// Both ends count: levels of 0.5 to 2 draw the shape from 32 to 128 pixels.
	return shape.min_scale <= scale && (shape.unlimited_scale || scale <= shape.max_scale);
}

// The result applies first, then then, and the order matters. Doubling followed by a move of 10
// takes x = 3 to 16; the other way round it gives 26.
matrix_t multiply(const matrix_t& first, const matrix_t& then)
{
	matrix_t m;
	m.a = then.a * first.a + then.c * first.b;
	m.b = then.b * first.a + then.d * first.b;
	m.c = then.a * first.c + then.c * first.d;
	m.d = then.b * first.c + then.d * first.d;
	m.tx = then.a * first.tx + then.c * first.ty + then.tx;
	m.ty = then.b * first.tx + then.d * first.ty + then.ty;
	return m;
}

// Starts from the identity and adds the affine transformers in stored order. The placement comes
// last, and a shape without one has the identity there, which changes nothing.
matrix_t shape_transform(const shape_t& shape)
{
	matrix_t m;
	for (const transformer_t& t : shape.transformers)
		if (t.kind == transformer_kind::affine)
			m = multiply(m, t.matrix);
	return multiply(m, shape.matrix);
}

}  // namespace quor::pictures
