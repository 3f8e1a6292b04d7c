// The decompiler's way of opening an input, which the public walk over a
// file's resources shares.
#include "decompile/input.h"

#include "base/state.h"

namespace quor {

bool open_resource_input(const char* path, BFile* file, BResources* resources)
{
	if (file->SetTo(path, B_READ_ONLY) != B_OK) {
		record_error(QUOR_FILE_NOT_FOUND, path, 0, 0, nullptr);
		return false;
	}
	if (resources->SetTo(file, false) != B_OK) {
		record_error(QUOR_NO_RESOURCES, path, 0, 0, nullptr);
		return false;
	}
	return true;
}

}  // namespace quor
