// The small steps of the grammar's actions: enum numbering, id forms,
// field declarations, literals, bare names, message fields and type names.
#include "parser/actions.h"

#include "base/abort.h"
#include "base/memory.h"
#include "base/state.h"
#include "parser/compound.h"
#include "parser/expr.h"
#include "parser/literal_cuts.h"
#include "parser/tables.h"

namespace quor {

// Symbols number on from the last one with 32-bit wrapping, so a value
// of 2147483647 is followed by -2147483648 rather than by overflow.
static int32_t next_value(int32_t v)
{
	return (int32_t)((uint32_t)v + 1);
}

void start_enum()
{
	enum_cnt = 0;
}

void add_enum_symbol(char* name)
{
	add_symbol(name, enum_cnt);
	enum_cnt = next_value(enum_cnt);
}

// A literal where an int32 goes: its low 32 bits.
static int32_t int32_of(uint64_t v)
{
	check_cut(v, 8, 4, "int32", true);
	return (int32_t)(uint32_t)v;
}

void add_enum_symbol_value(char* name, uint64_t value)
{
	int32_t v = int32_of(value);
	add_symbol(name, v);
	enum_cnt = next_value(v);
}

id_t no_id()
{
	return id_t{false, false, 0, nullptr};
}

id_t number_id(uint64_t id)
{
	return id_t{true, false, int32_of(id), nullptr};
}

id_t number_name_id(uint64_t id, data_t name)
{
	return id_t{true, true, int32_of(id), string_text(name)};
}

id_t symbol_id(char* symbol)
{
	int32_t id = get_symbol(symbol);
	if ((flags & QUOR_SAVE_NAMES) != 0)
		return id_t{true, true, id, symbol};
	free_mem(symbol);
	return id_t{true, false, id, nullptr};
}

id_t symbol_name_id(char* symbol, data_t name)
{
	int32_t id = get_symbol(symbol);
	free_mem(symbol);
	return id_t{true, true, id, string_text(name)};
}

id_t name_id(data_t name)
{
	return id_t{false, true, 0, string_text(name)};
}

field_t make_field(type_t type, char* name, data_t* value)
{
	field_t f;
	f.type = type;
	f.name = name;
	f.resize = 0;
	f.data = value != nullptr ? cast_to_field(f, *value, name) : make_default(type);
	return f;
}

field_t make_sized_field(type_t type, char* name, uint64_t size, data_t* value)
{
	field_t f;
	f.type = type;
	f.name = name;
	// A size past 32 bits would otherwise wrap to some other size.
	if (size > UINT32_MAX)
		abort_compile(QUOR_COMPILE_ERR, "invalid size %lu", (unsigned long)size);
	f.resize = (uint32_t)size;
	f.data = value != nullptr ? fit_to_field(cast_to_field(f, *value, name), f.resize)
		: resize_data(make_default(type), f.resize);
	return f;
}

field_t* keep_field(field_t f)
{
	field_t* kept = static_cast<field_t*>(alloc_mem(sizeof f));
	*kept = f;
	return kept;
}

list_t first_field(field_t* f)
{
	list_t l = make_field_list(*f);
	free_mem(f);
	return l;
}

list_t add_field(list_t l, field_t* f)
{
	l = concat_field_list(l, *f);
	free_mem(f);
	return l;
}

data_t bool_literal(bool b)
{
	return cast(get_type("bool"), make_bool(b));
}

// What the cast of the 64-bit literal to int32 gives, its low 32 bits,
// built without the intermediate 8-byte value: arrays of integers are
// made of little else.
data_t int_literal(uint64_t v)
{
	data_t d = make_data(4, get_type("int32"));
	store_int32(d.ptr, v);
	if (!fits_in(v, 8, 4))
		defer_literal_cut(d, v);
	return d;
}

void store_int32(void* bytes, uint64_t v)
{
	uint8_t* out = static_cast<uint8_t*>(bytes);
	for (int i = 0; i < 4; i++)
		out[i] = (uint8_t)(v >> (8 * i));
}

uint32_t what_code(uint64_t v)
{
	check_cut(v, 8, 4, "uint32", false);
	return (uint32_t)v;
}

data_t float_literal(double d)
{
	return cast(get_type("float"), make_float(d));
}

data_t as_raw(data_t d)
{
	d.type = get_type("raw");
	return d;
}

data_t empty_raw()
{
	return make_data(0, get_type("raw"));
}

data_t bare_name(char* name)
{
	if (is_type(name))
		return make_type(name, empty_list());
	define_t def = get_define(name);
	data_t d = cast(get_type("int32"), make_int((uint64_t)(int64_t)def.value));
	free_mem(name);
	return d;
}

data_t named_field_value(char* name, data_t value)
{
	mark_field_value(value);
	value.name = name;
	return value;
}

data_t field_value(data_t value)
{
	mark_field_value(value);
	return value;
}

data_t msg_field(data_t name, data_t value)
{
	value.name = string_text(name);
	return value;
}

data_t typed_msg_field(type_t type, data_t name, data_t value)
{
	data_t d = cast(type, value);
	d.name = string_text(name);
	return d;
}

data_t coded_msg_field(uint32_t code, data_t name, data_t value)
{
	value.type.code = code;
	value.name = string_text(name);
	return value;
}

data_t coded_typed_msg_field(uint32_t code, type_t type, data_t name, data_t value)
{
	data_t d = cast(type, value);
	d.type.code = code;
	d.name = string_text(name);
	return d;
}

type_t builtin_type(const char* name)
{
	return get_type(name);
}

type_t named_type(char* name)
{
	type_t t = get_type(name);
	free_mem(name);
	return t;
}

type_t archive_type(char* class_name)
{
	free_mem(class_name);
	return get_type("message");
}

char* string_text(data_t s)
{
	return static_cast<char*>(s.ptr);
}

}  // namespace quor
