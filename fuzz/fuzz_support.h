// What the fuzz targets share: a private temporary folder for the files a
// run reads and writes, and checks that stop the fuzzer when the library
// breaks one of its promises.
#ifndef QUOR_FUZZ_SUPPORT_H
#define QUOR_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quor_fuzz {

// A fresh folder under TMPDIR (or /tmp) for this process, removed at exit.
const std::string& private_dir();

// Removes path and, for a folder, everything below it.
void remove_tree(const std::string& path);

// Writes bytes to path, replacing what it held; traps when it cannot.
void write_bytes(const std::string& path, const void* data, size_t size);
std::string read_bytes(const std::string& path);
bool exists(const std::string& path);

// Copies every regular file of from into the folder to (made if needed).
void copy_folder(const std::string& from, const std::string& to);

// Stops the run with a message: the fuzzer records the input as a crash.
[[noreturn]] void fail(const char* what);
inline void check(bool ok, const char* what)
{
	if (!ok)
		fail(what);
}

// The error state is always terminated text, whatever the input was.
void check_error_state();

// Fails when a descriptor on a file of the private folder is still open:
// the library's own files, not whatever the fuzzer or sanitizer opened.
void check_no_open_files();

}  // namespace quor_fuzz

#endif
