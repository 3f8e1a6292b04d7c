// Fuzzes the decompiler: each input is one resource file, decompiled in a
// private folder into a script and a header of symbolic ids, every message
// as a message whatever its type code, as the command writes them.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "quor.h"

using namespace quor_fuzz;

namespace {

std::string input_path, script_path, header_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const std::string& dir = private_dir();
	input_path = dir + "/in.rsrc";
	script_path = dir + "/out.script";
	header_path = script_path + ".h";
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	write_bytes(input_path, data, size);
	quor_add_input_file(input_path.c_str());
	quor_set_flags(QUOR_SAVE_NAMES | QUOR_ANY_TYPE_MESSAGES);
	status_t status = quor_decompile(script_path.c_str());
	quor_free_input_files();
	quor_set_flags(0);

	check_error_state();
	check(status == quor_err, "result differs from quor_err");
	check_no_open_files();
	bool written = exists(script_path) && exists(header_path);
	check(status == 0 ? written : !exists(script_path) && !exists(header_path),
		status == 0 ? "decompile succeeded without its outputs" : "a failed decompile left output");
	unlink(script_path.c_str());
	unlink(header_path.c_str());
	return 0;
}
