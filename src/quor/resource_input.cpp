// Reading a file's resources for a caller: the public walk over what it
// holds, and the layout of a value that is a message.
#include <mutex>

#include "base/state.h"
#include "decompile/input.h"
#include "platform/message.h"

using namespace quor;

status_t quor_read_resources(const char* path, quor_resource_fn fn, void* context)
{
	BFile file;
	BResources resources;
	{
		std::lock_guard<std::mutex> hold(library_lock());
		clear_error();
		if (path == nullptr || fn == nullptr) {
			quor_err = B_BAD_VALUE;
			return quor_err;
		}
		if (!open_resource_input(path, &file, &resources))
			return quor_err;
	}
	// The walk touches nothing shared, so the callback may call the
	// library itself.
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t index = 0; resources.GetResourceInfo(index, &type, &id, &name, &size); index++) {
		// By index: a file may hold two resources of one type and id.
		const void* data = resources.LoadResourceAt(index, &size);
		if (fn(context, type, id, name, data, size) != 0)
			break;
	}
	return B_OK;
}

const char* quor_message_layout(const void* data, size_t size)
{
	std::lock_guard<std::mutex> hold(library_lock());
	const char* layout = flattened_layout(data, size);
	BMessage message;
	return layout != nullptr && message.Unflatten((const char*)data, size) == B_OK ? layout
		: nullptr;
}

status_t quor_read_message(const void* data, size_t size, quor_message_item_fn fn, void* context)
{
	BMessage message;
	{
		std::lock_guard<std::mutex> hold(library_lock());
		if (fn == nullptr || data == nullptr || message.Unflatten((const char*)data, size) != B_OK)
			return B_BAD_VALUE;
	}
	const char* name;
	type_code type;
	int32_t count;
	for (int32_t field = 0; message.GetInfo(B_ANY_TYPE, field, &name, &type, &count) == B_OK;
		field++) {
		for (int32_t item = 0; item < count; item++) {
			const void* bytes;
			ssize_t length;
			if (message.FindData(name, type, item, &bytes, &length) != B_OK)
				continue;
			if (fn(context, name, type, bytes, (size_t)length) != 0)
				return B_OK;
		}
	}
	return B_OK;
}
