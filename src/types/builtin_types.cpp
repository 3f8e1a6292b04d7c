// The types and defines every script knows without declaring them: the
// simple types, the compound records of geometry, colour and application
// resources, and the launch and version constants. The tables here are
// the one place that says what each built-in type is; the compiler
// registers them, and the decompiler writes values by them.
#include "types/builtin_types.h"

#include <cstring>

namespace quor {

// Integers are written as the literal their cast reads back; int32 is what
// a bare integer literal gives, float a bare real one.
constexpr uint32_t W = raw_line_width;
constexpr type_facts_t simple_types[] = {
	{B_BOOL_TYPE, "bool", 1, bool_kind, false, "", written_t::truth, W},
	{B_INT8_TYPE, "int8", 1, integer_kind, true, "(int8)", written_t::integer, W},
	{B_UINT8_TYPE, "uint8", 1, integer_kind, false, "(uint8)", written_t::integer, W},
	{B_INT16_TYPE, "int16", 2, integer_kind, true, "(int16)", written_t::integer, W},
	{B_UINT16_TYPE, "uint16", 2, integer_kind, false, "(uint16)", written_t::integer, W},
	{B_INT32_TYPE, "int32", 4, integer_kind, true, "", written_t::integer, W},
	{B_UINT32_TYPE, "uint32", 4, integer_kind, false, "(uint32)", written_t::integer, W},
	{B_SIZE_T_TYPE, "size_t", 4, integer_kind, false, "(size_t)", written_t::integer, W},
	{B_SSIZE_T_TYPE, "ssize_t", 4, integer_kind, true, "(ssize_t)", written_t::integer, W},
	{B_TIME_TYPE, "time_t", 4, integer_kind, true, "(time_t)", written_t::integer, W},
	{B_INT64_TYPE, "int64", 8, integer_kind, true, "(int64)", written_t::integer, W},
	{B_UINT64_TYPE, "uint64", 8, integer_kind, false, "(uint64)", written_t::integer, W},
	{B_OFF_T_TYPE, "off_t", 8, integer_kind, true, "(off_t)", written_t::integer, W},
	{B_FLOAT_TYPE, "float", 4, float_kind, false, "", written_t::real, W},
	{B_DOUBLE_TYPE, "double", 8, double_kind, false, "(double)", written_t::real, W},
	// The empty string: its NUL alone.
	{B_STRING_TYPE, "string", 1, string_kind, false, "", written_t::other, W},
	{B_RAW_TYPE, "raw", 0, raw_kind, false, "", written_t::other, W},
	{B_RAW_TYPE, "buffer", 0, raw_kind, false, "", written_t::other, W},
	{B_MESSAGE_TYPE, "message", 0, message_kind, false, "", written_t::other, W},
};
const size_t simple_type_count = sizeof simple_types / sizeof simple_types[0];

namespace {

// Casts and defaults ask by code for every value, so the codes are
// looked up in an open-addressed table built at compile time.
struct facts_index_t {
	static constexpr size_t slots = 64;
	int8_t entry[slots] = {};

	static constexpr size_t slot_of(uint32_t code) { return (code * 0x9E3779B1u) >> 26; }

