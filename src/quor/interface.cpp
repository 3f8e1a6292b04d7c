// The exported interface: the host's lists, the option word, the error
// state every operation leaves behind, and the include-directory search.
#include "quor/interface.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "preprocessor/macros.h"

status_t quor_err = 0;
int32_t quor_err_line = 0;
int32_t quor_err_column = 0;
// The four text buffers must hold QUOR_PATH_MAX characters, since copy_bounded takes no size and
// relies on that.
char quor_err_file[1024];
char quor_err_msg[1024];
char quor_err_note_file[1024];
int32_t quor_err_note_line = 0;
int32_t quor_err_note_column = 0;
char quor_err_note_msg[1024];

namespace quor {

std::vector<char*> input_files;
std::vector<char*> include_dirs;
std::vector<char*> macro_definitions;
uint32_t flags = 0;

std::mutex& library_lock()
{
	// Built on first use, so it is ready even for a call made during static initialization. It is
	// not recursive: code holding it must not call an exported function that takes it.
	static std::mutex lock;
	return lock;
}

void clear_error()
{
	quor_err = 0;
	quor_err_line = 0;
	quor_err_column = 0;
	quor_err_file[0] = '\0';
	quor_err_msg[0] = '\0';
	quor_err_note_file[0] = '\0';
	quor_err_note_line = 0;
	quor_err_note_column = 0;
	quor_err_note_msg[0] = '\0';
}

// Leaves the note fields alone, so a note from an earlier call goes only through clear_error.
// Unlike message, file must not be null.
void record_error(status_t code, const char* file, int32_t line, int32_t column, const char* message)
{
	quor_err = code;
	quor_err_line = line;
	quor_err_column = column;
	copy_bounded(quor_err_file, file);
	copy_bounded(quor_err_msg, message != nullptr ? message : "");
}

void record_note(const char* file, int32_t line, int32_t column, const char* message)
{
	quor_err_note_line = line;
	quor_err_note_column = column;
	copy_bounded(quor_err_note_file, file);
	copy_bounded(quor_err_note_msg, message);
}

void copy_bounded(char* buffer, const char* text)
{
	size_t length = strnlen(text, QUOR_PATH_MAX - 1);
	memcpy(buffer, text, length);
	buffer[length] = '\0';
}

// Frees every element, in order, then empties the list.
static void free_ptr_list(std::vector<char*>& list)
{
	// free matches the malloc in add_to_list, the list's owner of each copy.
	for (char* entry : list)
		free(entry);
	list.clear();
}

bool open_file_from_include_dir(const char* name, char* path)
{
	size_t name_length = strlen(name);
	for (const char* dir : include_dirs) {
		size_t dir_length = strlen(dir);
		// The sum leaves out the terminator: 1000 + 23 = 1023 still fits in 1024 characters, while
		// 1024 is skipped and the next directory tried.
		if (dir_length + name_length >= QUOR_PATH_MAX)
			continue;
		// The directory already ends in '/', so plain joining gives the path. The buffer is
		// overwritten for each candidate, so after false it may hold the last one tried.
		memcpy(path, dir, dir_length);
		memcpy(path + dir_length, name, name_length + 1);
		if (access(path, R_OK) == 0)
			return true;
	}
	return false;
}

bool is_input_file(const struct stat& file)
{
	struct stat input;
	for (const char* path : input_files) {
		// Device and inode together identify a file, which is why links compare equal. An input
		// that cannot be examined counts as no match.
		if (stat(path, &input) == 0 && input.st_dev == file.st_dev && input.st_ino == file.st_ino)
			return true;
	}
	return false;
}

bool names_an_input_file(const char* path)
{
	struct stat file;
	return stat(path, &file) == 0 && is_input_file(file);
}

// Appends a heap copy of text, with suffix, to list.
static status_t add_to_list(std::vector<char*>& list, const char* text, const char* suffix)
{
	clear_error();
	if (text == nullptr) {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	size_t length = strlen(text), suffix_length = strlen(suffix);
	char* entry = static_cast<char*>(malloc(length + suffix_length + 1));
	if (entry == nullptr) {
		quor_err = B_NO_MEMORY;
		return quor_err;
	}
	memcpy(entry, text, length);
	memcpy(entry + length, suffix, suffix_length + 1);
	// Until push_back succeeds the list does not own entry, so it is freed here; catching also
	// keeps the exception from leaving the exported call.
	try {
		list.push_back(entry);
	} catch (const std::bad_alloc&) {
		free(entry);
		quor_err = B_NO_MEMORY;
	}
	return quor_err;
}

}  // namespace quor

using namespace quor;

int32_t quor_get_version(void)
{
	return 2;
}

status_t quor_add_include_dir(const char* dir)
{
	std::lock_guard<std::mutex> hold(library_lock());
	// The added '/' is what open_file_from_include_dir relies on: "inc" is stored as "inc/", and
	// "inc/" as "inc//".
	return add_to_list(include_dirs, dir, "/");
}

void quor_free_include_dirs(void)
{
	std::lock_guard<std::mutex> hold(library_lock());
	free_ptr_list(include_dirs);
}

status_t quor_add_input_file(const char* file)
{
	std::lock_guard<std::mutex> hold(library_lock());
	return add_to_list(input_files, file, "");
}

void quor_free_input_files(void)
{
	std::lock_guard<std::mutex> hold(library_lock());
	free_ptr_list(input_files);
}

status_t quor_add_define(const char* definition)
{
	std::lock_guard<std::mutex> hold(library_lock());
	std::string text;
	// The parsed text only serves as a check and is dropped; the list keeps the definition as
	// given. This path never reaches add_to_list, so it clears the old error itself.
	if (definition == nullptr || !definition_text(definition, text)) {
		clear_error();
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	return add_to_list(macro_definitions, definition, "");
}

void quor_free_defines(void)
{
	std::lock_guard<std::mutex> hold(library_lock());
	free_ptr_list(macro_definitions);
}

void quor_set_flags(uint32_t new_flags)
{
	std::lock_guard<std::mutex> hold(library_lock());
	// Replaces the whole word, so bits set earlier are lost unless passed again.
	flags = new_flags;
}

const char* quor_status_text(status_t status)
{
	return status_text(status);
}
