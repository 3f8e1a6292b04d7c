// The types and defines every script knows without declaring them, and
// what the rest of the compiler needs to know about each built-in type.
#ifndef QUOR_PARSER_BUILTINS_H
#define QUOR_PARSER_BUILTINS_H

#include <cstddef>
#include <cstdint>

#include "parser/tables.h"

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

// The defines every script knows: app_flags' launch modes (the values of
// its two low bits) and other bits, and app_version's varieties.
constexpr size_t app_flag_define_count = 5;
extern const define_t app_flag_defines[app_flag_define_count];
constexpr size_t variety_define_count = 6;
extern const define_t variety_defines[variety_define_count];

// Registers the simple types, the compound built-ins and the defines.
void init_parser();
// Empties the symbol, type and define tables.
void clean_up_parser();

}  // namespace quor

#endif
