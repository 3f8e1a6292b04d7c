// The application's records written back as the language's own built-in
// types (app_signature, app_flags, app_version, file_types and the icons)
// when their bytes are exactly what that type compiles to, with the id
// and name left out where they are the type's defaults; any other record
// keeps the generic form.
#include <cstring>
#include <string>

#include "decompile/decompile.h"
#include "types/builtin_types.h"

namespace quor {

namespace {

// One NUL, the last byte: what a string literal gives.
bool is_text(const uint8_t* bytes, size_t size)
{
	return size >= 1 && memchr(bytes, 0, size) == bytes + size - 1;
}

// A string field of fixed size: its text, the NUL and zero bytes to its
// end, as the compiler pads a shorter text.
bool is_padded_text(const uint8_t* bytes, size_t size)
{
	const uint8_t* nul = (const uint8_t*)memchr(bytes, 0, size);
	if (nul == nullptr)
		return false;
	for (const uint8_t* p = nul; p < bytes + size; p++)
		if (*p != 0)
			return false;
	return true;
}

void write_text(const uint8_t* bytes)
{
	emit(quor_file, "\"");
	write_escaped((const char*)bytes);
	emit(quor_file, "\"");
}

uint32_t word_at(const uint8_t* bytes)
{
	uint32_t value;
	memcpy(&value, bytes, sizeof value);
	return value;
}

// The launch mode (the two low bits) and the other bits by their defines,
// joined by "|"; bits no define names as one number.
void write_app_flags(const uint8_t* bytes)
{
	uint32_t value = word_at(bytes);
	uint32_t rest = value;
	std::string text;
	auto add = [&text](const char* part) {
		if (!text.empty())
			text += " | ";
		text += part;
	};
	for (const define_t& define : app_flag_defines) {
		uint32_t bits = (uint32_t)define.value;
		uint32_t mask = bits < 4 ? 3 : bits;
		if ((value & mask) == bits) {
			add(define.name);
			rest &= ~mask;
		}
	}
	if (rest != 0) {
		char number[16];
		snprintf(number, sizeof number, "0x%X", (unsigned)rest);
		add(number);
	}
	emit(quor_file, text.c_str());
}

// app_version's layout, as its built-in type gives it: numbers of four
// bytes, then the two texts, each of a fixed size.
struct version_layout_t {
	const compound_spec_t* spec = compound_spec("app_version");
	size_t short_size = 0, long_size = 0;
	size_t short_info = field_offset(*spec, "short_info", &short_size);
	size_t long_info = field_offset(*spec, "long_info", &long_size);
	size_t numbers = short_info / 4;
	size_t size = compound_size(*spec);
};

const version_layout_t& version_layout()
{
	static const version_layout_t layout;
	return layout;
}

bool is_version(const uint8_t* bytes, size_t size)
{
	const version_layout_t& v = version_layout();
	return size == v.size && is_padded_text(bytes + v.short_info, v.short_size)
		&& is_padded_text(bytes + v.long_info, v.long_size);
}

const char* variety_name(uint32_t variety)
{
	for (const define_t& define : variety_defines)
		if ((uint32_t)define.value == variety)
			return define.name;
	return nullptr;
}

void write_app_version(const uint8_t* bytes)
{
	const version_layout_t& v = version_layout();
	open_brace();
	indent();
	for (size_t i = 0; i < v.numbers; i++) {
		uint32_t number = word_at(bytes + 4 * i);
		const char* field = v.spec->fields[i].name;
		bool variety = strcmp(field, "variety") == 0;
		const char* define = variety ? variety_name(number) : nullptr;
		if (variety) {
			emit(quor_file, ",\n");
			indent();
		} else if (i > 0) {
			emit(quor_file, ", ");
		}
		emitf(quor_file, "%s = ", field);
		if (define != nullptr)
			emit(quor_file, define);
		else
			emitf(quor_file, "%lu", (unsigned long)number);
	}
	emit(quor_file, ",\n");
	indent();
	emit(quor_file, "short_info = ");
	write_text(bytes + v.short_info);
	emit(quor_file, ",\n");
	indent();
	emit(quor_file, "long_info = ");
	write_text(bytes + v.long_info);
	close_brace();
}

// A record the language has a built-in type for: fits null for any bytes
// of the type's size, write null for raw lines. The body follows the
// type's name directly.
struct app_record_t {
	const char* type_name;
	bool (*fits)(const uint8_t* bytes, size_t size);
	void (*write)(const uint8_t* bytes, size_t size);
};

const app_record_t app_records[] = {
	{"app_signature", is_text, [](const uint8_t* bytes, size_t) {
		emit(quor_file, " ");
		write_text(bytes);
	}},
	{"app_flags", nullptr, [](const uint8_t* bytes, size_t) {
		emit(quor_file, " ");
		write_app_flags(bytes);
	}},
	{"app_version", is_version, [](const uint8_t* bytes, size_t) { write_app_version(bytes); }},
	{"large_icon", nullptr, nullptr},
	{"mini_icon", nullptr, nullptr},
	{"vector_icon", nullptr, nullptr},
};

constexpr size_t app_record_count = sizeof app_records / sizeof app_records[0];

// The records' built-in facts, looked up by name once: every resource of
// a decompile is held against each record.
struct record_facts_t {
	compound_facts_t of[app_record_count];
	compound_facts_t file_types;
	record_facts_t()
	{
		for (size_t i = 0; i < app_record_count; i++)
			of[i] = compound_facts(app_records[i].type_name);
		file_types = compound_facts("file_types");
	}
	// Whether a record may have the type: most resources have none of
	// theirs.
	bool holds(type_code type) const
	{
		for (const compound_facts_t& facts : of)
			if (facts.code == type)
				return true;
		return file_types.code == type;
	}
};

const record_facts_t& record_facts()
{
	static const record_facts_t facts;
	return facts;
}

// The records' sizes as their types give them (0 for any size) and their
// raw lines' widths, asked only of a resource of one of their codes.
struct record_layouts_t {
	size_t size[app_record_count];
	uint32_t line_width[app_record_count];
	record_layouts_t()
	{
		for (size_t i = 0; i < app_record_count; i++) {
			const compound_spec_t& spec = *compound_spec(app_records[i].type_name);
			size[i] = compound_size(spec);
			line_width[i] = spec.line_width;
		}
	}
};

const record_layouts_t& record_layouts()
{
	static const record_layouts_t layouts;
	return layouts;
}

// "resource", then the id and name where they are not the type's
// defaults. An unnamed resource cannot be written so: the statement
// would give it the type's name.
bool write_record_start(const compound_facts_t& facts, type_code type, int32_t id,
	const char* name)
{
	if (name[0] == '\0' || facts.def_name == nullptr)
		return false;
	if (strcmp(name, facts.def_name) != 0)
		write_rsrc(type, id, name);
	else if (id != facts.def_id)
		emitf(quor_file, "resource(%ld) ", (long)id);
	else
		emit(quor_file, "resource ");
	emit(quor_file, facts.name);
	return true;
}

// What a file-types record holds: no command code, and only texts under
// "types" (or nothing at all). Any other message under its code is
// written as the message it is.
bool is_file_types_record(const BMessage& message)
{
	const char* name;
	type_code type;
	if (message.what != 0)
		return false;
	for (int32_t index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, nullptr) == B_OK;
		index++)
		if (strcmp(name, "types") != 0 || type != B_STRING_TYPE)
			return false;
	return true;
}

// The file types are a message: as such, whenever the value is written
// as a message at all.
bool write_file_types(type_code type, int32_t id, const char* name, const void* bytes,
	size_t size)
{
	const compound_facts_t& facts = record_facts().file_types;
	if (type != facts.code || name[0] == '\0' || !enter_message(size))
		return false;
	BMessage message;
	bool is_record = read_as_message(type, bytes, size, &message)
		&& is_file_types_record(message);
	if (is_record) {
		write_record_start(facts, type, id, name);
		emit(quor_file, " ");
		write_message(nullptr, message, type);
	}
	leave_message(size);
	return is_record;
}

}  // namespace

