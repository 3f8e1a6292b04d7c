// Whole-file writing and file identity for the command's own outputs.
#include "output_file.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

#include "quor.h"

namespace quor {

namespace {

// The path with its folder made absolute; "" when the folder cannot be
// resolved.
std::string resolved_name(const std::string& path)
{
	size_t slash = path.rfind('/');
	std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
	std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
	char real[PATH_MAX];
	if (realpath(folder.c_str(), real) == nullptr)
		return "";
	return std::string(real) + "/" + name;
}

}  // namespace

bool write_whole_file(const std::string& path, const std::string& text, std::string& error)
{
	if (quor_write_file(path.c_str(), text.data(), text.size()) == 0)
		return true;
	error = quor_err_msg;
	return false;
}

bool same_file(const std::string& path, const std::string& other)
{
	struct stat a, b;
	if (stat(path.c_str(), &a) == 0 && stat(other.c_str(), &b) == 0)
		return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
	std::string resolved = resolved_name(path);
	return !resolved.empty() && resolved == resolved_name(other);
}

}  // namespace quor
