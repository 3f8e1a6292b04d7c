// Finding the compile fixtures and reading what their first lines ask for.
#include "support/cases.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace quor_test {

// Walks the fixture folder for scripts and parses compile settings out of a script's text.
// all_cases gives names without their ending, so a caller puts ".script" back to open one;
// flags_of and defines_of then take the text read from that file, not its name.
const std::string cases_dir = std::string(QUOR_TEST_DIR) + "/cases";

namespace {

bool ends_with(const std::string& text, const std::string& end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void find_scripts(const std::string& dir, const std::string& relative, std::vector<std::string>& found)
{
	DIR* d = opendir(dir.c_str());
	// A folder that cannot be opened adds no names and reports nothing.
	if (d == nullptr)
		return;
	while (dirent* e = readdir(d)) {
		std::string name = e->d_name;
		if (name == "." || name == "..")
			continue;
		std::string path = dir + "/" + name, rel = relative.empty() ? name : relative + "/" + name;
		struct stat st;
		if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
			find_scripts(path, rel, found);
		else if (ends_with(name, ".script"))
			found.push_back(rel.substr(0, rel.size() - 7));
	}
	closedir(d);
	// readdir promises no order; the outermost call sorts last, over the names of every level.
	std::sort(found.begin(), found.end());
}

}  // namespace

std::vector<std::string> all_cases()
{
	std::vector<std::string> found;
	find_scripts(cases_dir, "", found);
	return found;
}

uint32_t flags_of(const std::string& script)
{
	const std::string mark = "// flags: ";
	// stoul stops at the first character after the digits, but throws when no number follows the
	// mark.
	return script.compare(0, mark.size(), mark) == 0 ? (uint32_t)std::stoul(script.substr(mark.size())) : 0;
}

// The macros of a line "// defines: A B=2" among the script's first lines.
std::vector<std::string> defines_of(const std::string& script)
{
	const std::string mark = "\n// defines: ";
	size_t at = script.find(mark);
	std::vector<std::string> defines;
	if (at == std::string::npos || at > 200)
		return defines;
	// With the mark at 10 and the next newline at 28 the list has 28 - 10 - 13 = 5 characters, as
	// in "A B=2"; with no newline the length is huge and substr stops at the end.
	std::string line = script.substr(at + mark.size(), script.find('\n', at + 1) - at - mark.size());
	for (size_t start = 0; start < line.size();) {
		size_t end = line.find(' ', start);
		if (end == std::string::npos)
			end = line.size();
		if (end > start)
			defines.push_back(line.substr(start, end - start));
		start = end + 1;
	}
	return defines;
}

}  // namespace quor_test
