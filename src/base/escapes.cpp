// The character escapes of string literals and #if character constants.
#include "base/escapes.h"

namespace quor {

namespace {

// Decodes an escape in two steps: escape_length measures it within the available characters, then
// escape_value turns that many into a byte. The second step checks nothing again, so it needs the
// nonzero length that the first gave for the same text.
bool is_octal(char c)
{
	return c >= '0' && c <= '7';
}

int hex_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	// Setting bit 0x20 folds a capital onto its small letter: 'B' (0x42) becomes 'b' (0x62),
	// giving 11.
	if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
		return (c | 0x20) - 'a' + 10;
	return -1;
}

bool is_hex_pair(const char* text)
{
	return hex_value(text[0]) >= 0 && hex_value(text[1]) >= 0;
}

bool is_x(char c)
{
	return c == 'x' || c == 'X';
}

}  // namespace

size_t escape_length(const char* text, size_t available)
{
	if (available == 0 || text[0] == '\n')
		return 0;
	// "0x4g" fails here and in both tests below, so only its '0' is taken.
	if (available >= 4 && text[0] == '0' && is_x(text[1]) && is_hex_pair(text + 2))
		return 4;
	if (available >= 3 && is_octal(text[0]) && is_octal(text[1]) && is_octal(text[2]))
		return 3;
	if (available >= 3 && is_x(text[0]) && is_hex_pair(text + 1))
		return 3;
	return 1;
}

unsigned char escape_value(const char* text, size_t length)
{
	if (length == 4)
		return (unsigned char)(hex_value(text[2]) << 4 | hex_value(text[3]));
	if (length == 3 && is_x(text[0]))
		return (unsigned char)(hex_value(text[1]) << 4 | hex_value(text[2]));
	// Three octal digits hold nine bits: "777" makes 511, which the cast cuts to 255.
	if (length == 3)
		return (unsigned char)((text[0] - '0') << 6 | (text[1] - '0') << 3 | (text[2] - '0'));
	switch (text[0]) {
	case 'b': return 8;
	case 'f': return 12;
	case 'n': return 10;
	case 'r': return 13;
	case 't': return 9;
	case 'v': return 11;
	case '0': return 0;
	default: return (unsigned char)text[0];
	}
}

}  // namespace quor
