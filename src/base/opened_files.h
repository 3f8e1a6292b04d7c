// Finding the files that #include and import name, and the record of
// the files a compile opened, which the host reads for its dependencies.
#ifndef QUOR_BASE_OPENED_FILES_H
#define QUOR_BASE_OPENED_FILES_H

#include <string>
#include <vector>

namespace quor {

// Looks name up for a file that including_file names: with
// QUOR_LOCAL_INCLUDES, in including_file's folder first, then in the
// include directories. On success the path found is in path
// (QUOR_PATH_MAX characters). A null including_file searches the include
// directories only, as an #include <file> does.
bool find_included_file(const char* name, const char* including_file, char* path);

// The folders find_included_file searches, in order, as the host gave
// them ("." for the current directory).
std::vector<std::string> searched_folders(const char* including_file);

// The note beside a file that was not found: "folders searched: "a",
// "b"", or "no include folders to search".
std::string searched_folders_note(const char* including_file);

// Each path once, in the order first opened.
void record_opened_file(const char* path);
const std::vector<std::string>& opened_files();
void clear_opened_files();

}  // namespace quor

#endif
