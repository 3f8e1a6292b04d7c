// The library's process-wide state: the host's lists, the option word,
// the error state every operation leaves behind, and the include-directory
// search.
#include "base/state.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

status_t quor_err = 0;
int32_t quor_err_line = 0;
int32_t quor_err_column = 0;
char quor_err_file[1024];
char quor_err_msg[1024];
char quor_err_note_file[1024];
int32_t quor_err_note_line = 0;
int32_t quor_err_note_column = 0;
char quor_err_note_msg[1024];
char quor_err_explanation[1024];
int32_t quor_err_token_line = 0;
int32_t quor_err_token_column = 0;

namespace quor {

std::vector<char*> input_files;
// Keyed by the pointer itself, not its text: an equal path held in another buffer finds no entry.
std::map<const char*, std::string> input_names;

const char* input_name(const char* file)
{
	auto found = input_names.find(file);
	return found != input_names.end() ? found->second.c_str() : file;
}
std::vector<char*> include_dirs;
std::vector<char*> macro_definitions;
uint32_t flags = 0;

// Built on the first call, which the language makes thread-safe, so it is ready even during other
// files' static initialization.
std::mutex& library_lock()
{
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
	quor_err_explanation[0] = '\0';
	quor_err_token_line = 0;
	quor_err_token_column = 0;
}

// Resets the token place to the error's own, so record_token_place has to come after this call; an
// earlier note or explanation stays until clear_error.
void record_error(status_t code, const char* file, int32_t line, int32_t column, const char* message)
{
	quor_err = code;
	quor_err_line = line;
	quor_err_column = column;
	copy_bounded(quor_err_file, file);
	copy_bounded(quor_err_msg, message != nullptr ? message : "");
	quor_err_token_line = line;
	quor_err_token_column = column;
}

void record_explanation(const char* text)
{
	copy_bounded(quor_err_explanation, text);
}

void record_token_place(int32_t line, int32_t column)
{
	quor_err_token_line = line;
	quor_err_token_column = column;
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
	// Looks at no more than 1,023 characters, so a text of 1,500 gives length 1,023 and the NUL
	// lands in the last byte, index 1,023.
	size_t length = strnlen(text, QUOR_PATH_MAX - 1);
	memcpy(buffer, text, length);
	buffer[length] = '\0';
}

bool open_file_from_include_dir(const char* name, char* path)
{
	size_t name_length = strlen(name);
	for (const char* dir : include_dirs) {
		size_t dir_length = strlen(dir);
		// Equality is refused as well, since the NUL needs a byte: 1,000 + 23 characters fill the
		// buffer exactly, 1,000 + 24 are skipped and the next directory is tried.
		if (dir_length + name_length >= QUOR_PATH_MAX)
			continue;
		memcpy(path, dir, dir_length);
		memcpy(path + dir_length, name, name_length + 1);
		if (access(path, R_OK) == 0)
			return true;
	}
	// path may still hold the last candidate tried.
	return false;
}

bool is_input_file(const struct stat& file)
{
	struct stat input;
	for (const char* path : input_files) {
		// Device and inode together identify a file, and stat follows symbolic links; an input
		// that stat fails on is passed over.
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

}  // namespace quor
