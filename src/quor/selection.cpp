// Picking resources out of a file: the decompile's filter, and removing
// resources from a resource file or an executable in place.
#include <cstdio>
#include <mutex>
#include <vector>

#include "base/resource_filter.h"
#include "base/state.h"
#include "compile/driver.h"
#include "decompile/input.h"
#include "platform/resources.h"

namespace quor {

namespace {

// A file other tools wrote may hold two resources of one type and id,
// which a resource set cannot: writing it back would lose one, so the
// file is left as it is.
status_t refuse_duplicate(const char* path, type_code type, int32_t id)
{
	char message[160];
	snprintf(message, sizeof message, "holds two resources of type 0x%08X and id %ld, which cannot"
		" both be written back; nothing is removed", (unsigned)type, (long)id);
	record_error(QUOR_WRITE_ERR, path, 0, 0, message);
	return quor_err;
}

// Writes the resources of old at the given indexes, in their order, as the
// whole of the file at path.
status_t write_kept(const char* path, const BResources& old, const std::vector<int32_t>& kept)
{
	BFile file(path, B_READ_WRITE);
	BResources out;
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = refuse_executable(out.SetTo(&file, true), path);
	if (status == QUOR_WRITE_ERR)
		return status;
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (size_t i = 0; status == B_OK && i < kept.size(); i++) {
		old.GetResourceInfo(kept[i], &type, &id, &name, &size);
		if (out.HasResource(type, id))
			return refuse_duplicate(path, type, id);
		status = out.AddResource(type, id, old.LoadResourceAt(kept[i], &size), size, name);
	}
	if (status == B_OK)
		status = out.Sync();
	if (status != B_OK)
		record_error(QUOR_WRITE_ERR, path, 0, 0, status_text(status));
	return quor_err;
}

}  // namespace

}  // namespace quor

using namespace quor;

void quor_set_resource_filter(quor_resource_fn keep, void* context)
{
	std::lock_guard<std::mutex> hold(library_lock());
	set_resource_filter(keep, context);
}

status_t quor_delete_resources(const char* path, quor_resource_fn select, void* context,
	int32_t* removed)
{
	std::lock_guard<std::mutex> hold(library_lock());
	clear_error();
	if (removed != nullptr)
		*removed = 0;
	if (path == nullptr || *path == '\0' || select == nullptr) {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	BEntry entry;
	if (entry.SetTo(path, true) != B_OK) {
		record_error(QUOR_FILE_NOT_FOUND, path, 0, 0, nullptr);
		return quor_err;
	}
	BFile input;
	BResources old;
	if (!open_resource_input(entry.Path(), &input, &old)) {
		copy_bounded(quor_err_file, path);
		return quor_err;
	}
	std::vector<int32_t> kept;
	int32_t count = 0;
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t index = 0; old.GetResourceInfo(index, &type, &id, &name, &size); index++) {
		if (select(context, type, id, name, old.LoadResourceAt(index, &size), size) != 0)
			count++;
		else
			kept.push_back(index);
	}
	if (count > 0 && write_kept(entry.Path(), old, kept) != B_OK)
		copy_bounded(quor_err_file, path);
	else if (removed != nullptr)
		*removed = count;
	return quor_err;
}
