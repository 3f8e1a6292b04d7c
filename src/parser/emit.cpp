// Resource emission: each finished resource goes into the output file,
// with the id and name the statement left out taken from its value's
// type; resources copied from a file go in under the same rules.
#include "parser/emit.h"

#include <cstdio>
#include <string>

#include "base/abort.h"
#include "base/memory.h"
#include "base/position.h"
#include "base/state.h"
#include "parser/picture_import.h"
#include "parser/places.h"
#include "parser/resource_places.h"
#include "parser/tokens.h"

namespace quor {

BResources rsrc;
const char* rsrc_file = nullptr;

namespace {

constexpr uint32_t adopted_size = 65536;

bool merging()
{
	return (flags & QUOR_MERGE_RESOURCES) != 0;
}

bool is_duplicate(uint32_t code, int32_t id)
{
	return !merging() && rsrc.HasResource(code, id);
}

// "type 'CSTR' and id 1", a code of unprintable bytes in hexadecimal.
std::string resource_words(uint32_t code, int32_t id)
{
	char text[48];
	bool printable = true;
	for (int shift = 24; shift >= 0; shift -= 8) {
		unsigned c = (code >> shift) & 0xFF;
		printable = printable && c >= 0x20 && c < 0x7F && c != '\'' && c != '\\';
	}
	if (printable)
		snprintf(text, sizeof text, "type '%c%c%c%c' and id %ld", (char)(code >> 24), (char)(code >> 16),
			(char)(code >> 8), (char)code, (long)id);
	else
		snprintf(text, sizeof text, "type 0x%08X and id %ld", (unsigned)code, (long)id);
	return text;
}

// The index of the resource of that type and id, found only when a
// duplicate needs it.
int32_t index_of(uint32_t code, int32_t id)
{
	type_code type;
	int32_t found;
	const char* name;
	size_t size;
	for (int32_t index = 0; rsrc.GetResourceInfo(index, &type, &found, &name, &size); index++)
		if (type == code && found == id)
			return index;
	return -1;
}

// Rare, and out of the way of the loop that adds a file's resources.
[[noreturn]] __attribute__((noinline, cold)) void refuse_duplicate(uint32_t code, int32_t id,
	const resource_place_t& here)
{
	record_compile_error(QUOR_COMPILE_ERR, "duplicate resource");
	std::string words = resource_words(code, id);
	record_explanation(("duplicate resource of " + words).c_str());
	if (here.column > 0)
		record_token_place(here.line, here.column);
	std::string file;
	resource_place_t first;
	if (resource_place(index_of(code, id), &file, &first))
		record_note(file.c_str(), first.line, first.column,
			("the first resource of " + words + " is here").c_str());
	abort_compile();
}

// The resource statement being reduced: where its keyword stands (its
// line without a column when that lies in another file).
resource_place_t statement_here()
{
	token_place_t place;
	statement_start(&place);
	if (!in_current_file(place))
		return resource_place_t{yylineno, 0};
	return resource_place_t{place.line, start_column(place)};
}

inline void keep_place(const resource_place_t& place)
{
	if (!merging())
		keep_resource_place(place);
}

// A refused write is the output file's failure, not the script's: it
// names the output path and no line.
bool stored(status_t status)
{
	if (status == B_OK)
		return true;
	char message[QUOR_PATH_MAX];
	snprintf(message, sizeof message, "cannot add resource (%s)", status_text(status));
	record_error(QUOR_WRITE_ERR, rsrc_file, 0, 0, message);
	return false;
}

}  // namespace

void add_resource(id_t id, uint32_t code, data_t data)
{
	data = convert_import(code, data);
	forget_import();
	int32_t rid = id.has_id ? id.id : data.type.def_id;
	char* name = id.has_name ? id.name : data.type.def_name;
	resource_place_t here = statement_here();
	enter_place_file();
	// A large value's block goes over to the output as it is: a copy would
	// touch every page of it once more.
	if (data.size >= adopted_size) {
		if (is_duplicate(code, rid))
			refuse_duplicate(code, rid, here);
		if (!stored(rsrc.AddResource(code, rid, malloc_ptr(untrack_mem(data.ptr)), data.ptr, data.size,
				name)))
			abort_compile();
		keep_place(here);
	} else {
		add_resource_bytes(code, rid, name, data.ptr, data.size, here);
		free_mem(data.ptr);
	}
	// A type's default name belongs to the type table.
	if (id.has_name)
		free_mem(id.name);
}

void add_resource_bytes(uint32_t code, int32_t id, const char* name, const void* data, size_t size,
	resource_place_t here)
{
	bool merge = merging();
	if (!merge && rsrc.HasResource(code, id))
		refuse_duplicate(code, id, here);
	if (!stored(rsrc.AddResource(code, id, data, size, name)))
		abort_compile();
	if (!merge)
		keep_resource_place(here);
}

void copy_resources(const char* path, const BResources& from)
{
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t index = 0; from.GetResourceInfo(index, &type, &id, &name, &size); index++) {
		if (is_duplicate(type, id)) {
			char message[64];
			snprintf(message, sizeof message, "duplicate resource (type 0x%08X, id %ld)",
				(unsigned)type, (long)id);
			record_error(QUOR_COMPILE_ERR, path, 0, 0, message);
			return;
		}
		if (!stored(rsrc.AddResource(type, id, from.LoadResourceAt(index, nullptr), size, name)))
			return;
		if (!merging())
			keep_copied_place(path);
	}
}

}  // namespace quor
