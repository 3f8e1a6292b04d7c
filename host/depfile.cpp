// Lists what the library reports the compile opened, beside the scripts,
// as one make rule and a phony rule per opened file.
#include "depfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "output_file.h"
#include "quor.h"

namespace quor {

namespace {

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

std::vector<std::string> compile_dependencies(const std::vector<std::string>& scripts)
{
	std::vector<std::string> deps;
	std::set<std::string> seen;
	for (const std::string& script : scripts)
		if (seen.insert(script).second)
			deps.push_back(script);
	for (int32_t i = 0; i < quor_count_opened_files(); i++) {
		std::string path = quor_opened_file(i);
		// Paths compare as spelled: a repeated `a.h` is dropped, but `./a.h` beside it stays.
		if (seen.insert(path).second)
			deps.push_back(path);
	}
	return deps;
}

bool format_depfile(const std::string& target, const std::vector<std::string>& deps,
	const std::vector<std::string>& scripts, std::string& text, std::string& error)
{
	text.clear();
	append_escaped(text, target);
	text += ':';
	for (const std::string& dep : deps) {
		// A line break would end the rule early. On this failure text is left partly filled.
		if (dep.find_first_of("\n\r") != std::string::npos) {
			error = "a file name holding a line break cannot be written to a dependency file";
			return false;
		}
		text += " \\\n  ";
		append_escaped(text, dep);
	}
	text += '\n';
	for (const std::string& dep : deps) {
		// Scripts get no empty rule, so make still stops when one is missing.
		if (std::find(scripts.begin(), scripts.end(), dep) != scripts.end())
			continue;
		text += '\n';
		append_escaped(text, dep);
		text += ":\n";
	}
	return true;
}

bool write_depfile(const std::string& path, const std::string& target,
	const std::vector<std::string>& scripts, std::string& error)
{
	std::string text;
	// A failure here leaves an existing file at path untouched.
	if (!format_depfile(target, compile_dependencies(scripts), scripts, text, error))
		return false;
	return write_whole_file(path, text, error);
}

}  // namespace quor
