// Picking resources out of a file: the decompile's filter, and removing
// resources from a resource file or an executable in place.
#include <sys/file.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "base/resource_filter.h"
#include "base/state.h"
#include "compile/driver.h"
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

// Opens the file for writing and holds a lock on it, as a compile into it
// does: runs into one file take turns from reading it to putting the new
// one in its place, and one that waited for a file since replaced opens
// what is there now. False, with the error recorded, when it cannot.
bool open_in_turn(const char* path, const char* shown, BFile* file)
{
	for (;;) {
		status_t status = file->SetTo(path, B_READ_WRITE);
		if (status != B_OK) {
			struct stat info;
			if (stat(path, &info) != 0)
				record_error(QUOR_FILE_NOT_FOUND, shown, 0, 0, nullptr);
			else
				record_error(QUOR_WRITE_ERR, shown, 0, 0, status_text(status));
			return false;
		}
		// A file system without locks is written as before, without turns.
		if (flock(file->Descriptor(), LOCK_EX) != 0 || still_named(*file, path))
			return true;
		file->Unset();
	}
}

// The file's resources, read from the file opened and locked; false, with
// the error recorded, for a file that holds something else or cannot be
// written back.
bool read_in_turn(BFile* file, const char* shown, BResources* old)
{
	status_t status = refuse_executable(old->SetTo(file, false), shown);
	if (status == B_OK)
		return true;
	if (status != QUOR_WRITE_ERR)
		record_error(QUOR_NO_RESOURCES, shown, 0, 0, nullptr);
	return false;
}

// Writes the resources of old at the given indexes, in their order, as the
// whole of the file.
status_t write_kept(BFile* file, const char* shown, const BResources& old,
	const std::vector<int32_t>& kept)
{
	BResources out;
	status_t status = out.SetTo(file, true);
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (size_t i = 0; status == B_OK && i < kept.size(); i++) {
		old.GetResourceInfo(kept[i], &type, &id, &name, &size);
		if (out.HasResource(type, id))
			return refuse_duplicate(shown, type, id);
		status = out.AddResource(type, id, old.LoadResourceAt(kept[i], &size), size, name);
	}
	if (status == B_OK)
		status = out.Sync();
	if (status != B_OK)
		record_error(QUOR_WRITE_ERR, shown, 0, 0, status_text(status));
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
	BFile file;
	BResources old;
	if (!open_in_turn(entry.Path(), path, &file) || !read_in_turn(&file, path, &old))
		return quor_err;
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
	if ((count == 0 || write_kept(&file, path, old, kept) == B_OK) && removed != nullptr)
		*removed = count;
	return quor_err;
}
