// Whole-file writing for a host's own outputs, and the removal of
// temporary files for its signal handlers.
#include <unistd.h>

#include <cerrno>

#include "base/state.h"
#include "platform/replacement.h"
#include "platform/storage.h"

using namespace quor;

status_t quor_write_file(const char* path, const void* bytes, size_t size)
{
	std::lock_guard<std::mutex> hold(library_lock());
	clear_error();
	if (path == nullptr || *path == '\0' || (bytes == nullptr && size > 0)) {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	BEntry entry;
	status_t status = entry.SetTo(path, true);
	if (status == B_OK)
		status = replace_file(entry.Path(), bytes, size);
	if (status != B_OK)
		record_error(QUOR_WRITE_ERR, path, 0, 0, status_text(status));
	return quor_err;
}

void quor_remove_temporaries(void)
{
	remove_pending_temporaries();
}
