// Casts between the built-in types, on bit patterns: integer sources are
// read as unsigned numbers of their own width, widened with zero bits and
// narrowed to their low bits; and the integer operators, in 32 bits.
#include "parser/expr.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/abort.h"
#include "base/memory.h"
#include "base/warning.h"
#include "parser/literal_cuts.h"
#include "parser/places.h"
#include "parser/tables.h"
#include "parser/value_words.h"
#include "base/state.h"
#include "quor.h"
#include "types/builtin_types.h"

namespace quor {

namespace {

// The field a value is being cast into, while it is, for the words of a
// refusal: which field, named where in the script.
struct field_cast_t {
	const field_t* field;
	const char* named_by;  // the identifier that named the field, or null
	const data_t* value;
	bool quiet;            // a cut literal, warned about as a whole afterwards
};
const field_cast_t* field_cast = nullptr;

[[noreturn]] void refuse_cast()
{
	if (field_cast == nullptr)
		abort_compile(QUOR_COMPILE_ERR, "cannot cast to this type");
	record_compile_error(QUOR_COMPILE_ERR, "cannot cast to this type");
	const field_cast_t& into = *field_cast;
	record_explanation(wrong_kind_words(into.field->name, into.field->type, *into.value).c_str());
	if (into.named_by != nullptr)
		point_at_name(into.named_by);
	abort_compile();
}

// Up to width bytes of the value, the rest zero: a value shorter than
// its code's width (a bare built-in name, a short compound value) reads
// as if the missing bytes were zero, and nothing past it is touched.
void read_bytes(const data_t& d, uint32_t width, void* out)
{
	memset(out, 0, width);
	memcpy(out, d.ptr, d.size < width ? d.size : width);
}

uint64_t read_unsigned(const data_t& d, uint32_t width)
{
	uint8_t bytes[8];
	read_bytes(d, width, bytes);
	uint64_t v = 0;
	for (uint32_t i = width; i-- > 0;)
		v = (v << 8) | bytes[i];
	return v;
}

// The source as an unsigned integer; only integer codes are accepted.
uint64_t integer_of(const data_t& d)
{
	type_facts_t s = facts_of(d.type.code);
	if (s.kind != integer_kind)
		refuse_cast();
	return read_unsigned(d, s.width);
}

data_t make_result(type_t to, uint32_t width, const void* bytes, data_t& source)
{
	data_t r = make_data(width, to);
	memcpy(r.ptr, bytes, width);
	free_mem(source.ptr);
	return r;
}

uint64_t low_bits(uint64_t v, uint32_t width)
{
	return width >= 8 ? v : v & ((UINT64_C(1) << (8 * width)) - 1);
}

// An integer of width bytes as a number: negative when its top bit is
// set and it is read as signed.
std::string integer_text(uint64_t v, uint32_t width, bool as_signed)
{
	char text[32];
	uint64_t top = UINT64_C(1) << (8 * width - 1);
	if (as_signed && (v & top) != 0)
		snprintf(text, sizeof text, "-%llu", (unsigned long long)(low_bits(~v, width) + 1));
	else
		snprintf(text, sizeof text, "%llu", (unsigned long long)v);
	return text;
}

// Where a cut value goes: its type's name, or the field it fills.
std::string cut_target(const char* type_name)
{
	if (field_cast == nullptr)
		return type_name;
	return std::string("field ") + field_cast->field->name + " (" + type_name + ")";
}

void warn_cut(uint64_t v, uint32_t from, uint32_t to, const char* type_name, bool is_signed)
{
	if (field_cast != nullptr && field_cast->quiet)
		return;
	warn_literal_cut();
	warn("%s", cut_words(v, from, to, cut_target(type_name), is_signed).c_str());
}

data_t cast_to_integer(type_t to, data_t d, const type_facts_t& facts)
{
	uint32_t width = facts.width;
	uint64_t v = integer_of(d);
	check_cut(v, facts_of(d.type.code).width, width, to.name, facts.is_signed);
	uint8_t bytes[8];
	for (uint32_t i = 0; i < width; i++)
		bytes[i] = (uint8_t)(v >> (8 * i));
	return make_result(to, width, bytes, d);
}

// Rounds to the nearest float; beyond the float range that is infinity
// of the value's sign (a plain conversion would be undefined there).
float round_to_float(double v)
{
	const double half_way = 0x1.ffffffp127;  // FLT_MAX plus half its ulp
	if (std::fabs(v) >= half_way) {
		if (std::isfinite(v))
			warn("real value out of the range of float, becomes infinity");
		return v < 0 ? -INFINITY : INFINITY;
	}
	if (std::fabs(v) > FLT_MAX)
		return v < 0 ? -FLT_MAX : FLT_MAX;
	float f = (float)v;
	if (f == 0 && v != 0)
		warn("real value too small for float, becomes 0");
	return f;
}

double read_double(const data_t& d)
{
	double v;
	read_bytes(d, sizeof v, &v);
	return v;
}

float read_float(const data_t& d)
{
	float v;
	read_bytes(d, sizeof v, &v);
	return v;
}

}  // namespace

std::string cut_words(uint64_t v, uint32_t from, uint32_t to, const std::string& target, bool is_signed)
{
	return integer_text(v, from, true) + " does not fit in " + target + " and becomes "
		+ integer_text(low_bits(v, to), to, is_signed);
}

bool fits_in(uint64_t v, uint32_t from, uint32_t to)
{
	if (to >= from)
		return true;
	uint32_t bits = 8 * to;
	// Fits as an unsigned number, or as a signed one: every bit from the
	// target's sign bit up is set.
	uint64_t above_sign = low_bits(UINT64_MAX, from) >> (bits - 1);
	return (v >> bits) == 0 || (v >> (bits - 1)) == above_sign;
}

void check_cut(uint64_t v, uint32_t from, uint32_t to, const char* type_name, bool is_signed)
{
	if (!fits_in(v, from, to))
		warn_cut(v, from, to, type_name, is_signed);
}

static data_t cast_to_float(type_t to, data_t d)
{
	type_facts_t s = facts_of(d.type.code);
	float f;
	if (s.kind == integer_kind)
		f = (float)read_unsigned(d, s.width);
	else if (s.kind == float_kind)
		f = read_float(d);
	else if (s.kind == double_kind)
		f = round_to_float(read_double(d));
	else
		refuse_cast();
	return make_result(to, sizeof f, &f, d);
}

static data_t cast_to_double(type_t to, data_t d)
{
	type_facts_t s = facts_of(d.type.code);
	double v;
	if (s.kind == integer_kind)
		v = (double)read_unsigned(d, s.width);
	else if (s.kind == float_kind)
		v = read_float(d);
	else if (s.kind == double_kind)
		v = read_double(d);
	else
		refuse_cast();
	return make_result(to, sizeof v, &v, d);
}

data_t cast(type_t to, data_t d)
{
	if (same_type(to, d.type))
		return d;
	if (!is_builtin_type(to))
		refuse_cast();
	type_facts_t facts = facts_of(to.code);
	switch (facts.kind) {
	case integer_kind:
		return cast_to_integer(to, d, facts);
	case float_kind:
		return cast_to_float(to, d);
	case double_kind:
		return cast_to_double(to, d);
	case raw_kind:
		d.type = to;
		return d;
	default:
		refuse_cast();
	}
}

// A cut literal that fills an integer field: one warning for both steps,
// at the literal, about the field and what it ends up holding.
static void warn_literal_in_field(const literal_cut_t& cut, const field_t& f, const data_t& result)
{
	type_facts_t facts = facts_of(f.type.code);
	std::string held = integer_text(read_unsigned(result, facts.width), facts.width, facts.is_signed);
	warn_at(cut.file.c_str(), cut.line, cut.column, "%s does not fit in field %s (%s) and becomes %s",
		integer_text(cut.literal, 8, true).c_str(), f.name, f.type.name, held.c_str());
}

data_t cast_to_field(const field_t& f, data_t d, const char* named_by)
{
	literal_cut_t cut;
	bool literal = take_literal_cut(d, &cut);
	bool whole = literal && is_builtin_type(f.type) && facts_of(f.type.code).kind == integer_kind;
	if (literal && !whole)
		warn_literal_as_int32(cut);
	field_cast_t into{&f, named_by, &d, whole};
	field_cast = &into;
	struct clear_t {
		~clear_t() { field_cast = nullptr; }
	} clear;
	data_t result = cast(f.type, d);
	if (whole)
		warn_literal_in_field(cut, f, result);
	return result;
}

namespace {

data_t make_int32(uint32_t v)
{
	data_t r = make_data(sizeof v, get_type("int32"));
	memcpy(r.ptr, &v, sizeof v);
	return r;
}

// The operand's low 32 bits; its bytes are freed.
uint32_t operand_of(data_t d)
{
	warn_literal_cut();  // a literal that is an operand is no field's value
	uint64_t wide = integer_of(d);
	check_cut(wide, facts_of(d.type.code).width, 4, "int32", true);
	uint32_t v = (uint32_t)wide;
	free_mem(d.ptr);
	return v;
}

// Signed quotient and remainder in 32 bits. The one quotient that does
// not fit, -2147483648 / -1, wraps to -2147483648 with remainder 0,
// which is also what the wrapping arithmetic of the other operators gives.
uint32_t divide(uint32_t x, uint32_t y, char op)
{
	if (y == 0)
		abort_compile(QUOR_COMPILE_ERR, "division by zero");
	int64_t a = (int32_t)x;
	int64_t b = (int32_t)y;
	int64_t r = op == '/' ? a / b : a % b;
	return (uint32_t)r;
}

uint32_t apply(uint32_t x, uint32_t y, char op)
{
	switch (op) {
	case '+': return x + y;
	case '-': return x - y;
	case '*': return x * y;
	case '/': case '%': return divide(x, y, op);
	case '|': return x | y;
	case '^': return x ^ y;
	case '&': return x & y;
	default: return 0;
	}
}

}  // namespace

data_t unary_expr(data_t d, char op)
{
	uint32_t x = operand_of(d);
	return make_int32(~x);
}

data_t binary_expr(data_t a, data_t b, char op)
{
	uint32_t x = operand_of(a);
	uint32_t y = operand_of(b);
	return make_int32(apply(x, y, op));
}

}  // namespace quor
