// The text form of a resource file: one line per resource in index order,
// optionally followed by its bytes in hex.
#include "resource_listing.h"

#include <cstdio>

namespace quor {

namespace {

bool is_printable(unsigned char c)
{
	// Compared by number, so the locale plays no part; bytes from 0x80 up count as unprintable.
	return c >= 0x20 && c <= 0x7E;
}

void append_escaped(std::string* out, const char* text)
{
	static const char hex[] = "0123456789abcdef";
	// Read as unsigned, so that a byte such as 0xE9 shifts down to 14, an index within hex, and
	// not to a negative one.
	for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
		switch (*p) {
		case '"': *out += "\\\""; break;
		case '\\': *out += "\\\\"; break;
		case '\n': *out += "\\n"; break;
		case '\t': *out += "\\t"; break;
		case '\r': *out += "\\r"; break;
		default:
			if (is_printable(*p)) {
				out->push_back((char)*p);
			} else {
				*out += "\\x";
				out->push_back(hex[*p >> 4]);
				out->push_back(hex[*p & 15]);
			}
		}
	}
}

void append_bytes(std::string* out, const unsigned char* bytes, size_t size)
{
	static const char hex[] = "0123456789abcdef";
	// The break falls after each 32nd byte and after the last, but once where they coincide: 33
	// bytes give a line of 32 and a line of one, 32 bytes give one line, and no bytes give none.
	for (size_t i = 0; i < size; i++) {
		*out += i % 32 == 0 ? "  " : " ";
		out->push_back(hex[bytes[i] >> 4]);
		out->push_back(hex[bytes[i] & 15]);
		if (i % 32 == 31 || i + 1 == size)
			out->push_back('\n');
	}
}

}  // namespace

std::string format_type_code(uint32_t code)
{
	char text[16];
	unsigned char c[4] = {(unsigned char)(code >> 24), (unsigned char)(code >> 16),
		(unsigned char)(code >> 8), (unsigned char)code};
	// 0x43535452 gives 'CSTR'; one unprintable byte turns the whole code into hex, as 0x00000001.
	if (is_printable(c[0]) && is_printable(c[1]) && is_printable(c[2]) && is_printable(c[3]))
		snprintf(text, sizeof text, "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
	else
		snprintf(text, sizeof text, "0x%08X", (unsigned)code);
	return text;
}

void append_resource_line(std::string* out, uint32_t type, int32_t id, const char* name,
	const void* data, size_t size, bool with_bytes, const char* layout, const std::string& picture)
{
	*out += format_type_code(type);
	*out += " " + std::to_string(id) + " " + std::to_string(size) + " \"";
	// Escaping keeps a quote or line break in the name from ending the field or the line early.
	append_escaped(out, name);
	*out += "\"";
	if (layout != nullptr)
		*out += std::string(" message ") + layout;
	if (!picture.empty())
		*out += " " + picture;
	*out += "\n";
	if (with_bytes)
		append_bytes(out, (const unsigned char*)data, size);
}

}  // namespace quor
