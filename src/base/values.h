// The records every script value travels in, and the basic operations on
// them. Every block they point to is tracked memory; a value owns its
// bytes, and an operation that builds a new value from others consumes
// (frees) the bytes of its inputs.
#ifndef QUOR_BASE_VALUES_H
#define QUOR_BASE_VALUES_H

#include <cstdint>

#include "platform/status.h"
#include "types/builtin_types.h"

namespace quor {

struct field_t;

// A type descriptor: always a copy of a type-table entry. A type is
// built-in exactly when count is 0; two descriptors are the same type
// exactly when their name pointers are equal.
// The 32-bit members come first: without padding between them every
// value is 8 bytes smaller, and values are copied at every reduction.
struct type_t {
	uint32_t code;
	int32_t count;
	char* name;
	field_t* fields;
	char* def_name;
	int32_t def_id;
};

// A typed value. ptr is never null once the value is built, even for
// size 0.
struct data_t {
	type_t type;
	char* name;
	uint32_t size;
	void* ptr;
};

// One field of a compound type; data is its default value, of exactly
// resize bytes when resize is not 0.
struct field_t {
	type_t type;
	char* name;
	uint32_t resize;
	data_t data;
};

// The id part of a resource or type statement.
struct id_t {
	bool has_id;
	bool has_name;
	int32_t id;
	char* name;
};

// A counted array of field_t or data_t items. The array's capacity is the
// smallest power of two that holds count, so appending is amortised
// constant time; items is null only when count is 0.
struct list_t {
	int32_t count;
	void* items;
};

inline list_t empty_list() { return list_t{0, nullptr}; }

// The descriptor the tables hold for the simple type of the code (the
// first of the name where two share it: raw, not buffer): no script can
// replace one, so it is known without asking them.
type_t builtin_type(uint32_t code);

data_t make_data(uint32_t size, type_t type);
data_t make_bool(bool b);
data_t make_int(uint64_t v);
data_t make_float(double d);

// a's bytes followed by b's, as a raw value. a's block is grown in place
// (amortised doubling), so building an array element by element is linear.
data_t concat_data(data_t a, data_t b);

// d with exactly n bytes: cut, or padded with zeros; a cut string keeps a
// final NUL. Aborts with "invalid size %lu" when n is 0.
data_t resize_data(data_t d, uint32_t n);

// The value the script gave for a field of n bytes, resized as
// resize_data does; warns when bytes are cut, and when a value other than
// a string (whose padding is its terminator) is padded.
data_t fit_to_field(data_t d, uint32_t n);

list_t make_field_list(field_t f);
list_t concat_field_list(list_t l, field_t f);
list_t make_data_list(data_t d);
list_t concat_data_list(list_t l, data_t d);

}  // namespace quor

#endif
