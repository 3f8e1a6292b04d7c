// Follows #include and import from each script through the include
// directories and writes what it found as one make rule.
#include "depfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <unistd.h>

#include "output_file.h"
#include "references.h"

namespace quor {

namespace {

// The library's path buffer holds 1,023 characters; a longer path is
// never a match there, so it is none here either.
constexpr size_t PATH_LIMIT = 1023;

bool read_whole_file(const std::string& path, std::string& text)
{
	FILE* file = fopen(path.c_str(), "rb");
	if (file == nullptr)
		return false;
	char buffer[65536];
	size_t count;
	while ((count = fread(buffer, 1, sizeof buffer, file)) > 0)
		text.append(buffer, count);
	bool ok = !ferror(file);
	fclose(file);
	return ok;
}

// The first include directory holding a readable file of that name, as
// "dir/name"; "" when none does.
std::string resolve_name(const std::string& name, const std::vector<std::string>& include_dirs)
{
	for (const std::string& dir : include_dirs) {
		std::string path = dir + "/" + name;
		if (path.size() <= PATH_LIMIT && access(path.c_str(), R_OK) == 0)
			return path;
	}
	return "";
}

struct dependency_walk_t {
	const std::vector<std::string>& include_dirs;
	std::vector<std::string> found;
	std::set<std::string> seen;
	std::vector<std::string> to_scan;

	void add(const std::string& path, bool scan)
	{
		if (!seen.insert(path).second)
			return;
		found.push_back(path);
		if (scan)
			to_scan.push_back(path);
	}

	// Scans one file and queues what it refers to; the queue runs in
	// reverse so that a file's references come out in the order written.
	void scan_file(const std::string& path)
	{
		std::string text;
		if (!read_whole_file(path, text))
			return;
		std::vector<reference_t> refs = find_references(text);
		std::vector<std::string> nested;
		for (const reference_t& ref : refs) {
			std::string resolved = resolve_name(ref.name, include_dirs);
			if (resolved.empty() || seen.count(resolved) != 0)
				continue;
			seen.insert(resolved);
			found.push_back(resolved);
			if (ref.is_include)
				nested.push_back(resolved);
		}
		to_scan.insert(to_scan.end(), nested.rbegin(), nested.rend());
	}
};

void append_escaped(std::string& text, const std::string& name)
{
	for (char c : name) {
		if (c == ' ' || c == '\t' || c == '#')
			text += '\\';
		if (c == '$')
			text += '$';
		text += c;
	}
}

}  // namespace

std::vector<std::string> find_dependencies(const std::vector<std::string>& scripts,
	const std::vector<std::string>& include_dirs)
{
	dependency_walk_t walk{include_dirs, {}, {}, {}};
	for (const std::string& script : scripts) {
		walk.add(script, true);
		while (!walk.to_scan.empty()) {
			std::string path = walk.to_scan.back();
			walk.to_scan.pop_back();
			walk.scan_file(path);
		}
	}
	return walk.found;
}

bool format_depfile(const std::string& target, const std::vector<std::string>& deps,
	std::string& text, std::string& error)
{
	text.clear();
	append_escaped(text, target);
	text += ':';
	for (const std::string& dep : deps) {
		if (dep.find_first_of("\n\r") != std::string::npos) {
			error = "a file name holding a line break cannot be written to a dependency file";
			return false;
		}
		text += " \\\n  ";
		append_escaped(text, dep);
	}
	text += '\n';
	return true;
}

bool write_depfile(const std::string& path, const std::string& target,
	const std::vector<std::string>& scripts, const std::vector<std::string>& include_dirs,
	std::string& error)
{
	std::string text;
	if (!format_depfile(target, find_dependencies(scripts, include_dirs), text, error))
		return false;
	return write_whole_file(path, text, error);
}

}  // namespace quor
