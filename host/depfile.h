// The make-style dependency file of a compile: every script and every
// file it includes or imports, found in the include directories the way
// the library finds them, so that a build reruns the compile on a change.
#ifndef QUOR_HOST_DEPFILE_H
#define QUOR_HOST_DEPFILE_H

#include <string>
#include <vector>

namespace quor {

// The scripts, each followed by the files it includes or imports (a
// file's own references first, then those of the files it includes),
// each file once. Names that no include directory resolves are left out:
// the compile itself reports them.
std::vector<std::string> find_dependencies(const std::vector<std::string>& scripts,
	const std::vector<std::string>& include_dirs);

// "target: dep dep ...\n" with make's escapes; false (and the reason in
// error) when a name cannot be written in that form.
bool format_depfile(const std::string& target, const std::vector<std::string>& deps,
	std::string& text, std::string& error);

// Writes the dependency file of a compile; false with the reason in error.
bool write_depfile(const std::string& path, const std::string& target,
	const std::vector<std::string>& scripts, const std::vector<std::string>& include_dirs,
	std::string& error);

}  // namespace quor

#endif
