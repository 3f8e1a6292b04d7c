// Resource emission: each finished resource goes into the output file,
// with the id and name the statement left out taken from its value's
// type; resources copied from a file go in under the same rules.
#include "parser/emit.h"

#include <cstdio>

#include "base/abort.h"
#include "base/memory.h"
#include "base/state.h"
#include "parser/picture_import.h"

namespace quor {

BResources rsrc;
const char* rsrc_file = nullptr;

namespace {

constexpr uint32_t adopted_size = 65536;

bool is_duplicate(uint32_t code, int32_t id)
{
	return (flags & QUOR_MERGE_RESOURCES) == 0 && rsrc.HasResource(code, id);
}

void refuse_duplicate(uint32_t code, int32_t id)
{
	if (is_duplicate(code, id))
		abort_compile(QUOR_COMPILE_ERR, "duplicate resource");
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
	// A large value's block goes over to the output as it is: a copy would
	// touch every page of it once more.
	if (data.size >= adopted_size) {
		refuse_duplicate(code, rid);
		if (!stored(rsrc.AddResource(code, rid, malloc_ptr(untrack_mem(data.ptr)), data.ptr, data.size,
				name)))
			abort_compile();
	} else {
		add_resource_bytes(code, rid, name, data.ptr, data.size);
		free_mem(data.ptr);
	}
	// A type's default name belongs to the type table.
	if (id.has_name)
		free_mem(id.name);
}

void add_resource_bytes(uint32_t code, int32_t id, const char* name, const void* data, size_t size)
{
	refuse_duplicate(code, id);
	if (!stored(rsrc.AddResource(code, id, data, size, name)))
		abort_compile();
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
	}
}

}  // namespace quor
