// A resource file as text, one line per resource, for people and tests:
//   'CSTR' 1 3 "greeting"
// (type code, id, size, name with C escapes; "" when unnamed), and with
// bytes, each line followed by the bytes in hex, 32 a line, indented by
// two blanks. A value that is a message may name its layout:
//   'MSGG' 1 127 "BEOS:FILE_TYPES" message HMF1
// The command prints it and tests compare against it, so its layout is
// fixed.
#ifndef QUOR_HOST_RESOURCE_LISTING_H
#define QUOR_HOST_RESOURCE_LISTING_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quor {

// 'CSTR' when all four characters are printable, else 0x%08X.
std::string format_type_code(uint32_t code);

// Appends the line of one resource (and its bytes with with_bytes); a
// layout, when given, says that the value is a message in that layout,
// and picture, when not empty, what picture it is ("icon 32x32").
void append_resource_line(std::string* out, uint32_t type, int32_t id, const char* name,
	const void* data, size_t size, bool with_bytes, const char* layout = nullptr,
	const std::string& picture = "");

}  // namespace quor

#endif
