// The library's process-wide state behind the exported interface: the
// host's two lists, the option word and the error state.
#ifndef QUOR_BASE_STATE_H
#define QUOR_BASE_STATE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/status.h"
#include "quor.h"

namespace quor {

// Held by every exported call that touches the state below or the
// scanner's and parser's: they are one for the whole process, so a second
// thread's call waits for the first to end.
std::mutex& library_lock();

extern std::vector<char*> input_files;
// The name an input is known by, where the host gave one
// (quor_add_input_file_as); else the input's own path.
extern std::map<const char*, std::string> input_names;
const char* input_name(const char* file);
extern std::vector<char*> include_dirs;
extern std::vector<char*> macro_definitions;
extern uint32_t flags;

constexpr size_t QUOR_PATH_MAX = 1024;

void clear_error();

// Copies text into a buffer of QUOR_PATH_MAX characters, cutting it at
// 1,023 characters; never writes past the buffer.
void copy_bounded(char* buffer, const char* text);

// Records the error state: the status, the file, the line and column
// (0 when not known) and the message (null for none); the texts are cut
// at 1,023 characters.
void record_error(status_t code, const char* file, int32_t line, int32_t column, const char* message);
// Records the note beside the error, in the same way; the error is left
// as it is.
void record_note(const char* file, int32_t line, int32_t column, const char* message);
// The explanation beside the error, and the offending token's own place
// (record_error sets it to the error's place); the error is left as it is.
void record_explanation(const char* text);
void record_token_place(int32_t line, int32_t column);

// Looks name up in the include directories, in order; on success leaves
// the found path in path (QUOR_PATH_MAX characters) and returns true. A
// directory and name that do not fit the buffer are not a match.
bool open_file_from_include_dir(const char* name, char* path);

// True when file is one of the input files (the same file, whatever
// path or link names it); names_an_input_file asks the same of a path,
// false when nothing is there.
bool is_input_file(const struct stat& file);
bool names_an_input_file(const char* path);

}  // namespace quor

#endif
