/*
 * Keeps one process-wide callback with its context; any nonzero answer from it keeps the resource,
 * and a later set replaces both.
 */
#include "base/resource_filter.h"

namespace quor {

namespace {

quor_resource_fn filter = nullptr;
void* filter_context = nullptr;

}  // namespace

void set_resource_filter(quor_resource_fn keep, void* context)
{
	filter = keep;
	filter_context = context;
}

bool resource_kept(uint32_t type, int32_t id, const char* name, const void* data, size_t size)
{
	return filter == nullptr || filter(filter_context, type, id, name, data, size) != 0;
}

}  // namespace quor
