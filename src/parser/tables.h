// The symbol, type and define tables of the file being compiled. Keys
// are the pointers given (never copied nor freed), compared as strcmp
// orders them.
#ifndef QUOR_PARSER_TABLES_H
#define QUOR_PARSER_TABLES_H

#include <cstdint>

#include "base/values.h"
#include "types/builtin_types.h"

namespace quor {

// The value the next enum symbol without an explicit value receives.
extern int32_t enum_cnt;

void add_symbol(char* name, int32_t value);
int32_t get_symbol(const char* name);

void add_builtin_type(uint32_t code, const char* name);
// Inserts a compound built-in whole; an existing entry of the name stays.
// A replaceable one gives way to a script's own type of its name.
void add_builtin_compound(type_t type, bool replaceable);
void add_user_type(id_t id, uint32_t code, char* name, list_t fields);
type_t get_type(const char* name);
bool is_type(const char* name);
bool is_builtin_type(type_t t);
bool same_type(type_t a, type_t b);

define_t get_define(const char* name);
void add_define(const char* name, int32_t value);

// Empties the symbol, type and define tables, in that order.
void clear_tables();

}  // namespace quor

#endif
