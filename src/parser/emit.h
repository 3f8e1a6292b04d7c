// The one place where a compile writes to its output resource file.
#ifndef QUOR_PARSER_EMIT_H
#define QUOR_PARSER_EMIT_H

#include <cstdint>

#include "base/values.h"
#include "parser/resource_places.h"
#include "platform/resources.h"

namespace quor {

// The resource file every input of a compile adds to, and its path.
extern BResources rsrc;
extern const char* rsrc_file;

// Adds the resource, taking id and name the statement left out from the
// value's type; aborts with "duplicate resource" or
// "cannot add resource (%s)".
void add_resource(id_t id, uint32_t code, data_t data);
// The same for a resource whose id, name (null for none) and bytes are
// final; they stay the caller's. here is where its statement stands.
void add_resource_bytes(uint32_t code, int32_t id, const char* name, const void* data, size_t size,
	resource_place_t here);

// Adds every resource of from, in index order, as if compiled there;
// on a duplicate or a refused write records the error (against path or
// the output) and stops.
void copy_resources(const char* path, const BResources& from);

}  // namespace quor

#endif