	constexpr facts_index_t()
	{
		for (size_t s = 0; s < slots; s++)
			entry[s] = -1;
		for (size_t i = 0; i < sizeof simple_types / sizeof simple_types[0]; i++) {
			size_t s = slot_of(simple_types[i].code);
			while (entry[s] >= 0 && simple_types[entry[s]].code != simple_types[i].code)
				s = (s + 1) % slots;
			if (entry[s] < 0)
				entry[s] = (int8_t)i;
		}
	}
};
constexpr facts_index_t facts_index;

}  // namespace

const define_t app_flag_defines[app_flag_define_count] = {
	{"B_SINGLE_LAUNCH", 0},
	{"B_MULTIPLE_LAUNCH", 1},
	{"B_EXCLUSIVE_LAUNCH", 2},
	{"B_BACKGROUND_APP", 4},
	{"B_ARGV_ONLY", 8},
};

const define_t variety_defines[variety_define_count] = {
	{"B_APPV_DEVELOPMENT", 0},
	{"B_APPV_ALPHA", 1},
	{"B_APPV_BETA", 2},
	{"B_APPV_GAMMA", 3},
	{"B_APPV_GOLDEN_MASTER", 4},
	{"B_APPV_FINAL", 5},
};

namespace {

const field_spec_t point_fields[] = {
	{"x", "float", 0, false, 0},
	{"y", "float", 0, false, 0},
};
const field_spec_t rect_fields[] = {
	{"left", "float", 0, false, 0},
	{"top", "float", 0, false, 0},
	{"right", "float", 0, false, 0},
	{"bottom", "float", 0, false, 0},
};
const field_spec_t rgb_color_fields[] = {
	{"red", "uint8", 0, false, 0},
	{"green", "uint8", 0, false, 0},
	{"blue", "uint8", 0, false, 0},
	{"alpha", "uint8", 0, true, 255},
};
const field_spec_t app_signature_fields[] = {
	{"signature", "string", 0, false, 0},
};
const field_spec_t app_flags_fields[] = {
	{"flags", "uint32", 0, false, 0},
};
const field_spec_t app_version_fields[] = {
	{"major", "uint32", 0, false, 0},
	{"middle", "uint32", 0, false, 0},
	{"minor", "uint32", 0, false, 0},
	{"variety", "uint32", 0, false, 0},
	{"internal", "uint32", 0, false, 0},
	{"short_info", "string", 64, false, 0},
	{"long_info", "string", 256, false, 0},
};
const field_spec_t large_icon_fields[] = {
	{"icon", "raw", 1024, false, 0},
};
const field_spec_t mini_icon_fields[] = {
	{"icon", "raw", 256, false, 0},
};
const field_spec_t vector_icon_fields[] = {
	{"icon", "raw", 0, false, 0},
};
const field_spec_t file_types_fields[] = {
	{"types", "message", 0, false, 0},
};

#define FIELDS(array) array, (int32_t)(sizeof array / sizeof array[0])

}  // namespace

const compound_spec_t compound_types[] = {
	{B_POINT_TYPE, "point", FIELDS(point_fields), 1, nullptr, false, W},
	{B_RECT_TYPE, "rect", FIELDS(rect_fields), 1, nullptr, false, W},
	{B_RGB_COLOR_TYPE, "rgb_color", FIELDS(rgb_color_fields), 1, nullptr, false, W},
	{B_MIME_STRING_TYPE, "app_signature", FIELDS(app_signature_fields), 1, "BEOS:APP_SIG", false, W},
	{APP_FLAGS_TYPE, "app_flags", FIELDS(app_flags_fields), 1, "BEOS:APP_FLAGS", false, W},
	{APP_VERSION_TYPE, "app_version", FIELDS(app_version_fields), 1, "BEOS:APP_VERSION", false, W},
	// Icons a row of pixels a line: 32 and 16 pixels of a byte each.
	{LARGE_ICON_TYPE, "large_icon", FIELDS(large_icon_fields), 101, "BEOS:L:STD_ICON", false, 32},
	{MINI_ICON_TYPE, "mini_icon", FIELDS(mini_icon_fields), 101, "BEOS:M:STD_ICON", false, 16},
	{VECTOR_ICON_TYPE, "vector_icon", FIELDS(vector_icon_fields), 101, "BEOS:ICON", true, W},
	{B_MESSAGE_TYPE, "file_types", FIELDS(file_types_fields), 1, "BEOS:FILE_TYPES", false, W},
};

const size_t compound_type_count = sizeof compound_types / sizeof compound_types[0];

#undef FIELDS

compound_facts_t compound_facts(const char* name)
{
	for (const compound_spec_t& spec : compound_types)
		if (strcmp(spec.name, name) == 0)
			return {spec.code, spec.name, spec.def_id, spec.def_name};
	return {0, nullptr, 0, nullptr};
}

const compound_spec_t* compound_spec(const char* name)
{
	for (const compound_spec_t& spec : compound_types)
		if (strcmp(spec.name, name) == 0)
			return &spec;
	return nullptr;
}

namespace {

// A field's bytes when they are fixed: the size given, or the width of a
// number; 0 for a string, raw data or a message of any size.
size_t field_size(const field_spec_t& field)
{
	if (field.resize != 0)
		return field.resize;
	for (size_t i = 0; i < simple_type_count; i++)
		if (strcmp(simple_types[i].name, field.type) == 0)
			return simple_types[i].written != written_t::other ? simple_types[i].width : 0;
	return 0;
}

}  // namespace

size_t compound_size(const compound_spec_t& spec)
{
	size_t size = 0;
	for (int32_t i = 0; i < spec.count; i++) {
		size_t field = field_size(spec.fields[i]);
		if (field == 0)
			return 0;
		size += field;
	}
	return size;
}

size_t field_offset(const compound_spec_t& spec, const char* field, size_t* size)
{
	size_t offset = 0;
	for (int32_t i = 0; i < spec.count; i++) {
		*size = field_size(spec.fields[i]);
		if (strcmp(spec.fields[i].name, field) == 0)
			break;
		offset += *size;
	}
	return offset;
}

uint32_t line_width_of(uint32_t code)
{
	for (const compound_spec_t& spec : compound_types)
		if (spec.code == code && spec.line_width != W)
			return spec.line_width;
	return W;
}

type_facts_t facts_of(uint32_t code)
{
	for (size_t s = facts_index_t::slot_of(code);; s = (s + 1) % facts_index_t::slots) {
		int8_t i = facts_index.entry[s];
		if (i < 0)
			return type_facts_t{code, nullptr, 0, other_kind, false, "", written_t::other, W};
		if (simple_types[i].code == code)
			return simple_types[i];
	}
}

}  // namespace quor
