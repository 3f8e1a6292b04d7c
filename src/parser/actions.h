// Small steps of the grammar's actions that are not operations of their
// own: id forms, enum symbols, literals, type names and message fields.
#ifndef QUOR_PARSER_ACTIONS_H
#define QUOR_PARSER_ACTIONS_H

#include <cstdint>

#include "base/values.h"

namespace quor {

void start_enum();
void add_enum_symbol(char* name);
void add_enum_symbol_value(char* name, uint64_t value);

id_t no_id();
id_t number_id(uint64_t id);
id_t number_name_id(uint64_t id, data_t name);
id_t symbol_id(char* symbol);
id_t symbol_name_id(char* symbol, data_t name);
id_t name_id(data_t name);

// The field record of one declaration of a type statement. value, when
// not null, is the declared default; sized fields abort on a size of 0.
field_t make_field(type_t type, char* name, data_t* value);
field_t make_sized_field(type_t type, char* name, uint64_t size, data_t* value);

// The parser's stack holds a field by pointer: a field record is about
// twice a value's size, and every slot of the stack is as large as its
// largest member. These move a field into a tracked block and out again.
field_t* keep_field(field_t f);
list_t first_field(field_t* f);
list_t add_field(list_t l, field_t* f);

data_t bool_literal(bool b);
data_t int_literal(uint64_t v);
// The 4 bytes of an integer literal as an int32 element: its low 32 bits.
void store_int32(void* bytes, uint64_t v);
data_t float_literal(double d);
// The what code of a message or archive: the literal's low 32 bits.
uint32_t what_code(uint64_t v);
// An array element: its bytes, as raw.
data_t as_raw(data_t d);
data_t empty_raw();
// A bare name: a type's default value, or a define's value as int32.
data_t bare_name(char* name);
// A named value in a compound literal, and one that fills the next
// field.
data_t named_field_value(char* name, data_t value);
data_t field_value(data_t value);

data_t msg_field(data_t name, data_t value);
data_t typed_msg_field(type_t type, data_t name, data_t value);
data_t coded_msg_field(uint32_t code, data_t name, data_t value);
data_t coded_typed_msg_field(uint32_t code, type_t type, data_t name, data_t value);

type_t builtin_type(const char* name);
// The type named by a tracked identifier, which is freed.
type_t named_type(char* name);
// An archive's class name in a typecast or field type: the message type.
type_t archive_type(char* class_name);

// The characters of a string value, owned by the caller from then on.
char* string_text(data_t s);

}  // namespace quor

#endif
