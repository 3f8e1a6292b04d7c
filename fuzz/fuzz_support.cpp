// The fuzz targets' private folder, file helpers and failure checks.
#include "fuzz_support.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "quor.h"

namespace quor_fuzz {

namespace {

std::string the_dir;

void remove_private_dir()
{
	if (!the_dir.empty())
		remove_tree(the_dir);
}

}  // namespace

void remove_tree(const std::string& path)
{
	struct stat st;
	// lstat doesn't follow links, so a link to a folder is unlinked itself and the folder it
	// points to keeps its contents.
	if (lstat(path.c_str(), &st) != 0)
		return;
	if (!S_ISDIR(st.st_mode)) {
		unlink(path.c_str());
		return;
	}
	if (DIR* dir = opendir(path.c_str())) {
		while (dirent* e = readdir(dir)) {
			std::string name = e->d_name;
			if (name != "." && name != "..")
				remove_tree(path + "/" + name);
		}
		closedir(dir);
	}
	rmdir(path.c_str());
}

const std::string& private_dir()
{
	if (the_dir.empty()) {
		const char* base = getenv("TMPDIR");
		std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/quor-fuzz-XXXXXX";
		// mkdtemp replaces the X's in place, so the string's own buffer becomes the folder's name.
		if (mkdtemp(&pattern[0]) == nullptr)
			fail("cannot make a private folder");
		// Set only once the folder exists; later calls then skip this block, so the exit handler
		// is registered once.
		the_dir = pattern;
		atexit(remove_private_dir);
	}
	return the_dir;
}

void write_bytes(const std::string& path, const void* data, size_t size)
{
	FILE* file = fopen(path.c_str(), "wb");
	check(file != nullptr, "cannot write a fuzz input");
	bool ok = size == 0 || fwrite(data, 1, size, file) == size;
	// fclose comes first in the condition so that the file is closed even after a short write, and
	// an error while flushing is caught.
	check(fclose(file) == 0 && ok, "cannot write a fuzz input");
}

std::string read_bytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::ostringstream out;
	out << in.rdbuf();
	return out.str();
}

bool exists(const std::string& path)
{
	struct stat st;
	// A link counts as existing even when its target is gone.
	return lstat(path.c_str(), &st) == 0;
}

void copy_folder(const std::string& from, const std::string& to)
{
	mkdir(to.c_str(), 0700);
	DIR* dir = opendir(from.c_str());
	check(dir != nullptr, "cannot read the include files");
	while (dirent* e = readdir(dir)) {
		std::string source = from + "/" + e->d_name;
		struct stat st;
		// Unlike lstat, stat follows links, so a link to a regular file is copied as a plain file;
		// subfolders, "." and ".." are passed over.
		if (stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
			continue;
		std::string bytes = read_bytes(source);
		write_bytes(to + "/" + e->d_name, bytes.data(), bytes.size());
	}
	closedir(dir);
}

void fail(const char* what)
{
	fprintf(stderr, "quor fuzz: %s (status 0x%08x, %s:%d: %s)\n", what, (unsigned)quor_err,
		quor_err_file, (int)quor_err_line, quor_err_msg);
	// abort ends the process by a signal, which the fuzzer sees as a crash. Exit handlers don't
	// run, so the private folder stays on disk.
	abort();
}

void check_error_state()
{
	// The search is bounded by the array's size, so a missing NUL is found without reading past
	// the end.
	check(memchr(quor_err_file, '\0', sizeof quor_err_file) != nullptr, "error file not terminated");
	check(memchr(quor_err_msg, '\0', sizeof quor_err_msg) != nullptr, "error message not terminated");
	check(memchr(quor_err_note_file, '\0', sizeof quor_err_note_file) != nullptr, "note file not terminated");
	check(memchr(quor_err_note_msg, '\0', sizeof quor_err_note_msg) != nullptr, "note not terminated");
}

void check_no_open_files()
{
	DIR* dir = opendir("/proc/self/fd");
	check(dir != nullptr, "cannot list open descriptors");
	std::string leaked;
	while (dirent* e = readdir(dir)) {
		char target[4096];
		std::string link = std::string("/proc/self/fd/") + e->d_name;
		ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
		// Entries that are no links, such as "." and "..", fail here and are skipped.
		if (n <= 0)
			continue;
		target[n] = '\0';
		// Only files below the private folder count; the fuzzer's own descriptors and the one for
		// this listing point elsewhere. With several left open, the last one listed is reported.
		if (strncmp(target, private_dir().c_str(), private_dir().size()) == 0)
			leaked = target;
	}
	closedir(dir);
	if (!leaked.empty()) {
		fprintf(stderr, "quor fuzz: still open: %s\n", leaked.c_str());
		fail("a file descriptor was left open");
	}
}

}  // namespace quor_fuzz
