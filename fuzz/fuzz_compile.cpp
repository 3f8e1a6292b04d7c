// Fuzzes the compiler: each input is one script, compiled in a private
// folder whose include directory holds a few small headers and a data
// file, so that includes and imports are reached too. Built as
// fuzz_preprocess, the script goes through the preprocessor, with a few
// macros given as a host gives them, and includes are looked for beside
// the including file too, as the command has it.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "base/memory.h"
#include "fuzz_support.h"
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

// Warnings are taken, so that their code runs too; each has a place in a
// script and a text.
void check_warning(void*, const char* file, int32_t line, int32_t column, const char* message)
{
	check(file[0] != '\0' && line > 0 && column > 0 && message[0] != '\0', "a warning without place or text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const std::string& dir = private_dir();
	script_path = dir + "/fuzz.script";
	output_path = dir + "/out.rsrc";
	include_path = dir + "/include";
	copy_folder(QUOR_FUZZ_INCLUDE_DIR, include_path);
	quor_set_warning_handler(check_warning, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	write_bytes(script_path, data, size);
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
	status_t status = quor_compile(output_path.c_str());
	quor_free_input_files();
	quor_free_include_dirs();
	quor_free_defines();

	check_error_state();
	check(status == quor_err, "result differs from quor_err");
	check(quor::count_mem() == 0, "tracked memory left after a compile");
	check_no_open_files();
	if (status == 0)
		check_output_readable();
	else
		check(!exists(output_path), "a failed compile left its output");
	if (status == QUOR_COMPILE_ERR)
		check(quor_err_msg[0] != '\0' && quor_err_line > 0 && quor_err_column > 0,
			"a compile error without message, line or column");
	unlink(output_path.c_str());
	return 0;
}
