// The types and defines every script knows without declaring them, and
// what the compiler and the decompiler need to know about each built-in
// type.
#ifndef QUOR_TYPES_BUILTIN_TYPES_H
#define QUOR_TYPES_BUILTIN_TYPES_H

#include <cstddef>
#include <cstdint>

#include "platform/status.h"

namespace quor {

// How the bytes of a value of a simple type are read and converted to.
enum type_kind_t : uint8_t {
	integer_kind,  // unsigned bits of the width, zero-extended or cut
	float_kind,
	double_kind,
	raw_kind,      // any value converts to it by keeping its bytes
	bool_kind,
	string_kind,
	message_kind,
	other_kind,    // compound codes and every code no simple type has
};

struct type_facts_t {
	uint32_t code;
	const char* name;
	uint32_t width;  // bytes of a number; the size of the default value
	type_kind_t kind;
};

// Every simple type, in the order the compiler registers them.
extern const type_facts_t simple_types[];
extern const size_t simple_type_count;

// The place of a simple type in simple_types, for code that builds values
// of a type it knows without asking the tables by name.
enum class simple_t : uint8_t {
	bool_, int8, uint8, int16, uint16, int32, uint32, size_t_, ssize_t_, time_t_,
	int64, uint64, off_t_, float_, double_, string, raw, buffer, message,
};

// The facts of the simple type with this code (the first of the name,
// for codes that two names share); other_kind and width 0 for a code no
// simple type has.
type_facts_t facts_of(uint32_t code);

// What a resource of a compound built-in gets: its code, and the id and
// name a statement that gives none takes (def_name null for none).
struct compound_facts_t {
	uint32_t code;
	const char* name;  // null: no compound built-in of the name asked for
	int32_t def_id;
	const char* def_name;
};
compound_facts_t compound_facts(const char* name);

// One field of a compound built-in. A fixed-size field defaults to that
// many zero bytes; a field with has_byte defaults to the one byte given;
// any other takes its type's default.
struct field_spec_t {
	const char* name;
	const char* type;
	uint32_t resize;
	bool has_byte;
	uint8_t byte;
};

struct compound_spec_t {
	uint32_t code;
	const char* name;
	const field_spec_t* fields;
	int32_t count;
	int32_t def_id;
	const char* def_name;
	// A script's own type of this name takes the built-in's place: the
	// name was added after scripts had been written that declare it.
	bool replaceable;
};

// Every compound built-in, in the order the compiler registers them.
extern const compound_spec_t compound_types[];
extern const size_t compound_type_count;

struct define_t {
	const char* name;
	int32_t value;
};

// The defines every script knows: app_flags' launch modes (the values of
// its two low bits) and other bits, and app_version's varieties.
constexpr size_t app_flag_define_count = 5;
extern const define_t app_flag_defines[app_flag_define_count];
constexpr size_t variety_define_count = 6;
extern const define_t variety_defines[variety_define_count];

}  // namespace quor

#endif
