// The command's listing of a resource set, for comparing what the
// platform layer holds against the text tests expect.
#ifndef QUOR_TESTS_PLATFORM_LISTING_H
#define QUOR_TESTS_PLATFORM_LISTING_H

#include <string>

#include "platform/resources.h"
#include "resource_listing.h"

using quor::format_type_code;

inline std::string list_resources(const BResources& resources, bool with_bytes)
{
	std::string out;
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t index = 0; resources.GetResourceInfo(index, &type, &id, &name, &size); index++)
		quor::append_resource_line(&out, type, id, name, resources.LoadResourceAt(index, nullptr),
			size, with_bytes);
	return out;
}

#endif
