// The decompile run: the script and header outputs, the walk over every
// resource of every input file, the line that opens each resource
// statement and its header entry, and the removal of the outputs after a
// failure.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <new>
#include <unordered_map>

#include "base/numbers_locale.h"
#include "base/resource_filter.h"
#include "base/state.h"
#include "base/warning.h"
#include "decompile/decompile.h"
#include "decompile/escape.h"
#include "decompile/input.h"
#include "platform/hash.h"
#include "platform/replacement.h"
#include "platform/resources.h"
#include "platform/storage.h"

namespace quor {

// The longest script name whose header name, with ".h", fits header_name.
static const size_t MAX_SCRIPT_NAME = sizeof header_name - 3;

// Header symbols written in this run and the ids they stand for.
static std::unordered_map<std::string, int32_t, text_hash> header_symbols;

static bool is_ident_char(char c)
{
	return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The symbol a named resource gets in the header, or false when the
// symbol would not read back as an identifier.
static bool make_symbol(type_code type, const char* name, std::string& symbol)
{
	if (has_prefix(name)) {
		symbol = name;
		return true;
	}
	char code[5];
	char text[16];
	if (make_code(type, code)) {
		for (const char* p = code; *p != '\0'; p++)
			if (!is_ident_char(*p))
				return false;
		symbol = std::string("R_") + code + "_" + name;
		return true;
	}
	if ((int32_t)type < 0)
		return false;
	snprintf(text, sizeof text, "%ld", (long)(int32_t)type);
	symbol = std::string("R_") + text + "_" + name;
	return true;
}

enum symbol_use_t { SYMBOL_NEW, SYMBOL_KNOWN, SYMBOL_TAKEN };

// Whether the symbol is new, already stands for id, or stands for another
// id. The header holds each symbol once: a repeated enum entry would make
// neither the script nor the header compile.
static symbol_use_t claim_symbol(const std::string& symbol, int32_t id)
{
	auto found = header_symbols.emplace(symbol, id);
	if (found.second)
		return SYMBOL_NEW;
	return found.first->second == id ? SYMBOL_KNOWN : SYMBOL_TAKEN;
}

// Names up to this length go out in one piece with the statement's start.
static const size_t SHORT_NAME = 256;
static const size_t NUMBERED_START_SPACE = 32 + max_string_byte * SHORT_NAME;

// "resource(", the id, then the name (length bytes, at most SHORT_NAME)
// unless there is none, and ") ".
static char* put_numbered_start(char* out, int32_t id, const char* name, size_t length)
{
	memcpy(out, "resource(", 9);
	out = put_decimal(out + 9, id);
	if (length == 0) {
		memcpy(out, ") ", 2);
		return out + 2;
	}
	memcpy(out, ", \"", 3);
	out = put_string_bytes(out + 3, (const uint8_t*)name, length);
	memcpy(out, "\") ", 3);
	return out + 3;
}

void write_rsrc(type_code type, int32_t id, const char* name)
{
	if (name[0] == '\0') {
		output_advance(put_numbered_start(output_space(NUMBERED_START_SPACE), id, name, 0));
		return;
	}
	std::string symbol;
	if ((flags & QUOR_SAVE_NAMES) != 0 && is_ident(name) && make_symbol(type, name, symbol)) {
		symbol_use_t use = claim_symbol(symbol, id);
		// The name goes too: compiled without the bit the symbol names
		// nothing, and with it the resource would be named after the
		// symbol.
		if (use != SYMBOL_TAKEN) {
			emitf(quor_file, "resource(%s, \"", symbol.c_str());
			write_escaped(name);
			emit(quor_file, "\") ");
			if (use == SYMBOL_NEW)
				emitf(header_file, "\t%s = %ld,\n", symbol.c_str(), (long)id);
			return;
		}
	}
	size_t length = strlen(name);
	if (length <= SHORT_NAME) {
		output_advance(put_numbered_start(output_space(NUMBERED_START_SPACE), id, name, length));
		return;
	}
	emitf(quor_file, "resource(%ld, \"", (long)id);
	write_escaped(name);
	emit(quor_file, "\") ");
}

// A string resource of one line, as write_rsrc and write_string would
// write it, in one piece: most resources of a large file are such;
// false when it is not one of them and nothing was written.
static bool write_string_resource(type_code type, int32_t id, const char* name,
	const void* data, size_t size)
{
	if (type != B_STRING_TYPE || (name[0] != '\0' && (flags & QUOR_SAVE_NAMES) != 0))
		return false;
	size_t length = strlen(name);
	if (length > SHORT_NAME)
		return false;
	char* out = output_space(NUMBERED_START_SPACE + one_string_line_space);
	out = put_one_string_line(put_numbered_start(out, id, name, length), (const uint8_t*)data,
		size);
	if (out == nullptr)
		return false;
	output_advance(out);
	return true;
}

// The type and id of every resource written in this run, kept only when
// warnings are wanted: a second resource of one type and id makes a
// script that does not compile. Ids 64 to an entry, one bit each, and the
// entry of the last one kept at hand: ids mostly come in runs, and a run
// then meets the table once every 64 resources.
static std::unordered_map<uint64_t, uint64_t, number_hash> written_resources;
static uint64_t last_written_key;
static uint64_t* last_written = nullptr;

static void check_duplicate(const char* path, type_code type, int32_t id)
{
	if (!warnings_wanted())
		return;
	uint64_t key = (uint64_t)type << 26 | (uint32_t)id >> 6;
	if (last_written == nullptr || key != last_written_key) {
		try {
			last_written = &written_resources[key];  // entries stay where they are
		} catch (const std::bad_alloc&) {
			last_written = nullptr;
			return;  // a warning is never worth a failed run
		}
		last_written_key = key;
	}
	uint64_t bit = 1ull << ((uint32_t)id & 63);
	bool first = (*last_written & bit) == 0;
	*last_written |= bit;
	if (first)
		return;
	char code[5];
	char text[16];
	if (make_code(type, code))
		snprintf(text, sizeof text, "'%s'", code);
	else
		snprintf(text, sizeof text, "0x%08X", (unsigned)type);
	warn_at(path, 0, 0, "a second resource of type %s and id %ld: the script does not compile", text,
		(long)id);
}

void examine_file(const char* path)
{
	BFile file;
	BResources resources;
	if (!open_resource_input(path, &file, &resources))
		return;
	type_code type;
	int32_t id;
	const char* name;
	size_t length;
	for (int32_t index = 0; resources.GetResourceInfo(index, &type, &id, &name, &length)
		&& !write_failed(); index++) {
		tabs = 0;
		// By index, not by type and id: a file may hold two resources of one
		// type and id, and the first one's bytes are not the second's.
		const void* bytes = resources.LoadResourceAt(index, &length);
		if (bytes == nullptr || !resource_kept(type, id, name, bytes, length))
			continue;
		reset_message_budget(length);
		check_duplicate(path, type, id);
		put_script("\n");
		if (!write_file_resource(type, id, name, bytes, length)
			&& !write_app_record(type, id, name, bytes, length)
			&& !write_string_resource(type, id, name, bytes, length)) {
			write_rsrc(type, id, name);
			examine_data(nullptr, type, bytes, length);
		}
		put_script(";\n");
	}
}

// The new script and header, each put in its target's place only when the
// whole run has succeeded; until then the old files stay as they were.
static replacement_t script_output;
static replacement_t header_output;

// Opens the replacement of path, links followed to the file they name,
// and returns a descriptor of its own for a stream on it. Only a regular
// file that is not one of the inputs is replaced, so that nothing else is
// ever emptied; -1 with errno set otherwise.
static int open_output(const char* path, replacement_t& output)
{
	BEntry entry;
	status_t status = entry.SetTo(path, true);
	struct stat info;
	if (status == B_OK && stat(entry.Path(), &info) == 0) {
		if (S_ISDIR(info.st_mode))
			status = status_from_errno(EISDIR);
		else if (!S_ISREG(info.st_mode) || is_input_file(info))
			status = status_from_errno(EINVAL);
	}
	if (status == B_OK)
		status = output.Open(entry.Path());
	int fd = status == B_OK ? dup(output.Descriptor()) : -1;
	if (status != B_OK || fd < 0) {
		errno = status != B_OK ? -status : errno;
		output.Discard();
		return -1;
	}
	fcntl(fd, F_SETFD, FD_CLOEXEC);
	return fd;
}

// Puts a stream on an opened output; null with errno set. The stream
// writes straight through: the text is collected in emit's buffers.
static FILE* start_stream(int fd)
{
	FILE* stream = fdopen(fd, "w");
	if (stream == nullptr) {
		int error = errno;
		close(fd);
		errno = error;
		return nullptr;
	}
	setvbuf(stream, nullptr, _IONBF, 0);
	return stream;
}

// The header as the script's include names it: by its own name, since it
// lies beside the script and includes are looked for beside the file that
// includes them; the folders in the script's name would be looked for
// again below the script's own folder.
static const char* header_include_name()
{
	const char* slash = strrchr(header_name, '/');
	return slash != nullptr ? slash + 1 : header_name;
}

static status_t refuse_output(const char* path)
{
	record_error(QUOR_WRITE_ERR, path, 0, 0, strerror(errno));
	return quor_err;
}

status_t open_output_files()
{
	int script_fd = open_output(quor_name, script_output);
	if (script_fd < 0)
		return refuse_output(quor_name);
	int header_fd = -1;
	if ((flags & QUOR_SAVE_NAMES) != 0) {
		// Both outputs are checked before either is emptied: a script that
		// held something keeps it when the header cannot be written.
		header_fd = open_output(header_name, header_output);
		if (header_fd < 0) {
			status_t status = refuse_output(header_name);
			close(script_fd);
			return status;
		}
	}
	quor_file = start_stream(script_fd);
	if (quor_file == nullptr) {
		if (header_fd >= 0)
			close(header_fd);
		return refuse_output(quor_name);
	}
	if (header_fd < 0)
		return B_OK;
	header_file = start_stream(header_fd);
	if (header_file == nullptr) {
		status_t status = refuse_output(header_name);
		fclose(quor_file);
		quor_file = nullptr;
		return status;
	}
	emitf(quor_file, "\n#include \"%s\"\n", header_include_name());
	emit(header_file, "\nenum\n{\n");
	return B_OK;
}

static void finish_stream(FILE*& stream)
{
	if (stream == nullptr)
		return;
	flush_output(stream);
	if (fclose(stream) != 0)
		note_write_failure(stream, errno);
	stream = nullptr;
}

static void commit_output(replacement_t& output, const char* name)
{
	status_t status = output.Commit(false);
	if (status != B_OK)
		record_error(QUOR_WRITE_ERR, name, 0, 0, status_text(status));
}

void close_output_files()
{
	bool with_header = header_file != nullptr;
	if (with_header)
		emit(header_file, "};\n");
	finish_stream(header_file);
	finish_stream(quor_file);
	if (quor_err == B_OK && write_failed()) {
		record_error(QUOR_WRITE_ERR, write_error_file(), 0, 0, strerror(write_error()));
	}
	// The files and the header first: a script in place always finds them.
	if (quor_err == B_OK)
		commit_files();
	if (quor_err == B_OK && with_header)
		commit_output(header_output, header_name);
	if (quor_err == B_OK)
		commit_output(script_output, quor_name);
}

static void end_run()
{
	script_output.Discard();
	header_output.Discard();
	header_symbols.clear();
	end_files();
	written_resources.clear();
	last_written = nullptr;
	quor_name = nullptr;
	tabs = 0;
}

}  // namespace quor

using namespace quor;

extern "C" status_t quor_decompile(const char* name)
{
	std::lock_guard<std::mutex> hold(library_lock());
	numbers_scope_t numbers;
	clear_error();
	if (name == nullptr || name[0] == '\0'
		|| ((flags & QUOR_SAVE_NAMES) != 0 && strlen(name) > MAX_SCRIPT_NAME)) {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	quor_name = name;
	header_name[0] = '\0';
	if ((flags & QUOR_SAVE_NAMES) != 0)
		snprintf(header_name, sizeof header_name, "%s.h", name);
	reset_write_failure();
	header_symbols.clear();
	quor_err = start_files(name, header_name);
	if (quor_err == B_OK)
		quor_err = open_output_files();
	if (quor_err != B_OK) {
		end_run();
		return quor_err;
	}
	for (const char* path : input_files) {
		examine_file(path);
		if (quor_err != B_OK || write_failed())
			break;
	}
	close_output_files();
	end_run();
	return quor_err;
}
