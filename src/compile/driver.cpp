// The compile run: opens the output resource file (or the executable
// whose resources it replaces), compiles each input file on its own
// (fresh scanner, tables and tracked memory), and writes the output out
// or deletes it.
#include "compile/driver.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

#include "base/abort.h"
#include "base/memory.h"
#include "base/numbers_locale.h"
#include "base/opened_files.h"
#include "base/state.h"
#include "lexer/lexer.h"
#include "parser/builtins.h"
#include "parser/emit.h"
#include "parser/resource_places.h"

int yyparse();

namespace quor {

static BEntry entry;
static BFile file;

static bool merging()
{
	return (flags & QUOR_MERGE_RESOURCES) != 0;
}

status_t refuse_executable(status_t status, const char* path)
{
	const char* why = nullptr;
	char foreign[128];
	if (status == B_FOREIGN_DATA) {
		snprintf(foreign, sizeof foreign,
			"%llu bytes after the ELF data are no resources; the file is left as it is",
			(unsigned long long)rsrc.ForeignBytes());
		why = foreign;
	} else if (status == status_from_errno(ENOTSUP))
		why = "a PEF executable's resources can be read but not written";
	else if (status == status_from_errno(ENOEXEC))
		why = "an ELF file whose headers point outside it is left as it is";
	if (why == nullptr)
		return status;
	record_error(QUOR_WRITE_ERR, path, 0, 0, why);
	return quor_err;
}

bool still_named(const BFile& opened, const char* path)
{
	struct stat held, named;
	return fstat(opened.Descriptor(), &held) == 0 && stat(path, &named) == 0
		&& held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Runs into one output take turns from reading it to putting the new
// file in its place: each holds a lock on the file it opened until then,
// and one that waited for a file since replaced (or removed) opens what
// is there now. Merges into an output that does not exist yet cannot
// take turns on it: the second to finish leaves the first one's file
// and fails (see record_write_error).
static status_t open_output_file()
{
	status_t status = entry.SetTo(rsrc_file, true);
	if (status != B_OK)
		return status;
	uint32_t mode = B_READ_WRITE;
	if (!merging())
		mode |= B_ERASE_FILE;
	for (;;) {
		// A new output is not made before the run succeeds: a run killed
		// half-way must not leave an empty file that looks up to date.
		struct stat st;
		if (stat(entry.Path(), &st) != 0 && errno == ENOENT)
			return rsrc.SetToNewFile(entry.Path(), merging());
		status = file.SetTo(&entry, mode);
		if (status != B_OK)
			return status;
		// A file system without locks is written as before, without turns.
		if (flock(file.Descriptor(), LOCK_EX) != 0 || still_named(file, entry.Path()))
			break;
		file.Unset();
	}
	return refuse_executable(rsrc.SetTo(&file, !merging()), rsrc_file);
}

// A failed write leaves the old file whole; the run then fails like any
// other, and without the merge bit a resource file output goes (an
// executable stays as it was).
static void record_write_error(status_t status)
{
	if (quor_err != B_OK)
		return;
	const char* why = status_text(status);
	if (status == status_from_errno(EEXIST) && merging())
		why = "another run made this file while this one compiled a merge into it; "
			"nothing was replaced, merge again";
	record_error(QUOR_WRITE_ERR, rsrc_file, 0, 0, why);
}

// A failed merge into a resource file keeps what was compiled before the
// error; an executable is only ever written whole by a run that succeeds.
static void close_output_file()
{
	if (quor_err == B_OK || (merging() && !rsrc.InExecutable())) {
		status_t status = rsrc.Sync();
		if (status != B_OK)
			record_write_error(status);
	}
	if (quor_err != B_OK && !merging() && !rsrc.InExecutable())
		entry.Remove();
	rsrc.Unset();
	file.Unset();
	entry.Unset();
}

// Records an allocation failure of the standard containers like one of
// alloc_mem's.
static void record_no_memory()
{
	record_error(B_NO_MEMORY, lexfile, yylineno, token_column(), "out of memory");
}

// With the copying bit, a file that holds resources (a resource file or
// an executable carrying them, known by its bytes) adds them as they are;
// false for a file that does not, which is then read as a script.
static bool copied_resource_file(const char* name, BFile& input)
{
	// Only a regular file may hold resources. Anything else is not opened
	// here: a named pipe opened and closed again would take the writer
	// that the script's own opening waits for.
	struct stat st;
	if ((flags & QUOR_COPY_RESOURCES) == 0 || stat(name, &st) != 0 || !S_ISREG(st.st_mode))
		return false;
	input.SetTo(name, B_READ_ONLY);
	off_t size = 0;
	BResources from;
	if (input.GetSize(&size) != B_OK || size == 0 || from.SetTo(&input, false) != B_OK)
		return false;
	copy_resources(input_name(name), from);
	return true;
}

// A script the look for resources opened is read through that
// descriptor, not opened a second time.
static FILE* open_script(const char* name, BFile& input)
{
	if (input.InitCheck() != B_OK)
		return fopen(name, "r");
	int fd = input.Detach();
	FILE* stream = fdopen(fd, "r");
	if (stream == nullptr)
		close(fd);
	return stream;
}

void compile_file(const char* name)
{
	BFile input;
	if (copied_resource_file(name, input))
		return;
	copy_bounded(lexfile, input_name(name));
	yyin = open_script(name, input);
	if (yyin == nullptr) {
		record_error(QUOR_FILE_NOT_FOUND, input_name(name), 0, 0, nullptr);
		return;
	}
	try {
		init_lexer();
		init_parser();
		yyparse();
	} catch (const compile_abort&) {
		// The error state is filled; the clean-up below is all that is left.
	} catch (const std::bad_alloc&) {
		record_no_memory();
	}
	clean_up_lexer();
	clean_up_parser();
	clean_up_mem();
}

}  // namespace quor

using namespace quor;

status_t quor_compile(const char* output)
{
	std::lock_guard<std::mutex> hold(library_lock());
	numbers_scope_t numbers;
	clear_error();
	if (output == nullptr || output[0] == '\0') {
		quor_err = B_BAD_VALUE;
		return quor_err;
	}
	// Erasing the output first would destroy the script before it is read.
	if (names_an_input_file(output)) {
		record_error(B_BAD_VALUE, output, 0, 0, nullptr);
		return quor_err;
	}
	rsrc_file = output;
	clear_resource_places();
	reset_include_openings();
	clear_opened_files();
	quor_err = open_output_file();
	if (quor_err != B_OK) {
		rsrc.Unset();
		file.Unset();
		entry.Unset();
		return quor_err;
	}
	for (const char* input : input_files) {
		if (quor_err != B_OK)
			break;
		compile_file(input);
	}
	close_output_file();
	clear_resource_places();
	return quor_err;
}
