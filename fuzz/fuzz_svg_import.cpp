// Fuzzes the SVG import: each input is a file imported as a vector icon
// with the conversion bit, and converted on its own. A compile gives a
// vector icon, the file's own bytes (no SVG) or an error placed in the
// SVG file; a conversion gives an icon the picture library reads whole,
// or an error with its reason.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/memory.h"
#include "fuzz_support.h"
#include "images/svg_import.h"
#include "pictures/vector_icon.h"
#include "platform/resources.h"
#include "quor.h"

using namespace quor_fuzz;

namespace {

// Set once by LLVMFuzzerInitialize and reused by every run, so each input overwrites the same
// icon.svg and out.rsrc.
std::string svg_path, output_path, script_path;

// Called only after a compile that returned 0. It reads back the first resource of the output and
// compares it with the input's own bytes.
void check_icon(const uint8_t* data, size_t size)
{
	BFile file(output_path.c_str(), B_READ_ONLY);
	BResources resources;
	check(resources.SetTo(&file, false) == B_OK, "compile wrote an unreadable output");
	type_code type;
	int32_t id;
	const char* name;
	size_t stored = 0;
	check(resources.GetResourceInfo(0, &type, &id, &name, &stored), "compile wrote no icon");
	const uint8_t* bytes = static_cast<const uint8_t*>(resources.LoadResourceAt(0, nullptr));
	// Equal lengths are required first, so std::equal never runs past the stored bytes; an empty
	// input counts as kept when nothing was stored.
	bool kept = stored == size && (size == 0 || std::equal(bytes, bytes + size, data));
	// The length test keeps a resource of, say, 3 bytes from being read as a 4-byte magic.
	bool icon = stored >= 4 && std::equal(bytes, bytes + 4, "ncif");
	check(kept || icon, "an import that is neither the file nor a vector icon");
}

void compile_import(const uint8_t* data, size_t size)
{
	quor_add_input_file(script_path.c_str());
	quor_set_flags(QUOR_CONVERT_IMPORTS | QUOR_LOCAL_INCLUDES);
	status_t status = quor_compile(output_path.c_str());
	quor_free_input_files();
	check_error_state();
	// The returned status and the global error state must agree, on success as on failure.
	check(status == quor_err, "result differs from quor_err");
	check(quor::count_mem() == 0, "tracked memory left after a compile");
	check_no_open_files();
	if (status == 0)
		check_icon(data, size);
	else
		check(quor_err_msg[0] != '\0' && std::string(quor_err_file).find("icon.svg") != std::string::npos,
			"an import error without message, or not in the SVG file");
	// Removed after success and failure alike, so that check_icon in a later run cannot take this
	// run's output for its own.
	unlink(output_path.c_str());
}

void convert_alone(const uint8_t* data, size_t size)
{
	// Converts straight from memory, with no script or file between, so the result's status,
	// warnings and error can be checked directly.
	quor::images::svg_import_result result = quor::images::import_svg(data, size);
	for (const quor::images::svg_problem& w : result.warnings)
		check(!w.message.empty() && w.line >= 0, "a warning without message");
	if (result.status != quor::images::svg_import_status::CONVERTED) {
		check(result.icon.empty(), "an icon beside a failed conversion");
		// Only FAILED owes a reason; another status that is not CONVERTED passes with an empty
		// message, but still must carry no icon.
		check(result.status != quor::images::svg_import_status::FAILED
			|| !result.error.message.empty(), "a failed conversion without a reason");
		return;
	}
	quor::pictures::vector_icon_t icon;
	std::string why;
	check(quor::pictures::read_vector_icon(result.icon.data(), result.icon.size(), &icon, &why),
		"a converted icon the picture library does not read");
}

void ignore_warning(void*, const char*, int32_t, int32_t, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const std::string& dir = private_dir();
	svg_path = dir + "/icon.svg";
	output_path = dir + "/out.rsrc";
	script_path = dir + "/icon.script";
	// The script stays the same for the whole process; only the icon.svg it names changes between
	// inputs.
	std::string script = "resource vector_icon import \"icon.svg\";\n";
	write_bytes(script_path, script.data(), script.size());
	quor_set_warning_handler(ignore_warning, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Must come before compile_import, whose script reads the input from this file.
	write_bytes(svg_path, data, size);
	compile_import(data, size);
	convert_alone(data, size);
	return 0;
}
