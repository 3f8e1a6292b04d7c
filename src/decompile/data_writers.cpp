// Writers for single values: the simple types' numbers, truth values and
// reals as the built-in type table says, points, rectangles and colours,
// strings, raw data in hexadecimal, and the choice among them by type code.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "decompile/decompile.h"
#include "decompile/escape.h"
#include "types/builtin_types.h"

namespace quor {

static const size_t RAW_WIDTH = raw_line_width;

void examine_data(const char* name, type_code type, const void* bytes, size_t size)
{
	switch (type) {
	case B_POINT_TYPE: write_point(name, bytes, size); return;
	case B_RECT_TYPE: write_rect(name, bytes, size); return;
	case B_RGB_COLOR_TYPE: write_rgb(name, bytes, size); return;
	case B_STRING_TYPE:
	case B_MIME_STRING_TYPE: write_string(name, type, bytes, size); return;
	case LARGE_ICON_TYPE:
	case MINI_ICON_TYPE: write_raw(name, type, bytes, size, line_width_of(type)); return;
	case B_POINTER_TYPE: write_raw(name, type, bytes, size, RAW_WIDTH); return;
	}
	type_facts_t facts = facts_of(type);
	if (facts.written != written_t::other)
		write_simple(name, facts, bytes, size);
	else
		write_other(name, type, bytes, size);
}

// Compares bits, not values: == would take -0.0 for 0.0 and lose the sign.
static bool same_float(float a, float b) { return memcmp(&a, &b, sizeof a) == 0; }
static bool same_double(double a, double b) { return memcmp(&a, &b, sizeof a) == 0; }

// Tries one more digit at a time until the text reads back to the same bits. The float 16777216
// gives 1.67772e+07 at six digits and 1.677722e+07 at seven, both other numbers, and 16777216. at
// eight, where the loop stops. Callers keep infinities and NaN out.
std::string real_text(double value, bool single)
{
	// Six digits ("%#g") read back exactly for most values; the rest need
	// up to nine (float) or seventeen (double), and the compiler reads a
	// real literal as a double before narrowing it to float.
	char text[64];
	for (int precision = 6; precision <= 17; precision++) {
		// The # flag keeps the decimal point, so 1 becomes 1.00000 and cannot be taken for an
		// integer.
		snprintf(text, sizeof text, "%#.*g", precision, value);
		double back = strtod(text, nullptr);
		if (single ? same_float((float)back, (float)value) : same_double(back, value))
			break;
	}
	return text;
}

// Loads count floats of a value of exactly count * 4 bytes; false when the
// size differs or a coordinate is infinite or not a number, which no real
// literal can give back.
static bool load_finite_floats(const void* bytes, size_t size, float* values, size_t count)
{
	// Tested before the copy, because values has room for count floats and no more.
	if (size != count * sizeof(float))
		return false;
	memcpy(values, bytes, size);
	for (size_t i = 0; i < count; i++)
		if (!std::isfinite(values[i]))
			return false;
	return true;
}

// The integer of the type's width at bytes, as a number of its
// signedness, after its cast.
static void write_integer(const type_facts_t& type, const void* bytes)
{
	uint64_t bits;
	int64_t value;
	switch (type.width) {
	case 1: { uint8_t v; memcpy(&v, bytes, 1); bits = v; value = (int8_t)v; break; }
	case 2: { uint16_t v; memcpy(&v, bytes, 2); bits = v; value = (int16_t)v; break; }
	case 4: { uint32_t v; memcpy(&v, bytes, 4); bits = v; value = (int32_t)v; break; }
	default: memcpy(&bits, bytes, 8); value = (int64_t)bits; break;
	}
	size_t cast = strlen(type.cast);
	char* out = output_space(cast + 21);
	memcpy(out, type.cast, cast);
	out += cast;
	if (!type.is_signed && bits > INT64_MAX) {
		output_advance(out);
		emitf(quor_file, "%llu", (unsigned long long)bits);
		return;
	}
	output_advance(put_decimal(out, type.is_signed ? value : (int64_t)bits));
}

// A real of the type's width at bytes that a real literal gives back:
// false for infinities and what is not a number.
static bool load_real(const type_facts_t& type, const void* bytes, double* value)
{
	if (type.width == sizeof(float)) {
		float f;
		if (!load_finite_floats(bytes, sizeof f, &f, 1))
			return false;
		*value = f;
		return true;
	}
	memcpy(value, bytes, sizeof *value);
	return std::isfinite(*value);
}

// The value in its form, with its field's name; false, nothing written,
// when the form cannot give these bytes back.
static bool write_in_form(const char* name, const type_facts_t& type, const void* bytes)
{
	const uint8_t* byte = (const uint8_t*)bytes;
	double real;
	switch (type.written) {
	case written_t::integer:
		write_field_name(name);
		write_integer(type, bytes);
		return true;
	case written_t::truth:
		// Only 0 and 1 are written as words: any other byte would come
		// back as 1.
		if (*byte > 1)
			return false;
		write_field_name(name);
		emit(quor_file, *byte != 0 ? "true" : "false");
		return true;
	case written_t::real:
		if (!load_real(type, bytes, &real))
			return false;
		write_field_name(name);
		emit(quor_file, type.cast);
		emit(quor_file, real_text(real, type.width == sizeof(float)).c_str());
		return true;
	default:
		return false;
	}
}

void write_simple(const char* name, const type_facts_t& type, const void* bytes, size_t size)
{
	if (size != type.width || !write_in_form(name, type, bytes))
		write_raw(name, type.code, bytes, size, type.line_width);
}

void write_point(const char* name, const void* bytes, size_t size)
{
	float v[2];
	if (!load_finite_floats(bytes, size, v, 2)) {
		write_raw(name, B_POINT_TYPE, bytes, size, RAW_WIDTH);
		return;
	}
	write_field_name(name);
	// The strings from real_text live until the whole call ends, so their c_str pointers stay
	// valid while emitf formats.
	emitf(quor_file, "point { %s, %s }", real_text(v[0], true).c_str(),
		real_text(v[1], true).c_str());
}

void write_rect(const char* name, const void* bytes, size_t size)
{
	float v[4];
	if (!load_finite_floats(bytes, size, v, 4)) {
		write_raw(name, B_RECT_TYPE, bytes, size, RAW_WIDTH);
		return;
	}
	write_field_name(name);
	emitf(quor_file, "rect { %s, %s, %s, %s }", real_text(v[0], true).c_str(),
		real_text(v[1], true).c_str(), real_text(v[2], true).c_str(),
		real_text(v[3], true).c_str());
}

void write_rgb(const char* name, const void* bytes, size_t size)
{
	// Any four bytes make a colour, so the size is the only thing to check.
	if (size != 4) {
		write_raw(name, B_RGB_COLOR_TYPE, bytes, size, RAW_WIDTH);
		return;
	}
	const uint8_t* c = (const uint8_t*)bytes;
	write_field_name(name);
	emitf(quor_file, "rgb_color { 0x%02X, 0x%02X, 0x%02X, 0x%02X }", c[0], c[1], c[2], c[3]);
}

static void write_type_prefix(type_code type)
{
	emit(quor_file, "#");
	write_code(type);
	emit(quor_file, " ");
}

// Writes one literal and returns the first byte it did not take. The limit counts written columns,
// not bytes, and is tested before each byte: an escape of five characters begun at column 63 ends
// the text at 68. A NUL ends the line early; it is consumed but not written.
const uint8_t* write_string_line(const uint8_t* bytes, const uint8_t* end, size_t limit)
{
	// Formatted in pieces that fit the output whatever their escapes take.
	const size_t piece = 4096;
	char* out = output_space(1);
	*out++ = '"';
	size_t columns = 0;
	bool at_nul = false;
	while (bytes < end && columns < limit && !at_nul) {
		// What is written so far must be counted before output_space, which may empty the buffer
		// and return a different place.
		output_advance(out);
		out = output_space(max_string_byte * piece);
		// Compares the distance left, so no pointer beyond end is ever formed.
		const uint8_t* stop = (size_t)(end - bytes) < piece ? end : bytes + piece;
		while (bytes < stop && columns < limit) {
			// A plain byte takes one column.
			size_t room = (size_t)(stop - bytes);
			// The run is capped by the columns left as well as by the piece, since each plain byte
			// fills one column.
			size_t run = put_plain_prefix(out, bytes, room < limit - columns ? room : limit - columns);
			out += run;
			bytes += run;
			columns += run;
			// Past this test the run stopped short of its cap, so the next byte is one that needs
			// an escape or is a NUL.
			if (bytes == stop || columns >= limit)
				break;
			uint8_t byte = *bytes++;
			if (byte == 0) {
				at_nul = true;
				break;
			}
			char* start = out;
			out = put_string_byte(out, byte);
			columns += (size_t)(out - start);
		}
	}
	output_advance(out);
	out = output_space(2);
	*out++ = '"';
	// The comma marks a NUL with more bytes after it; a line that ended for its width gets none.
	// The bytes of "ab", NUL, "cd", NUL give "ab", with a comma and then "cd" without.
	if (at_nul && bytes < end)
		*out++ = ',';
	output_advance(out);
	return bytes;
}

bool fits_one_string_line(const uint8_t* bytes, size_t size)
{
	if (size < 1 || size > string_line_limit || bytes[size - 1] != 0)
		return false;
	size_t plain = plain_prefix(bytes, size - 1);  // no NUL among them
	return plain == size - 1 || memchr(bytes + plain, 0, size - 1 - plain) == nullptr;
}

char* put_one_string_line(char* out, const uint8_t* bytes, size_t size)
{
	if (size < 1 || size > string_line_limit || bytes[size - 1] != 0)
		return nullptr;
	size_t text = size - 1;
	*out++ = '"';
	char* end = put_string_bytes(out, bytes, text);
	// Text that took no escape has no NUL.
	if ((size_t)(end - out) != text && memchr(bytes, 0, size - 1) != nullptr)
		return nullptr;
	*end++ = '"';
	return end;
}

// Every string of the script ends in a NUL: bytes that do not would gain
// one as text, so they are written as raw data.
void write_string(const char* name, type_code type, const void* data, size_t size)
{
	const uint8_t* bytes = (const uint8_t*)data;
	const uint8_t* end = bytes + size;
	if (size > 0 && bytes[size - 1] != 0) {
		write_raw(name, type, bytes, size, RAW_WIDTH);
		return;
	}
	if (fits_one_string_line(bytes, size)) {
		if (type != B_STRING_TYPE)
			write_type_prefix(type);
		write_field_name(name);
		output_advance(put_one_string_line(output_space(one_string_line_space), bytes, size));
		return;
	}
	emit(quor_file, "#");
	write_code(type);
	emit(quor_file, " array");
	if (name != nullptr) {
		emit(quor_file, " ");
		write_field_name(name);
		emit(quor_file, " array");
	}
	open_brace();
	for (const uint8_t* p = bytes; p < end;) {
		if (p != bytes)
			emit(quor_file, "\n");
		indent();
		p = write_string_line(p, end, string_line_limit);
	}
	close_brace();
}

const uint8_t* write_raw_line(const uint8_t* bytes, const uint8_t* end, size_t width)
{
	size_t count = (size_t)(end - bytes) < width ? (size_t)(end - bytes) : width;
	// Bounds the request to output_space at 515 characters, whatever width is passed.
	if (count > 256)
		count = 256;
	char* out = output_space(2 * count + 3);
	*out++ = '$';
	*out++ = '"';
	out = put_hex(out, bytes, count);
	*out++ = '"';
	output_advance(out);
	return bytes + count;
}

void write_raw(const char* name, type_code type, const void* data, size_t size, size_t width)
{
	const uint8_t* bytes = (const uint8_t*)data;
	const uint8_t* end = bytes + size;
	if (type != B_RAW_TYPE)
		write_type_prefix(type);
	write_field_name(name);
	// The result of write_raw_line is not used here, so the one line must hold the whole value:
	// width must not exceed the 256 bytes that routine writes at most. An empty value gives an
	// empty literal.
	if (size <= width)
		write_raw_line(bytes, end, width);
	else
		write_raw_array(bytes, size, width);
}

// The width must be at least 1, or p would not move. With 70 bytes and a width of 32 the lines
// hold 32, 32 and 6 bytes.
void write_raw_array(const void* data, size_t size, size_t width)
{
	const uint8_t* bytes = (const uint8_t*)data;
	const uint8_t* end = bytes + size;
	if (size == 0) {
		emit(quor_file, "array {}");
		return;
	}
	emit(quor_file, "array");
	open_brace();
	for (const uint8_t* p = bytes; p < end;) {
		char* out = output_space(1 + (size_t)tabs);
		// The newline goes between lines, not before the first.
		if (p != bytes)
			*out++ = '\n';
		output_advance(put_indent(out));
		p = write_raw_line(p, end, width);
	}
	close_brace();
}

// Stricter than what write_string can write: it guesses whether bytes of an unknown type are text.
// They must end in a NUL and otherwise be printable ASCII, so a tab, an earlier NUL or a byte
// above 0x7E says no. A lone NUL counts as an empty string.
bool is_string(const void* data, size_t size)
{
	const uint8_t* bytes = (const uint8_t*)data;
	if (size < 1 || bytes[size - 1] != 0)
		return false;
	for (size_t i = 0; i + 1 < size; i++)
		if (bytes[i] < 0x20 || bytes[i] > 0x7E)
			return false;
	return true;
}

// Writes the value as a message when it is to be read as one and the
// nesting budget allows; false when nothing was written.
static bool write_if_message(const char* name, type_code type, const void* bytes, size_t size)
{
	// A refused entry needs no leave_message; after a granted one it must be called whether or not
	// the bytes proved to be a message.
	if (!enter_message(size))
		return false;
	BMessage message;
	bool is_message = read_as_message(type, bytes, size, &message);
	if (is_message)
		write_message(name, message, type);
	// Left only after write_message, so values nested in this message are written while it is
	// still entered.
	leave_message(size);
	return is_message;
}

// Tries the most structured form first: a message, then text, then raw data, which takes any
// bytes. Both later forms carry the type code in front, so the type is kept.
void write_other(const char* name, type_code type, const void* bytes, size_t size)
{
	if (write_if_message(name, type, bytes, size))
		return;
	if (is_string(bytes, size))
		write_string(name, type, bytes, size);
	else
		write_raw(name, type, bytes, size, RAW_WIDTH);
}

}  // namespace quor
