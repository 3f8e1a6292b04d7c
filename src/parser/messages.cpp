// Message and archive values, built as platform messages and kept in
// their flattened form, and raw values read whole from imported files.
#include "parser/messages.h"

#include <memory>

#include "base/abort.h"
#include "base/memory.h"
#include "base/opened_files.h"
#include "base/position.h"
#include "base/state.h"
#include "parser/picture_import.h"
#include "parser/tables.h"
#include "platform/message.h"
#include "platform/storage.h"

namespace quor {

namespace {

typedef std::unique_ptr<BMessage> message_ptr;

// A refused item would silently vanish from the message, so it fails the
// compile instead: an empty or over-long name, or a type that differs
// from that of an earlier field of the same name.
void add_field(BMessage& msg, const data_t& item)
{
	const char* name = item.name != nullptr ? item.name : "";
	status_t status = msg.AddData(name, item.type.code, item.ptr, item.size, false, 1);
	if (status != B_OK)
		abort_compile(QUOR_COMPILE_ERR, "cannot add field %s", name);
}

void add_string_field(BMessage& msg, const char* name, const char* text)
{
	if (msg.AddString(name, text) != B_OK)
		abort_compile(QUOR_COMPILE_ERR, "cannot add field %s", name);
}

// The message stays owned here until it is flattened, so an abort in
// between cannot leak it.
message_ptr build_msg(list_t fields)
{
	message_ptr msg(new BMessage);
	data_t* items = static_cast<data_t*>(fields.items);
	for (int32_t i = 0; i < fields.count; i++) {
		add_field(*msg, items[i]);
		free_mem(items[i].name);
		free_mem(items[i].ptr);
	}
	free_mem(fields.items);
	return msg;
}

data_t flatten_owned(message_ptr msg)
{
	ssize_t size = msg->FlattenedSize();
	if (size < 0 || (uint64_t)size > UINT32_MAX)
		abort_compile(B_NO_MEMORY, "out of memory");
	data_t d = make_data((uint32_t)size, get_type("message"));
	msg->Flatten(static_cast<char*>(d.ptr), size);
	return d;
}

// Reads the whole file; false when it cannot be had in full. Files of
// 4 GiB or more do not fit a value's 32-bit size and are refused.
bool read_whole_file(BFile& file, data_t& d)
{
	off_t size = 0;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK)
		return false;
	if (size < 0 || (uint64_t)size > UINT32_MAX)
		return false;
	d = make_data((uint32_t)size, get_type("raw"));
	char* out = static_cast<char*>(d.ptr);
	uint32_t done = 0;
	while (done < d.size) {
		ssize_t got = file.Read(out + done, d.size - done);
		if (got <= 0)
			return false;
		done += (uint32_t)got;
	}
	return true;
}

}  // namespace

data_t flatten_msg(BMessage* msg)
{
	return flatten_owned(message_ptr(msg));
}

data_t make_message(list_t fields, uint32_t what)
{
	message_ptr msg = build_msg(fields);
	msg->what = what;
	return flatten_owned(std::move(msg));
}

data_t make_archive(list_t fields, char* class_name, char* add_on, uint32_t what)
{
	message_ptr msg = build_msg(fields);
	msg->what = what;
	add_string_field(*msg, "class", class_name);
	if (add_on != nullptr)
		add_string_field(*msg, "add_on", add_on);
	free_mem(class_name);
	free_mem(add_on);
	return flatten_owned(std::move(msg));
}

// As for an include: the folders the file was looked for in are noted.
[[noreturn]] static void refuse_import(const char* name)
{
	record_note(lexfile, yylineno, token_column(), searched_folders_note(lexfile).c_str());
	abort_compile(QUOR_COMPILE_ERR, "cannot import %s", name);
}

data_t import_data(char* name)
{
	char path[QUOR_PATH_MAX];
	if (!find_included_file(name, lexfile, path))
		refuse_import(name);
	BFile file(path, B_READ_ONLY);
	data_t d;
	if (!read_whole_file(file, d)) {
		file.Unset();
		refuse_import(name);
	}
	file.Unset();
	record_opened_file(path);
	note_import(d, name, path);
	free_mem(name);
	return d;
}

}  // namespace quor
