// Registers the built-in types and defines in the tables of the file
// being compiled.
#include "parser/builtins.h"

#include <cstring>

#include "base/memory.h"
#include "parser/compound.h"
#include "parser/literal_cuts.h"
#include "parser/tables.h"
#include "types/builtin_types.h"

namespace quor {

namespace {

field_t make_builtin_field(const field_spec_t& spec)
{
	field_t f;
	f.type = get_type(spec.type);
	f.name = const_cast<char*>(spec.name);
	f.resize = spec.resize;
	if (spec.resize != 0) {
		f.data = make_data(spec.resize, f.type);
		memset(f.data.ptr, 0, spec.resize);
	} else if (spec.has_byte) {
		f.data = make_data(1, f.type);
		*static_cast<uint8_t*>(f.data.ptr) = spec.byte;
	} else {
		f.data = make_default(f.type);
	}
	return f;
}

void add_compound(const compound_spec_t& spec)
{
	field_t* fields = static_cast<field_t*>(alloc_mem((size_t)spec.count * sizeof(field_t)));
	for (int32_t i = 0; i < spec.count; i++)
		fields[i] = make_builtin_field(spec.fields[i]);
	type_t t;
	t.code = spec.code;
	t.name = const_cast<char*>(spec.name);
	t.count = spec.count;
	t.fields = fields;
	t.def_id = spec.def_id;
	t.def_name = const_cast<char*>(spec.def_name);
	add_builtin_compound(t, spec.replaceable);
}

}  // namespace

void init_parser()
{
	for (size_t i = 0; i < simple_type_count; i++)
		add_builtin_type(simple_types[i].code, simple_types[i].name);
	for (size_t i = 0; i < compound_type_count; i++)
		add_compound(compound_types[i]);
	for (const define_t& d : app_flag_defines)
		add_define(d.name, d.value);
	for (const define_t& d : variety_defines)
		add_define(d.name, d.value);
	enum_cnt = 0;
}

void clean_up_parser()
{
	// A parse that ended before a cut literal's use was known still says
	// it was cut.
	warn_remaining_literal_cuts();
	clear_tables();
}

}  // namespace quor
