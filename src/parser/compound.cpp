// Compound types: the default value of any type, and compound values
// built by filling one slot per field from positional and named values,
// then laying the slots (or the fields' defaults) end to end.
#include "parser/compound.h"

#include <cstring>
#include <string_view>
#include <unordered_map>

#include "base/abort.h"
#include "base/memory.h"
#include "parser/expr.h"
#include "parser/messages.h"
#include "parser/picture_import.h"
#include "parser/places.h"
#include "parser/suggestions.h"
#include "parser/tables.h"
#include "platform/hash.h"
#include "platform/message.h"
#include "quor.h"
#include "types/builtin_types.h"
#include "base/state.h"

namespace quor {

namespace {

// Sizes are 32-bit; a value whose fields add up to more cannot be stored.
uint32_t total_size(uint64_t size)
{
	if (size > UINT32_MAX)
		abort_compile(B_NO_MEMORY, "out of memory");
	return (uint32_t)size;
}

data_t make_builtin_default(type_t t)
{
	type_facts_t facts = facts_of(t.code);
	if (facts.kind == message_kind) {
		data_t d = flatten_msg(new BMessage);
		d.type = t;
		return d;
	}
	data_t d = make_data(facts.width, t);
	memset(d.ptr, 0, d.size);
	return d;
}

// "the fields of point are x and y", for a name none of them is near.
std::string field_list(type_t t)
{
	if (t.count == 0)
		return std::string(t.name) + " has no fields";
	if (t.count == 1)
		return std::string("the only field of ") + t.name + " is " + t.fields[0].name;
	std::string text = std::string("the fields of ") + t.name + " are ";
	for (int32_t i = 0; i < t.count; i++) {
		if (i > 0)
			text += i == t.count - 1 ? " and " : ", ";
		text += t.fields[i].name;
	}
	return text;
}

// "unknown field NAME" at the name, with the nearest field's name, or
// the type's fields when none is near.
[[noreturn]] void refuse_field(type_t t, const char* name)
{
	record_compile_error(QUOR_COMPILE_ERR, "unknown field %s", name);
	point_at_name(name);
	nearest_name_t nearest(name);
	for (int32_t i = 0; i < t.count; i++)
		nearest.offer(t.fields[i].name);
	if (!note_suggestion(nearest.best()))
		record_note(quor_err_file, quor_err_token_line, quor_err_token_column, field_list(t).c_str());
	abort_compile();
}

// Finds the slot of each value of one compound literal. A scan per value
// would make a type of many fields cost the square of its size, so named
// values go through an index of the field names, built on first use
// (the first field of a name wins), and positional values through a
// cursor: slots only ever fill, so the first empty one never moves back.
struct slot_finder_t {
	type_t type;
	int32_t next_empty = 0;
	std::unordered_map<std::string_view, int32_t, text_hash> by_name;

	int32_t named(const char* name)
	{
		if (by_name.empty())
			for (int32_t i = 0; i < type.count; i++)
				by_name.emplace(type.fields[i].name, i);
		auto it = by_name.find(name);
		if (it == by_name.end())
			refuse_field(type, name);
		return it->second;
	}

	int32_t empty(const data_t* slots)
	{
		while (next_empty < type.count && slots[next_empty].ptr != nullptr)
			next_empty++;
		if (next_empty == type.count)
			abort_compile(QUOR_COMPILE_ERR, "too many fields");
		return next_empty;
	}
};

// The slot's bytes as they go into the value: cut or padded to the
// field's fixed size.
data_t sized_slot(const field_t& f, data_t slot)
{
	return f.resize != 0 ? fit_to_field(slot, f.resize) : slot;
}

}  // namespace

data_t make_default(type_t t)
{
	if (is_builtin_type(t))
		return make_builtin_default(t);
	uint64_t size = 0;
	for (int32_t i = 0; i < t.count; i++)
		size += t.fields[i].data.size;
	data_t d = make_data(total_size(size), t);
	char* out = static_cast<char*>(d.ptr);
	for (int32_t i = 0; i < t.count; i++) {
		const data_t& def = t.fields[i].data;
		memcpy(out, def.ptr, def.size);
		out += def.size;
	}
	return d;
}

static data_t* fill_slots(type_t t, list_t values)
{
	size_t bytes = (size_t)t.count * sizeof(data_t);
	data_t* slots = static_cast<data_t*>(alloc_mem(bytes));
	memset(slots, 0, bytes);
	data_t* items = static_cast<data_t*>(values.items);
	slot_finder_t finder{t, 0, {}};
	for (int32_t i = 0; i < values.count; i++) {
		data_t v = items[i];
		char* name = v.name;
		int32_t slot;
		if (name == nullptr) {
			slot = finder.empty(slots);
		} else {
			slot = finder.named(name);
			free_mem(slots[slot].ptr);  // a later value replaces an earlier one
			slots[slot].ptr = nullptr;
		}
		slots[slot] = cast_to_field(t.fields[slot], v, name);
		slots[slot].name = nullptr;
		free_mem(name);
	}
	return slots;
}

static data_t convert_slots(type_t t, data_t* slots)
{
	uint64_t size = 0;
	for (int32_t i = 0; i < t.count; i++) {
		const field_t& f = t.fields[i];
		if (slots[i].ptr == nullptr)
			size += f.data.size;
		else
			size += f.resize != 0 ? f.resize : slots[i].size;
	}
	data_t d = make_data(total_size(size), t);
	char* out = static_cast<char*>(d.ptr);
	for (int32_t i = 0; i < t.count; i++) {
		const field_t& f = t.fields[i];
		if (slots[i].ptr == nullptr) {
			memcpy(out, f.data.ptr, f.data.size);
			out += f.data.size;
			continue;
		}
		data_t v = sized_slot(f, slots[i]);
		memcpy(out, v.ptr, v.size);
		out += v.size;
		free_mem(v.ptr);
	}
	free_mem(slots);
	return d;
}

data_t make_type(char* name, list_t values)
{
	type_t t = get_type(name);
	// A type of one value, such as an icon, may take an import as a picture.
	if (values.count == 1)
		static_cast<data_t*>(values.items)[0] = convert_import(t.code, static_cast<data_t*>(values.items)[0]);
	data_t* slots = fill_slots(t, values);
	data_t d = convert_slots(t, slots);
	free_mem(name);
	free_mem(values.items);
	return d;
}

}  // namespace quor
