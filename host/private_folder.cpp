/*
 * Makes a uniquely named directory on construction and keeps either its path or the reason it
 * failed. file() records the paths it hands out, so the destructor can unlink them before rmdir,
 * which removes only an empty directory.
 */
#include "private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace quor {

private_folder_t::private_folder_t()
{
	const char* base = getenv("TMPDIR");
	std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp")
		+ "/quor.XXXXXX";
	if (mkdtemp(&pattern[0]) != nullptr)
		path_ = pattern;
	else
		error_ = strerror(errno);
}

private_folder_t::~private_folder_t()
{
	if (path_.empty())
		return;
	for (const std::string& file : files_)
		unlink(file.c_str());
	rmdir(path_.c_str());
}

std::string private_folder_t::file(const std::string& name)
{
	files_.push_back(path_ + "/" + name);
	return files_.back();
}

}  // namespace quor
