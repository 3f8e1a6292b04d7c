// Fuzzes the PNG import: each input is a file imported as a large and as
// a mini icon with the conversion bit, and decoded on its own as a
// picture of up to a million pixels. A compile either gives the icon's
// exact size or fails with a placed error; a decoded picture holds as many
// pixels as it says and writes back to the same indices.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "base/memory.h"
#include "fuzz_support.h"
#include "images/images.h"
#include "platform/resources.h"
#include "quor.h"

using namespace quor_fuzz;

namespace {

std::string picture_path, output_path;
std::string script_paths[2];
const size_t icon_sizes[2] = {1024, 256};

void check_icon(size_t expected)
{
	BFile file(output_path.c_str(), B_READ_ONLY);
	BResources resources;
	check(resources.SetTo(&file, false) == B_OK, "compile wrote an unreadable output");
	type_code type;
	int32_t id;
	const char* name;
	size_t size = 0;
	check(resources.GetResourceInfo(0, &type, &id, &name, &size), "compile wrote no icon");
	check(size == expected, "an imported icon of the wrong size");
}

void compile_import(int which)
{
	quor_add_input_file(script_paths[which].c_str());
	quor_set_flags(QUOR_CONVERT_IMPORTS);
	status_t status = quor_compile(output_path.c_str());
	quor_free_input_files();
	check_error_state();
	check(status == quor_err, "result differs from quor_err");
	check(quor::count_mem() == 0, "tracked memory left after a compile");
	check_no_open_files();
	if (status == 0)
		check_icon(icon_sizes[which]);
	else
		check(quor_err_msg[0] != '\0' && quor_err_line > 0 && quor_err_column > 0,
			"an import error without message, line or column");
	unlink(output_path.c_str());
}

void decode_alone(const uint8_t* data, size_t size)
{
	quor::images::decoded_png picture;
	std::string why;
	if (!quor::images::decode_png(data, size, 1 << 20, &picture, &why)) {
		check(!why.empty() && picture.rgba.empty(), "a refused PNG without a reason, or with pixels");
		return;
	}
	size_t pixels = static_cast<size_t>(picture.width) * picture.height;
	check(pixels > 0 && picture.rgba.size() == pixels * 4, "decoded pixels differ from the size");
	check(picture.indices.empty() || picture.indices.size() == pixels, "indices differ from the size");
	if (picture.indices.empty())
		return;
	std::vector<uint8_t> png;
	check(quor::images::encode_indexed_png(picture.width, picture.height, picture.indices.data(), &png),
		"cannot write decoded indices");
	quor::images::decoded_png again;
	check(quor::images::decode_png(png.data(), png.size(), pixels, &again, &why) && again.indices == picture.indices,
		"indices do not survive writing");
}

void ignore_warning(void*, const char*, int32_t, int32_t, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	const std::string& dir = private_dir();
	picture_path = dir + "/icon.png";
	output_path = dir + "/out.rsrc";
	script_paths[0] = dir + "/large.script";
	script_paths[1] = dir + "/mini.script";
	const std::string scripts[2] = {"resource large_icon import \"icon.png\";\n",
		"resource(2, \"BEOS:M:x\") #'MICN' import \"icon.png\";\n"};
	for (int i = 0; i < 2; i++)
		write_bytes(script_paths[i], scripts[i].data(), scripts[i].size());
	quor_set_warning_handler(ignore_warning, nullptr);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	write_bytes(picture_path, data, size);
	compile_import(0);
	compile_import(1);
	decode_alone(data, size);
	return 0;
}
