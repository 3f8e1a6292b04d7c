// The built-in types' codes by name, and the record a resource is, for
// hosts that name types as scripts do.
#include <cstring>

#include "decompile/decompile.h"
#include "quor.h"
#include "types/builtin_types.h"

using namespace quor;

uint32_t quor_type_code(const char* name)
{
	if (name == nullptr)
		return 0;
	for (size_t i = 0; i < simple_type_count; i++)
		if (strcmp(simple_types[i].name, name) == 0)
			return simple_types[i].code;
	compound_facts_t facts = compound_facts(name);
	return facts.name != nullptr ? facts.code : 0;
}

const char* quor_record_type(uint32_t type, const char* name, const void* data, size_t size)
{
	if (name == nullptr || (data == nullptr && size > 0))
		return nullptr;
	return app_record_name(type, name, data, size);
}
