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

// How the decompiler writes a value of a simple type that has the type's
// width; a value of any other size, or one its form cannot give back, is
// written as raw data under the type's code.
enum class written_t : uint8_t {
	integer,  // the cast, then the number, signed or not
	truth,    // true or false (0 or 1; other bytes are raw data)
	real,     // the cast, then a real literal (finite values only)
	other,    // by the decompiler's writers of strings, raw data, messages
};

struct type_facts_t {
	uint32_t code;
	const char* name;
	uint32_t width;  // bytes of a number; the size of the default value
	type_kind_t kind;
	// An integer read as a signed number, in the compiler's warnings of
	// cut values and in the decompiler's numbers.
	bool is_signed;
	// What stands before a decompiled value to give it its type back: ""
	// where a bare literal has the type (int32, float, bool).
	const char* cast;
	written_t written;
	// Bytes a line when a value of the type is written as raw data.
	uint32_t line_width;
};

// Every simple type, in the order the compiler registers them.
extern const type_facts_t simple_types[];
extern const size_t simple_type_count;

// The facts of the simple type with this code (the first of the name,
// for codes that two names share); other_kind, width 0 and written_t::other
// for a code no simple type has.
type_facts_t facts_of(uint32_t code);

// Bytes a line for raw data under a code, simple, compound or neither.
uint32_t line_width_of(uint32_t code);

// A raw line's bytes where nothing else says otherwise.
constexpr uint32_t raw_line_width = 32;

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
	// Bytes a line when the decompiler writes a value of the type as raw
	// data (an icon's row, for icons).
	uint32_t line_width;
};

// The compound built-in of the name; null for none.
const compound_spec_t* compound_spec(const char* name);

// The bytes a value of the compound takes when every field has a fixed
// size (a simple number, or a size given); 0 when one has none.
size_t compound_size(const compound_spec_t& spec);

// The bytes before the field of the name in a value of the compound, all
// fields before it being of fixed size; the field's own size goes to *size.
size_t field_offset(const compound_spec_t& spec, const char* field, size_t* size);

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
