// Words for types and values: a type by its name with its article, a
// value by what it holds where that is short (a number, a short string)
// and by its kind.
#include "parser/value_words.h"

#include <cstdio>
#include <cstring>

#include "types/builtin_types.h"
#include "parser/tables.h"

namespace quor {

namespace {

std::string with_article(const char* name)
{
	return (strchr("aeio", name[0]) != nullptr ? "an " : "a ") + std::string(name);
}

uint64_t unsigned_of(const data_t& d, uint32_t width)
{
	uint64_t v = 0;
	const uint8_t* bytes = static_cast<const uint8_t*>(d.ptr);
	for (uint32_t i = width < d.size ? width : d.size; i-- > 0;)
		v = (v << 8) | bytes[i];
	return v;
}

std::string integer_words(const data_t& d, const type_facts_t& facts)
{
	uint32_t width = facts.width;
	uint64_t v = unsigned_of(d, width);
	uint64_t top = UINT64_C(1) << (8 * width - 1);
	char text[32];
	if (facts.is_signed && (v & top) != 0)
		snprintf(text, sizeof text, "%lld", (long long)(v | ~(top - 1 + top)));
	else
		snprintf(text, sizeof text, "%llu", (unsigned long long)v);
	return text;
}

// A string of printable bytes, quoted, when short; else null.
bool short_string(const data_t& d, std::string& text)
{
	const char* chars = static_cast<const char*>(d.ptr);
	size_t length = d.size > 0 ? strnlen(chars, d.size) : 0;
	if (length > 24)
		return false;
	for (size_t i = 0; i < length; i++)
		if ((unsigned char)chars[i] < 0x20 || chars[i] == '"' || chars[i] == '\\' || chars[i] == 0x7F)
			return false;
	text = "\"" + std::string(chars, length) + "\"";
	return true;
}

// What the value is, and, where it says more, what it holds.
void describe(const data_t& d, std::string& shown, std::string& kind)
{
	if (!is_builtin_type(d.type)) {
		shown = "the value";
		kind = with_article(d.type.name);
		return;
	}
	type_facts_t facts = facts_of(d.type.code);
	shown = "the value";
	char text[48];
	switch (facts.kind) {
	case integer_kind:
		shown = integer_words(d, facts);
		kind = "an integer";
		break;
	case float_kind:
	case double_kind: {
		double v = 0;
		if (facts.kind == float_kind && d.size >= sizeof(float)) {
			float f;
			memcpy(&f, d.ptr, sizeof f);
			v = f;
		} else if (d.size >= sizeof v) {
			memcpy(&v, d.ptr, sizeof v);
		}
		snprintf(text, sizeof text, "%g", v);
		shown = text;
		kind = "a real number";
		break;
	}
	case bool_kind:
		shown = d.size > 0 && *static_cast<const uint8_t*>(d.ptr) != 0 ? "true" : "false";
		kind = "a bool";
		break;
	case string_kind:
		if (!short_string(d, shown))
			shown = "the value";
		kind = "a string";
		break;
	case message_kind:
		kind = "a message";
		break;
	default:
		kind = "raw data";
		break;
	}
}

}  // namespace

std::string type_words(type_t t)
{
	if (is_builtin_type(t) && facts_of(t.code).kind == raw_kind)
		return "raw data";
	return with_article(t.name);
}

std::string wrong_kind_words(const char* field, type_t field_type, const data_t& value)
{
	std::string shown, kind;
	describe(value, shown, kind);
	return std::string(field) + " is " + type_words(field_type) + "; " + shown + " is " + kind;
}

}  // namespace quor
