// The exported interface to the library's state: the host's lists, the
// option word, the warning handler and the record of opened files.
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "base/opened_files.h"
#include "base/state.h"
#include "base/warning.h"
#include "preprocessor/macros.h"
#include "quor.h"

namespace quor {

// Frees every element, in order, then empties the list.
static void free_ptr_list(std::vector<char*>& list)
{
	// The entries come from malloc in add_to_list, hence free and not delete.
	for (char* entry : list)
		free(entry);
	list.clear();
}

// Appends a heap copy of text, with suffix, to list.
static status_t add_to_list(std::vector<char*>& list, const char* text, const char* suffix)
{
	// Cleared first, because quor_err is also the result: an error left by an earlier call would
	// otherwise be returned as this one's.
	clear_error();
	if (text == nullptr) {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	size_t length = strlen(text), suffix_length = strlen(suffix);
	// One block holds both parts and the NUL: "src" with "/" takes 3 + 1 + 1 = 5 bytes.
	char* entry = static_cast<char*>(malloc(length + suffix_length + 1));
	if (entry == nullptr) {
		quor_err = B_NO_MEMORY;
		return quor_err;
	}
	memcpy(entry, text, length);
	// The extra byte copied is the suffix's own NUL, which ends the joined string even when the
	// suffix is empty.
	memcpy(entry + length, suffix, suffix_length + 1);
	try {
		list.push_back(entry);
	} catch (const std::bad_alloc&) {
		// A failed push_back leaves the list as it was, so the copy still belongs to this
		// function.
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

status_t quor_add_input_file_as(const char* file, const char* name)
{
	std::lock_guard<std::mutex> hold(library_lock());
	// Checked before anything is added, so a bad name leaves input_files untouched.
	if (name == nullptr || *name == '\0') {
		clear_error();
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	if (add_to_list(input_files, file, "") != B_OK)
		return quor_err;
	try {
		// back() is the copy add_to_list has just appended; the lock held since the start keeps it
		// the last one.
		input_names[input_files.back()] = name;
	} catch (const std::bad_alloc&) {
		// Takes the file back out, so that a call that fails leaves neither the file nor its name
		// behind.
		free(input_files.back());
		input_files.pop_back();
		quor_err = B_NO_MEMORY;
	}
	return quor_err;
}

void quor_free_input_files(void)
{
	std::lock_guard<std::mutex> hold(library_lock());
	// The names go while the entries they were filed under still exist.
	input_names.clear();
	free_ptr_list(input_files);
}

status_t quor_add_define(const char* definition)
{
	std::lock_guard<std::mutex> hold(library_lock());
	std::string text;
	// The call serves as a check only: text is dropped, and the definition is stored as the host
	// wrote it.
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
	// Replaces the whole word: setting 1 and then 2 leaves 2, not 3.
	flags = new_flags;
}

const char* quor_status_text(status_t status)
{
	return status_text(status);
}

void quor_set_warning_handler(quor_warning_fn fn, void* context)
{
	std::lock_guard<std::mutex> hold(library_lock());
	set_warning_handler(fn, context);
}

int32_t quor_count_opened_files(void)
{
	std::lock_guard<std::mutex> hold(library_lock());
	return (int32_t)opened_files().size();
}

const char* quor_opened_file(int32_t index)
{
	std::lock_guard<std::mutex> hold(library_lock());
	if (index < 0 || (size_t)index >= opened_files().size())
		return nullptr;
	// The text stays the record's and must not be freed by the caller. The lock ends with the
	// return, so the pointer holds only while that entry is left unchanged.
	return opened_files()[(size_t)index].c_str();
}
