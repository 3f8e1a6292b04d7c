// Writers for message values: plain messages with their command code,
// archives with class name and add-on, and the brace block of fields, each
// item written back through examine_data.
#include <cstring>

#include "base/state.h"
#include "decompile/decompile.h"

namespace quor {

// Whether message flattens back to exactly these bytes, as the compiler
// would write them: it never writes fields of fixed size.
static bool flattens_to(const BMessage& message, const void* bytes, size_t size)
{
	if (message.HasFixedSizeField() || (size_t)message.FlattenedSize() != size)
		return false;
	std::string flat(size, '\0');
	message.Flatten(&flat[0], (ssize_t)size);
	return memcmp(flat.data(), bytes, size) == 0;
}

// Bytes under a message's own code are read as a message whenever they
// unflatten, the platform's own loose layouts included, and so are bytes
// in the layout of today's platform under any code, whose sizes must add
// up exactly, and, with QUOR_ANY_TYPE_MESSAGES, every message under any
// code. Other bytes are taken for a message only when the compiler
// would rebuild them byte for byte; with QUOR_RAW_MESSAGES that holds for
// every message, so that the script gives a byte-exact copy.
bool read_as_message(type_code type, const void* bytes, size_t size, BMessage* message)
{
	const char* layout = flattened_layout(bytes, size);
	if (layout == nullptr || message->Unflatten((const char*)bytes, size) != B_OK)
		return false;
	if ((flags & QUOR_RAW_MESSAGES) != 0 || (type != B_MESSAGE_TYPE && layout != later_layout
		&& (flags & QUOR_ANY_TYPE_MESSAGES) == 0))
		return flattens_to(*message, bytes, size);
	return true;
}

// Nested messages are unflattened into copies of their bytes; the copies
// of the messages being written at once stay within these bounds, so that
// deep nesting costs neither the stack nor more than a few times the
// resource's size in memory.
static const int MAX_MESSAGE_DEPTH = 64;
static const size_t MIN_MESSAGE_BUDGET = 16u << 20;
static int message_depth = 0;
static size_t message_bytes = 0;
static size_t message_budget = MIN_MESSAGE_BUDGET;

void reset_message_budget(size_t resource_size)
{
	message_depth = 0;
	message_bytes = 0;
	message_budget = resource_size > MIN_MESSAGE_BUDGET / 4 ? resource_size * 4
		: MIN_MESSAGE_BUDGET;
}

bool enter_message(size_t size)
{
	if (message_depth >= MAX_MESSAGE_DEPTH || size > message_budget - message_bytes)
		return false;
	message_depth++;
	message_bytes += size;
	return true;
}

void leave_message(size_t size)
{
	message_depth--;
	message_bytes -= size;
}

// The text of the field at index when it holds exactly what AddString
// stores for a text: one string item, the text and one final NUL.
static const char* single_string_at(const BMessage& message, int32_t index, const char* wanted)
{
	const char* name;
	type_code type;
	int32_t count;
	if (index < 0 || message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) != B_OK)
		return nullptr;
	if (strcmp(name, wanted) != 0 || type != B_STRING_TYPE || count != 1)
		return nullptr;
	const void* data;
	ssize_t size;
	if (message.FindData(name, type, 0, &data, &size) != B_OK || size < 1)
		return nullptr;
	const char* text = (const char*)data;
	if (memchr(text, 0, (size_t)size) != text + size - 1)
		return nullptr;
	return text;
}

struct archive_t {
	const char* class_name;  // null: not an archive
	const char* add_on;      // null: none
};

// Whether the message holds a field other than "class" and "add_on".
static bool has_body_field(const BMessage& message)
{
	const char* name;
	for (int32_t index = 0; message.GetInfo(B_ANY_TYPE, index, &name, nullptr, nullptr) == B_OK;
		index++)
		if (strcmp(name, "class") != 0 && strcmp(name, "add_on") != 0)
			return true;
	return false;
}

