// JSON text: escaping and the placing of commas and indentation.
#include "json.h"

#include <cstdio>

namespace quor {

namespace {

// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes
// there are not one (overlong forms, surrogates and values past U+10FFFF
// included).
size_t utf8_sequence(std::string_view text, size_t i)
{
	unsigned char c = (unsigned char)text[i];
	size_t length;
	uint32_t least;
	// 0xC0 and 0xC1 could only begin overlong forms, bytes above 0xF4 only values past U+10FFFF,
	// and 0x80 to 0xBF never begin a sequence.
	if (c >= 0xC2 && c <= 0xDF) {
		length = 2;
		least = 0x80;
	} else if (c >= 0xE0 && c <= 0xEF) {
		length = 3;
		least = 0x800;
	} else if (c >= 0xF0 && c <= 0xF4) {
		length = 4;
		least = 0x10000;
	} else {
		return 0;
	}
	if (i + length > text.size())
		return 0;
	// The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4.
	uint32_t point = c & (0x3F >> (length - 1));
	for (size_t k = 1; k < length; k++) {
		unsigned char next = (unsigned char)text[i + k];
		if ((next & 0xC0) != 0x80)
			return 0;
		point = point << 6 | (next & 0x3F);
	}
	// The lead byte alone does not settle validity: E0 80 80 decodes to 0, below least, and ED A0
	// 80 to the surrogate U+D800.
	if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
		return 0;
	return length;
}

void append_unicode_escape(std::string* out, unsigned value)
{
	char text[8];
	snprintf(text, sizeof text, "\\u%04x", value);
	*out += text;
}

}  // namespace

void append_json_string(std::string* out, std::string_view text)
{
	out->push_back('"');
	for (size_t i = 0; i < text.size();) {
		unsigned char c = (unsigned char)text[i];
		if (c >= 0x80) {
			size_t length = utf8_sequence(text, i);
			if (length == 0) {
				append_unicode_escape(out, c);
				i++;
			} else {
				out->append(text.substr(i, length));
				i += length;
			}
			continue;
		}
		switch (c) {
		case '"': *out += "\\\""; break;
		case '\\': *out += "\\\\"; break;
		case '\n': *out += "\\n"; break;
		case '\t': *out += "\\t"; break;
		case '\r': *out += "\\r"; break;
		default:
			if (c < 0x20 || c == 0x7F)
				append_unicode_escape(out, c);
			else
				out->push_back((char)c);
		}
		i++;
	}
	out->push_back('"');
}

// Runs before each key, value and opening bracket. A value after a key stays on the key's line, as
// the key has already placed the comma and the indentation.
void json_writer::begin_value()
{
	if (after_key_) {
		after_key_ = false;
		return;
	}
	if (depth_ > 0) {
		if (!first_)
			out_->push_back(',');
		out_->push_back('\n');
		out_->append(2 * depth_, ' ');
	}
	first_ = false;
}

void json_writer::open(char bracket)
{
	begin_value();
	out_->push_back(bracket);
	depth_++;
	first_ = true;
}

// When first_ is still true the container is empty, and its brackets stay together on one line.
// Afterwards first_ is false, because the closed container is itself an element of the level
// around it. The newline after depth 0 ends the text.
void json_writer::close(char bracket)
{
	depth_--;
	if (!first_) {
		out_->push_back('\n');
		out_->append(2 * depth_, ' ');
	}
	out_->push_back(bracket);
	first_ = false;
	if (depth_ == 0)
		out_->push_back('\n');
}

void json_writer::begin_array() { open('['); }
void json_writer::end_array() { close(']'); }
void json_writer::begin_object() { open('{'); }
void json_writer::end_object() { close('}'); }

// The name goes through begin_value like a value; after_key_ is set only afterwards, so that it
// applies to the value that follows.
void json_writer::key(std::string_view name)
{
	begin_value();
	append_json_string(out_, name);
	*out_ += ": ";
	after_key_ = true;
}

void json_writer::value(std::string_view text)
{
	begin_value();
	append_json_string(out_, text);
}

void json_writer::value(int64_t number)
{
	begin_value();
	*out_ += std::to_string(number);
}

void json_writer::value(uint64_t number)
{
	begin_value();
	*out_ += std::to_string(number);
}

void json_writer::value(bool truth)
{
	begin_value();
	*out_ += truth ? "true" : "false";
}

void json_writer::null()
{
	begin_value();
	*out_ += "null";
}

}  // namespace quor
