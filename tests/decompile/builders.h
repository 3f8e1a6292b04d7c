// Inputs for the decompiler's tests: resource files written through the
// platform layer, flattened messages, numbers as bytes, and small ELF
// executables with a resources block appended.
#ifndef QUOR_TESTS_DECOMPILE_BUILDERS_H
#define QUOR_TESTS_DECOMPILE_BUILDERS_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/message.h"
#include "platform/resources.h"
#include "platform/status.h"

namespace decompile_test {

// A type code from its four characters, the first in the high byte.
constexpr type_code code(const char (&text)[5])
{
	return (type_code)(unsigned char)text[0] << 24 | (type_code)(unsigned char)text[1] << 16
		| (type_code)(unsigned char)text[2] << 8 | (type_code)(unsigned char)text[3];
}

struct resource_t {
	type_code type;
	int32_t id;
	std::string name;
	std::string bytes;
};

// Writes the resources, in order, as a new resource file.
void write_resources(const std::string& path, const std::vector<resource_t>& resources);

// Every resource of a file in index order; empty when it cannot be read.
std::vector<resource_t> read_resources(const std::string& path);

std::string flatten(const BMessage& message);

template <typename T>
std::string bytes_of(T value)
{
	std::string bytes(sizeof value, '\0');
	memcpy(&bytes[0], &value, sizeof value);
	return bytes;
}

inline std::string floats(std::initializer_list<float> values)
{
	std::string bytes;
	for (float value : values)
		bytes += bytes_of(value);
	return bytes;
}

// A string of the given bytes, NULs included.
inline std::string text(const char* bytes, size_t size) { return std::string(bytes, size); }

// A little-endian 32-bit ELF executable: the ELF header, one program
// header of a loadable segment aligned to 4 KiB that covers the first 256
// bytes, and, when block is not empty, the resources block placed at the
// next 4 KiB boundary.
std::string elf_executable(const std::string& block);

// The resources block of a resource file written by write_resources: the
// file without its four-byte file magic.
std::string resources_block(const std::vector<resource_t>& resources);

// What a flattened message holds, the same in every layout the library
// reads: its what, then each field's name, type and items, an item that
// is a message as its own text; "class" and "add_on" come last, where the
// compiler puts them. Empty when the bytes are no message.
std::string message_text(const std::string& bytes);

// The resources as text, one a line: type, id, name, and the bytes in
// hexadecimal, or for a message its message_text.
std::string resources_text(const std::vector<resource_t>& resources);

// An application's records as its script gives them: signature, flags,
// version, both icons, the vector icon and the file types, under their
// types' default ids and names.
std::vector<resource_t> app_records();

// Records of the same types that the built-in types give only with their
// id and name written out, or, where their bytes are not what any
// statement of the type compiles to, not at all.
std::vector<resource_t> app_records_unlike_the_types();

// Messages in every form the decompiler gives them: file-types records
// with and without their default id and name, messages and archives under
// 'MSGG', archives whose "class" is not their last field, and messages
// under other codes that would not come back byte for byte.
std::vector<resource_t> message_forms();

}  // namespace decompile_test

#endif