// The index of the field of that name; -1 when there is none.
static int32_t field_index(const BMessage& message, const char* wanted)
{
	const char* name;
	for (int32_t index = 0; message.GetInfo(B_ANY_TYPE, index, &name, nullptr, nullptr) == B_OK;
		index++)
		if (strcmp(name, wanted) == 0)
			return index;
	return -1;
}

// A message reads back as an archive only when the compiler would build
// the same bytes from one: its body fields first, then "class" holding an
// identifier, then, when present, "add_on"; and a body that holds more
// than those two names. Where the same message is enough (messages
// written as the scripts people write, unless raw messages keep every
// byte), the two may stand anywhere: the compiler puts them behind the
// body, and the platform finds fields by name.
static archive_t find_archive(const BMessage& message)
{
	bool anywhere = (flags & QUOR_ANY_TYPE_MESSAGES) != 0 && (flags & QUOR_RAW_MESSAGES) == 0;
	int32_t count = message.CountNames(B_ANY_TYPE);
	archive_t archive = {nullptr, nullptr};
	int32_t add_on_index = anywhere ? field_index(message, "add_on") : count - 1;
	const char* add_on = single_string_at(message, add_on_index, "add_on");
	int32_t class_index = anywhere ? field_index(message, "class")
		: add_on != nullptr ? count - 2 : count - 1;
	const char* class_name = single_string_at(message, class_index, "class");
	if (anywhere && add_on_index >= 0 && add_on == nullptr)
		return archive;  // an "add_on" that the archive's header cannot give
	if (class_name == nullptr || (!anywhere && class_index < 1) || !is_ident(class_name)
		|| is_keyword(class_name) || !has_body_field(message))
		return archive;
	archive.class_name = class_name;
	archive.add_on = add_on;
	return archive;
}

static void write_message_header(const BMessage& message)
{
	emit(quor_file, "message");
	if (message.what != 0) {
		emit(quor_file, "(");
		write_code(message.what);
		emit(quor_file, ")");
	}
}

// Writes the archive's header and takes "class" and "add_on" out of the
// message; their texts are written first, since removing a field frees it.
static void write_archive_header(BMessage& message, const archive_t& archive)
{
	emit(quor_file, "archive");
	if (archive.add_on != nullptr) {
		emit(quor_file, "(\"");
		write_escaped(archive.add_on);
		emit(quor_file, "\"");
		if (message.what != 0) {
			emit(quor_file, ", ");
			write_code(message.what);
		}
		emit(quor_file, ")");
	} else if (message.what != 0) {
		emit(quor_file, "(, ");
		write_code(message.what);
		emit(quor_file, ")");
	}
	emitf(quor_file, " %s", archive.class_name);
	if (archive.add_on != nullptr)
		message.RemoveName("add_on");
	message.RemoveName("class");
}

void write_message(const char* name, BMessage& message, type_code type)
{
	if (type != B_MESSAGE_TYPE) {
		emit(quor_file, "#");
		write_code(type);
		emit(quor_file, " ");
	}
	write_field_name(name);
	archive_t archive = find_archive(message);
	if (archive.class_name != nullptr)
		write_archive_header(message, archive);
	else
		write_message_header(message);
	if (message.CountNames(B_ANY_TYPE) > 0)
		write_fields(message);
}

void write_fields(BMessage& message)
{
	open_brace();
	bool first = true;
	const char* name;
	type_code type;
	int32_t count;
	for (int32_t index = 0; message.GetInfo(B_ANY_TYPE, index, &name, &type, &count) == B_OK;
		index++) {
		for (int32_t item = 0; item < count; item++) {
			const void* data;
			ssize_t size;
			if (message.FindData(name, type, item, &data, &size) != B_OK || size < 0)
				continue;
			if (!first)
				emit(quor_file, ",\n");
			first = false;
			indent();
			examine_data(name, type, data, (size_t)size);
		}
	}
	close_brace();
}

}  // namespace quor
