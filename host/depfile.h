// The make-style dependency file of a compile: the scripts and every
// file the library reports it opened for them (includes and imports), so
// that a build reruns the compile on a change, and a phony rule for each
// opened file so that a deleted header does not stop the build.
#ifndef QUOR_HOST_DEPFILE_H
#define QUOR_HOST_DEPFILE_H

#include <string>
#include <vector>

namespace quor {

// The scripts, then the files the last compile opened, each file once.
std::vector<std::string> compile_dependencies(const std::vector<std::string>& scripts);

// "target: dep dep ...\n" with make's escapes, then an empty rule for
// each dependency that is not a script; false (and the reason in error)
// when a name cannot be written in that form.
bool format_depfile(const std::string& target, const std::vector<std::string>& deps,
	const std::vector<std::string>& scripts, std::string& text, std::string& error);

// Writes the dependency file of the compile just made; false with the
// reason in error.
bool write_depfile(const std::string& path, const std::string& target,
	const std::vector<std::string>& scripts, std::string& error);

}  // namespace quor

#endif