bool write_builtin_start(const char* type_name, type_code type, int32_t id, const char* name)
{
	compound_facts_t facts = compound_facts(type_name);
	return facts.code == type && write_record_start(facts, type, id, name);
}

namespace {

// The index in app_records of the record whose built-in form the bytes
// are; app_record_count for none.
size_t record_index(type_code type, const uint8_t* bytes, size_t size)
{
	const record_facts_t& all = record_facts();
	if (!all.holds(type))
		return app_record_count;
	for (size_t i = 0; i < app_record_count; i++) {
		if (type != all.of[i].code)
			continue;
		const app_record_t& record = app_records[i];
		size_t fixed = record_layouts().size[i];
		if ((fixed == 0 || size == fixed) && (record.fits == nullptr || record.fits(bytes, size)))
			return i;
	}
	return app_record_count;
}

}  // namespace

bool write_app_record(type_code type, int32_t id, const char* name, const void* data,
	size_t size)
{
	const uint8_t* bytes = (const uint8_t*)data;
	size_t i = record_index(type, bytes, size);
	if (i == app_record_count)
		return write_file_types(type, id, name, data, size);
	const app_record_t& record = app_records[i];
	if (!write_record_start(record_facts().of[i], type, id, name))
		return false;
	if (record.write != nullptr) {
		record.write(bytes, size);
	} else {
		emit(quor_file, " ");
		write_raw_array(bytes, size, record_layouts().line_width[i]);
	}
	return true;
}

const char* app_record_name(type_code type, const char* name, const void* data, size_t size)
{
	size_t i = record_index(type, (const uint8_t*)data, size);
	if (i == app_record_count || name[0] == '\0' || record_facts().of[i].def_name == nullptr)
		return nullptr;
	return app_records[i].type_name;
}

}  // namespace quor
