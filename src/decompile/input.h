// Files whose resources are read: by the decompiler, by the public
// reading call, and by a compile that copies resources.
#ifndef QUOR_DECOMPILE_INPUT_H
#define QUOR_DECOMPILE_INPUT_H

#include "platform/resources.h"
#include "platform/storage.h"

namespace quor {

// Opens path and reads its resources; on failure records
// QUOR_FILE_NOT_FOUND (cannot be opened) or QUOR_NO_RESOURCES (holds
// none) for it and returns false.
bool open_resource_input(const char* path, BFile* file, BResources* resources);

}  // namespace quor

#endif
