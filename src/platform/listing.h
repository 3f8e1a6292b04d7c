// A resource file as text, one line per resource, for people and tests:
//   'CSTR' 1 3 "greeting"
// (type code, id, size, name with C escapes; "" when unnamed), and with
// bytes, each line followed by the bytes in hex, 32 a line, indented by
// two blanks.
#ifndef QUOR_PLATFORM_LISTING_H
#define QUOR_PLATFORM_LISTING_H

#include <string>

#include "platform/resources.h"

// 'CSTR' when all four characters are printable, else 0x%08X.
std::string format_type_code(type_code code);

std::string list_resources(const BResources& resources, bool with_bytes);

#endif
