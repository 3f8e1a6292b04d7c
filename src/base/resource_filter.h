// The host's choice of resources: which ones a decompile writes.
#ifndef QUOR_BASE_RESOURCE_FILTER_H
#define QUOR_BASE_RESOURCE_FILTER_H

#include <cstddef>
#include <cstdint>

#include "quor.h"

namespace quor {

// The filter quor_set_resource_filter set; null keeps every resource.
void set_resource_filter(quor_resource_fn keep, void* context);

// True when the filter keeps the resource, or none is set.
bool resource_kept(uint32_t type, int32_t id, const char* name, const void* data, size_t size);

}  // namespace quor

#endif
