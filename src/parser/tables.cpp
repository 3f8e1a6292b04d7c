// The symbol, type and define tables of the file being compiled: ordered
// maps keyed by the name pointers they are given, compared by content.
#include "parser/tables.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <vector>

#include "base/abort.h"
#include "parser/places.h"
#include "parser/suggestions.h"
#include "quor.h"

namespace quor {

namespace {

struct ident_compare_t {
	bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

std::map<const char*, int32_t, ident_compare_t> symbol_table;
std::map<const char*, type_t, ident_compare_t> type_table;
std::map<const char*, define_t, ident_compare_t> define_table;

// Every literal asks for its type by name ("int32", "raw", ...), so the
// entries found are remembered by the name pointer asked with. A map entry
// and its key stay where they are until the tables are cleared; a hit is
// still confirmed by content unless it is the key itself, since a freed
// identifier's address can come back holding another name.
struct type_hit_t {
	const char* asked;
	const std::pair<const char* const, type_t>* entry;
};
constexpr size_t type_hit_count = 16;
type_hit_t type_hits[type_hit_count];

// The name pointer of each built-in that a script's type may replace.
std::vector<const char*> replaceable_types;

type_hit_t& type_hit_slot(const char* name)
{
	return type_hits[(reinterpret_cast<uintptr_t>(name) >> 3) % type_hit_count];
}

template <typename table_t>
void offer_names(nearest_name_t& nearest, const table_t& table)
{
	for (const auto& entry : table)
		nearest.offer(entry.first);
}

// "unknown ... NAME" at the name itself, with the nearest name in scope
// when one is near.
[[noreturn]] void refuse_name(const char* format, const char* name, const nearest_name_t& nearest)
{
	record_compile_error(QUOR_COMPILE_ERR, format, name);
	point_at_name(name);
	note_suggestion(nearest.best());
	abort_compile();
}

}  // namespace

int32_t enum_cnt = 0;

void add_symbol(char* name, int32_t value)
{
	if (!symbol_table.emplace(name, value).second)
		refuse_name("duplicate symbol %s", name, nearest_name_t(""));
}

int32_t get_symbol(const char* name)
{
	auto it = symbol_table.find(name);
	if (it == symbol_table.end()) {
		nearest_name_t nearest(name);
		offer_names(nearest, symbol_table);
		refuse_name("unknown symbol %s", name, nearest);
	}
	return it->second;
}

void add_builtin_type(uint32_t code, const char* name)
{
	type_t t;
	t.code = code;
	t.name = const_cast<char*>(name);
	t.count = 0;
	t.fields = nullptr;
	t.def_id = 1;
	t.def_name = nullptr;
	type_table.emplace(t.name, t);
}

void add_builtin_compound(type_t type, bool replaceable)
{
	if (type_table.emplace(type.name, type).second && replaceable)
		replaceable_types.push_back(type.name);
}

// Drops the built-in of the name if a script's type may take its place.
static void give_way(const char* name)
{
	auto it = type_table.find(name);
	if (it == type_table.end())
		return;
	auto r = std::find(replaceable_types.begin(), replaceable_types.end(), it->first);
	if (r == replaceable_types.end())
		refuse_name("duplicate type %s", name, nearest_name_t(""));
	replaceable_types.erase(r);
	std::fill(std::begin(type_hits), std::end(type_hits), type_hit_t{nullptr, nullptr});
	type_table.erase(it);
}

void add_user_type(id_t id, uint32_t code, char* name, list_t fields)
{
	give_way(name);
	type_t t;
	t.code = code;
	t.name = name;
	t.count = fields.count;
	t.fields = static_cast<field_t*>(fields.items);
	t.def_id = id.has_id ? id.id : 1;
	t.def_name = id.has_name ? id.name : nullptr;
	type_table.emplace(name, t);
}

type_t get_type(const char* name)
{
	type_hit_t& hit = type_hit_slot(name);
	if (hit.entry != nullptr && hit.asked == name
			&& (hit.entry->first == name || strcmp(hit.entry->first, name) == 0))
		return hit.entry->second;
	auto it = type_table.find(name);
	if (it == type_table.end()) {
		nearest_name_t nearest(name);
		offer_names(nearest, type_table);
		refuse_name("unknown type %s", name, nearest);
	}
	hit = type_hit_t{name, &*it};
	return it->second;
}

bool is_type(const char* name)
{
	return type_table.count(name) != 0;
}

bool is_builtin_type(type_t t)
{
	return t.count == 0;
}

bool same_type(type_t a, type_t b)
{
	return a.name == b.name;
}

define_t get_define(const char* name)
{
	auto it = define_table.find(name);
	if (it == define_table.end()) {
		// A bare name is a type's or a define's.
		nearest_name_t nearest(name);
		offer_names(nearest, define_table);
		offer_names(nearest, type_table);
		refuse_name("unknown define %s", name, nearest);
	}
	return it->second;
}

void add_define(const char* name, int32_t value)
{
	define_table.emplace(name, define_t{name, value});
}

void clear_tables()
{
	symbol_table.clear();
	type_table.clear();
	replaceable_types.clear();
	std::fill(std::begin(type_hits), std::end(type_hits), type_hit_t{nullptr, nullptr});
	define_table.clear();
}

}  // namespace quor
