// Resource emission: each finished resource goes into the output file,
// with the id and name the statement left out taken from its value's type.
#include "parser/emit.h"

#include <cstdio>

#include "compile/abort.h"
#include "compile/driver.h"
#include "compile/memory.h"
#include "quor/interface.h"

namespace quor {

namespace {

// A refused write is the output file's failure, not the script's: it
// names the output path and no line.
[[noreturn]] void report_write_error(status_t status)
{
	char message[QUOR_PATH_MAX];
	snprintf(message, sizeof message, "cannot add resource (%s)", status_text(status));
	record_error(QUOR_WRITE_ERR, rsrc_file, 0, 0, message);
	abort_compile();
}

}  // namespace

void add_resource(id_t id, uint32_t code, data_t data)
{
	int32_t rid = id.has_id ? id.id : data.type.def_id;
	char* name = id.has_name ? id.name : data.type.def_name;
	if ((flags & QUOR_MERGE_RESOURCES) == 0 && rsrc.HasResource(code, rid))
		abort_compile(QUOR_COMPILE_ERR, "duplicate resource");
	status_t status = rsrc.AddResource(code, rid, data.ptr, data.size, name);
	if (status != B_OK)
		report_write_error(status);
	// A type's default name belongs to the type table.
	if (id.has_name)
		free_mem(id.name);
	free_mem(data.ptr);
}

}  // namespace quor
