// Escaping of control characters in what the command prints.
#include "terminal_text.h"

namespace quor {

std::string escape_controls(const std::string& text)
{
	static const char hex[] = "0123456789ABCDEF";
	std::string shown;
	shown.reserve(text.size());
	for (size_t i = 0; i < text.size(); i++) {
		// Unsigned, because a negative char would pass the test below 0x20 and index hex out of
		// range.
		unsigned char byte = (unsigned char)text[i];
		if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
			shown += "\\x";
			shown += hex[byte >> 4];
			shown += hex[byte & 0x0F];
		} else if (byte == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80
				&& (unsigned char)text[i + 1] <= 0x9F) {
			unsigned char code = (unsigned char)text[++i];
			shown += "\\u00";
			shown += hex[code >> 4];
			shown += hex[code & 0x0F];
		} else {
			shown += (char)byte;
		}
	}
	return shown;
}

}  // namespace quor
