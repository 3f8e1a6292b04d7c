// Helpers shared by the test suites: temporary folders, files, and
// compiling or decompiling through the exported interface.
#ifndef QUOR_TEST_SUPPORT_H
#define QUOR_TEST_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quor.h"
#include "support/child.h"

namespace quor_test {

// A fresh folder under the system's temporary folder, removed with all it
// holds when the object goes.
class TempDir {
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::string& path() const { return path_; }
	// path() + "/" + name
	std::string file(const std::string& name) const;

private:
	std::string path_;
};

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

// The error state after a call, as one line:
//   "<status name> <file>:<line>: <message>"
// where the status name is QUOR_COMPILE_ERR, B_NO_MEMORY, ... or the
// number in hex.
std::string error_line();

// The name of a status code, as error_line writes it.
std::string status_name(status_t status);

// text as a test name: every character but letters and digits made '_'.
std::string test_name(std::string text);

// What a compile gave: its status and, on success, the output listed with
// bytes (list_resources), else the error line.
struct CompileResult {
	status_t status;
	std::string listing;  // list_resources(output, true) on success
	std::string error;    // error_line() on failure
};

// Compiles the scripts (paths) into out, with the include directories
// and option word given; the lists are freed afterwards.
CompileResult compile_files(const std::vector<std::string>& scripts, const std::string& out,
	const std::vector<std::string>& include_dirs = {}, uint32_t flags = 0);

// Writes text to a script in a fresh folder and compiles it there, with
// that folder as the current directory and "." as the include directory.
// extra_files are written beside it first: {name, content} pairs.
CompileResult compile_text(const std::string& text,
	const std::vector<std::pair<std::string, std::string>>& extra_files = {},
	uint32_t flags = 0);

// Lists a resource file with bytes (list_resources), or "" when it cannot
// be read.
std::string list_file(const std::string& path, bool with_bytes = true);

// Decompiles the resource files into script (and header with
// QUOR_SAVE_NAMES); the input list is freed afterwards.
status_t decompile_files(const std::vector<std::string>& inputs, const std::string& script,
	uint32_t flags = 0);

// Collects the library's warnings while it lives, one line each:
// "FILE:LINE:COLUMN: MESSAGE\n".
class WarningLog {
public:
	WarningLog();
	~WarningLog();
	WarningLog(const WarningLog&) = delete;
	WarningLog& operator=(const WarningLog&) = delete;

	const std::string& text() const { return text_; }

private:
	static void add(void* context, const char* file, int32_t line, int32_t column, const char* message);
	std::string text_;
};

// The note beside the last error, as "FILE:LINE:COLUMN: MESSAGE", or ""
// when there is none.
std::string note_line();

// Runs fn with the current directory set to dir, then restores it.
template <typename Fn>
auto in_directory(const std::string& dir, Fn fn) -> decltype(fn());

}  // namespace quor_test

#include "support/in_directory.inc"

#endif
