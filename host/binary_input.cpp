// Telling a binary file from a script by its first 4 KiB.
#include "binary_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace quor {

namespace {

// The length of the UTF-8 sequence at bytes[i] (one byte for ASCII), 0
// when the bytes there are none; a sequence cut off at the end counts.
size_t text_sequence(const unsigned char* bytes, size_t i, size_t size)
{
	unsigned char c = bytes[i];
	if (c < 0x80)
		return 1;
	size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
	for (size_t k = 1; k < length && i + k < size; k++)
		if ((bytes[i + k] & 0xC0) != 0x80)
			return 0;
	return length;
}

bool is_text_control(unsigned char c)
{
	return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool mostly_binary(const unsigned char* bytes, size_t size)
{
	size_t binary = 0;
	for (size_t i = 0; i < size;) {
		unsigned char c = bytes[i];
		if (c == 0)
			return true;
		size_t length = text_sequence(bytes, i, size);
		if (length == 0 || (c < 0x20 && !is_text_control(c)) || c == 0x7F) {
			binary++;
			length = 1;
		}
		i += length;
	}
	return binary * 2 > size;
}

}  // namespace

std::string binary_kind(const std::string& path)
{
	int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
	if (fd < 0)
		return "";
	struct stat info;
	unsigned char bytes[4096];
	ssize_t size = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? read(fd, bytes, sizeof bytes) : -1;
	close(fd);
	if (size <= 0)
		return "";
	size_t length = (size_t)size;
	if (length >= 4 && memcmp(bytes, "\x7f" "ELF", 4) == 0)
		return "an ELF file without resources";
	if (length >= 8 && memcmp(bytes, "\x89PNG\r\n\x1a\n", 8) == 0)
		return "a PNG image";
	return mostly_binary(bytes, length) ? "binary data" : "";
}

}  // namespace quor
