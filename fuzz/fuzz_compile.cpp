// Fuzzes the compiler: each input is one script, compiled in a private
// folder whose include directory holds a few small headers and a data
// file, so that includes and imports are reached too. Built as
// fuzz_preprocess, the script goes through the preprocessor, with a few
// macros given as a host gives them, and includes are looked for beside
// the including file too, as the command has it. Every input is compiled
// twice, with the scanner's fast paths on and off, and the two compiles
// must agree in status, error, note, warnings and output bytes.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "base/memory.h"
#include "fuzz_support.h"
#include "lexer/fast_paths.h"
#include "platform/resources.h"
#include "quor.h"

using namespace quor_fuzz;

namespace {

std::string script_path, output_path, include_path;

// A compile that says it succeeded left a resource file that reads back.
void check_output_readable()
{
	BFile file(output_path.c_str(), B_READ_ONLY);
	check(file.InitCheck() == B_OK, "compile succeeded without an output");
	BResources resources;
	check(resources.SetTo(&file, false) == B_OK, "compile wrote an unreadable output");
}

// What a compile left that a host sees.
struct outcome_t {
	status_t status;
	std::string error;
	std::string note;
	std::string warnings;
	bool has_output;
	std::string bytes;

	bool operator==(const outcome_t& o) const
	{
		return status == o.status && error == o.error && note == o.note && warnings == o.warnings
			&& has_output == o.has_output && bytes == o.bytes;
	}
};

std::string place(const char* file, int32_t line, int32_t column, const char* message)
{
	return std::string(file) + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message
		+ "\n";
}

// Warnings are taken, so that their code runs too; each has a place in a
// script and a text.
void check_warning(void* context, const char* file, int32_t line, int32_t column, const char* message)
{
	check(file[0] != '\0' && line > 0 && column > 0 && message[0] != '\0', "a warning without place or text");
	static_cast<std::string*>(context)->append(place(file, line, column, message));
}

outcome_t compile_one_way(bool fast)
{
	outcome_t outcome;
	quor_set_warning_handler(check_warning, &outcome.warnings);
	quor::fast_paths = fast;
	quor_add_include_dir(include_path.c_str());
	quor_add_input_file(script_path.c_str());
#ifdef QUOR_FUZZ_PREPROCESS
	quor_add_define("FUZZ");
	quor_add_define("VERSION=3");
	quor_add_define("PICK(a,b)=b");
	quor_set_flags(QUOR_PREPROCESS | QUOR_LOCAL_INCLUDES);
#else
	quor_set_flags(0);
#endif
	outcome.status = quor_compile(output_path.c_str());
	quor_free_input_files();
	quor_free_include_dirs();
	quor_free_defines();
	quor::fast_paths = true;
	quor_set_warning_handler(nullptr, nullptr);

	check_error_state();
	check(outcome.status == quor_err, "result differs from quor_err");
	check(quor::count_mem() == 0, "tracked memory left after a compile");
	check_no_open_files();
	if (outcome.status == 0)
		check_output_readable();
	else
		check(!exists(output_path), "a failed compile left its output");
	if (outcome.status == QUOR_COMPILE_ERR)
		check(quor_err_msg[0] != '\0' && quor_err_line > 0 && quor_err_column > 0,
			"a compile error without message, line or column");
	outcome.error = place(quor_err_file, quor_err_line, quor_err_column, quor_err_msg);
	outcome.note = place(quor_err_note_file, quor_err_note_line, quor_err_note_column, quor_err_note_msg);
	outcome.has_output = exists(output_path);
	if (outcome.has_output)
		outcome.bytes = read_bytes(output_path);
	unlink(output_path.c_str());
	return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const std::string& dir = private_dir();
	script_path = dir + "/fuzz.script";
	output_path = dir + "/out.rsrc";
	include_path = dir + "/include";
	copy_folder(QUOR_FUZZ_INCLUDE_DIR, include_path);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	write_bytes(script_path, data, size);
	outcome_t fast = compile_one_way(true);
	outcome_t rules = compile_one_way(false);
	check(fast == rules, "the fast paths and the rules alone compiled differently");
	return 0;
}
