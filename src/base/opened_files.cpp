// The search for included and imported files, and the files a compile
// opened.
#include "base/opened_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "base/state.h"
#include "platform/hash.h"

namespace quor {

namespace {

std::vector<std::string> opened;
std::unordered_set<std::string, text_hash> opened_set;

bool local_search()
{
	return (flags & QUOR_LOCAL_INCLUDES) != 0;
}

// The file's folder with its final '/', or "" for a bare name.
std::string folder_of(const char* file)
{
	const char* slash = strrchr(file, '/');
	return slash == nullptr ? std::string() : std::string(file, (size_t)(slash - file + 1));
}

}  // namespace

bool find_included_file(const char* name, const char* including_file, char* path)
{
	if (local_search() && including_file != nullptr) {
		std::string local = folder_of(including_file) + name;
		if (local.size() < QUOR_PATH_MAX && access(local.c_str(), R_OK) == 0) {
			memcpy(path, local.c_str(), local.size() + 1);
			return true;
		}
	}
	return open_file_from_include_dir(name, path);
}

std::vector<std::string> searched_folders(const char* including_file)
{
	std::vector<std::string> folders;
	if (local_search() && including_file != nullptr) {
		std::string local = folder_of(including_file);
		folders.push_back(local.empty() ? "." : local.substr(0, local.size() - 1));
	}
	for (const char* dir : include_dirs) {
		// Each directory was stored with a '/' added; one given twice, or
		// also the including file's, was searched once.
		std::string folder(dir, strlen(dir) - 1);
		if (std::find(folders.begin(), folders.end(), folder) == folders.end())
			folders.push_back(folder);
	}
	return folders;
}

std::string searched_folders_note(const char* including_file)
{
	std::vector<std::string> folders = searched_folders(including_file);
	if (folders.empty())
		return "no include folders to search";
	std::string note;
	for (size_t i = 0; i < folders.size(); i++)
		note += (i == 0 ? "folders searched: \"" : ", \"") + folders[i] + "\"";
	return note;
}

void record_opened_file(const char* path)
{
	if (opened_set.insert(path).second)
		opened.push_back(path);
}

const std::vector<std::string>& opened_files()
{
	return opened;
}

void clear_opened_files()
{
	opened.clear();
	opened_set.clear();
}

}  // namespace quor
