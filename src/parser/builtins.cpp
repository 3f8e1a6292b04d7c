// The types and defines every script knows without declaring them: the
// simple types, the compound records of geometry, colour and application
// resources, and the launch and version constants.
#include "parser/builtins.h"

#include <cstring>

#include "compile/memory.h"
#include "parser/compound.h"
#include "parser/tables.h"

namespace quor {

namespace {

struct simple_type_t {
	uint32_t code;
	const char* name;
};

const simple_type_t simple_types[] = {
	{B_BOOL_TYPE, "bool"},
	{B_INT8_TYPE, "int8"},
	{B_UINT8_TYPE, "uint8"},
	{B_INT16_TYPE, "int16"},
	{B_UINT16_TYPE, "uint16"},
	{B_INT32_TYPE, "int32"},
	{B_UINT32_TYPE, "uint32"},
	{B_SIZE_T_TYPE, "size_t"},
	{B_SSIZE_T_TYPE, "ssize_t"},
	{B_TIME_TYPE, "time_t"},
	{B_INT64_TYPE, "int64"},
	{B_UINT64_TYPE, "uint64"},
	{B_OFF_T_TYPE, "off_t"},
	{B_FLOAT_TYPE, "float"},
	{B_DOUBLE_TYPE, "double"},
	{B_STRING_TYPE, "string"},
	{B_RAW_TYPE, "raw"},
	{B_RAW_TYPE, "buffer"},
	{B_MESSAGE_TYPE, "message"},
};

const define_t defines[] = {
	{"B_SINGLE_LAUNCH", 0},
	{"B_MULTIPLE_LAUNCH", 1},
	{"B_EXCLUSIVE_LAUNCH", 2},
	{"B_BACKGROUND_APP", 4},
	{"B_ARGV_ONLY", 8},
	{"B_APPV_DEVELOPMENT", 0},
	{"B_APPV_ALPHA", 1},
	{"B_APPV_BETA", 2},
	{"B_APPV_GAMMA", 3},
	{"B_APPV_GOLDEN_MASTER", 4},
	{"B_APPV_FINAL", 5},
};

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

template <size_t N>
void add_compound(uint32_t code, const char* name, const field_spec_t (&specs)[N],
	int32_t def_id, const char* def_name)
{
	field_t* fields = static_cast<field_t*>(alloc_mem(N * sizeof(field_t)));
	for (size_t i = 0; i < N; i++)
		fields[i] = make_builtin_field(specs[i]);
	type_t t;
	t.code = code;
	t.name = const_cast<char*>(name);
	t.count = (int32_t)N;
	t.fields = fields;
	t.def_id = def_id;
	t.def_name = const_cast<char*>(def_name);
	add_builtin_compound(t);
}

constexpr uint32_t APP_FLAGS_TYPE = 0x41505046;    // 'APPF'
constexpr uint32_t APP_VERSION_TYPE = 0x41505056;  // 'APPV'
constexpr uint32_t LARGE_ICON_TYPE = 0x49434F4E;   // 'ICON'
constexpr uint32_t MINI_ICON_TYPE = 0x4D49434E;    // 'MICN'

void add_point_type()
{
	static const field_spec_t fields[] = {
		{"x", "float", 0, false, 0},
		{"y", "float", 0, false, 0},
	};
	add_compound(B_POINT_TYPE, "point", fields, 1, nullptr);
}

void add_rect_type()
{
	static const field_spec_t fields[] = {
		{"left", "float", 0, false, 0},
		{"top", "float", 0, false, 0},
		{"right", "float", 0, false, 0},
		{"bottom", "float", 0, false, 0},
	};
	add_compound(B_RECT_TYPE, "rect", fields, 1, nullptr);
}

void add_rgb_color_type()
{
	static const field_spec_t fields[] = {
		{"red", "uint8", 0, false, 0},
		{"green", "uint8", 0, false, 0},
		{"blue", "uint8", 0, false, 0},
		{"alpha", "uint8", 0, true, 255},
	};
	add_compound(B_RGB_COLOR_TYPE, "rgb_color", fields, 1, nullptr);
}

void add_app_signature_type()
{
	static const field_spec_t fields[] = {
		{"signature", "string", 0, false, 0},
	};
	add_compound(B_MIME_STRING_TYPE, "app_signature", fields, 1, "BEOS:APP_SIG");
}

void add_app_flags()
{
	static const field_spec_t fields[] = {
		{"flags", "uint32", 0, false, 0},
	};
	add_compound(APP_FLAGS_TYPE, "app_flags", fields, 1, "BEOS:APP_FLAGS");
}

void add_app_version()
{
	static const field_spec_t fields[] = {
		{"major", "uint32", 0, false, 0},
		{"middle", "uint32", 0, false, 0},
		{"minor", "uint32", 0, false, 0},
		{"variety", "uint32", 0, false, 0},
		{"internal", "uint32", 0, false, 0},
		{"short_info", "string", 64, false, 0},
		{"long_info", "string", 256, false, 0},
	};
	add_compound(APP_VERSION_TYPE, "app_version", fields, 1, "BEOS:APP_VERSION");
}

void add_large_icon()
{
	static const field_spec_t fields[] = {
		{"icon", "raw", 1024, false, 0},
	};
	add_compound(LARGE_ICON_TYPE, "large_icon", fields, 101, "BEOS:L:STD_ICON");
}

void add_mini_icon()
{
	static const field_spec_t fields[] = {
		{"icon", "raw", 256, false, 0},
	};
	add_compound(MINI_ICON_TYPE, "mini_icon", fields, 101, "BEOS:M:STD_ICON");
}

void add_file_types()
{
	static const field_spec_t fields[] = {
		{"types", "message", 0, false, 0},
	};
	add_compound(B_MESSAGE_TYPE, "file_types", fields, 1, "BEOS:FILE_TYPES");
}

}  // namespace

void init_parser()
{
	for (const simple_type_t& t : simple_types)
		add_builtin_type(t.code, t.name);
	add_point_type();
	add_rect_type();
	add_rgb_color_type();
	add_app_signature_type();
	add_app_flags();
	add_app_version();
	add_large_icon();
	add_mini_icon();
	add_file_types();
	for (const define_t& d : defines)
		add_define(d.name, d.value);
	enum_cnt = 0;
}

void clean_up_parser()
{
	clear_tables();
}

}  // namespace quor
