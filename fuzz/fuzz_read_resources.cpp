// Fuzzes the resource-file reader: whatever the bytes, it either refuses
// them or finds resources whose names and data lie inside them. An ELF
// file is also written back through the writer, merging: its own bytes
// must stay, and the block written must read back as the same resources.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/resource_reader.h"
#include "platform/resources.h"

using namespace quor_fuzz;

namespace {

std::string elf_path;

bool inside(const char* file, size_t size, const char* part, size_t length)
{
	return part >= file && length <= size && (size_t)(part - file) <= size - length;
}

// type, id, name and bytes of each resource, in index order.
std::string describe(const found_list_t& found)
{
	std::string text;
	for (const found_resource_t& r : found) {
		size_t name_length = strnlen(r.name, r.name_size);
		text += std::to_string(r.type) + " " + std::to_string(r.id) + " "
			+ std::string(r.name, name_length) + "|" + std::to_string(r.size) + ":"
			+ std::string(r.data, r.size) + "\n";
	}
	return text;
}

std::string describe(const BResources& resources)
{
	std::string text;
	type_code type;
	int32_t id;
	const char* name;
	size_t size;
	for (int32_t i = 0; resources.GetResourceInfo(i, &type, &id, &name, &size); i++)
		text += std::to_string(type) + " " + std::to_string(id) + " " + name + "|"
			+ std::to_string(size) + ":"
			+ std::string((const char*)resources.LoadResourceAt(i, nullptr), size) + "\n";
	return text;
}

void rewrite_elf(const char* file, size_t size)
{
	elf_layout_t layout;
	if (!find_elf_layout(file, size, &layout) || layout.block_start > (1u << 24))
		return;
	write_bytes(elf_path, file, size);
	std::string expected;
	{
		BFile out(elf_path.c_str(), B_READ_WRITE);
		BResources resources;
		if (resources.SetTo(&out, false) != B_OK)
			return;
		expected = describe(resources);
		check(resources.InExecutable(), "an ELF output not taken as an executable");
		check(resources.Sync() == B_OK, "writing into an ELF file failed");
	}
	std::string written = read_bytes(elf_path);
	check(written.compare(0, layout.data_end, file, layout.data_end) == 0,
		"the ELF file's own bytes changed");
	check(written.find_first_not_of('\0', layout.data_end) >= layout.block_start,
		"the gap before the block is not zeros");
	found_list_t found;
	check(read_resource_file(written.data(), written.size(), &found) == B_OK,
		"the written block does not read back");
	check(describe(found) == expected, "the written block reads back other resources");
	unlink(elf_path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	elf_path = private_dir() + "/app";
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* file = reinterpret_cast<const char*>(data);
	found_list_t found;
	status_t status = read_resource_file(file, size, &found);
	if (status != B_OK) {
		check(found.empty(), "a refused file gave resources");
	} else {
		for (const found_resource_t& r : found) {
			check(r.size == 0 || inside(file, size, r.data, r.size), "resource data outside the file");
			check(r.name_size == 0 || inside(file, size, r.name, r.name_size),
				"a name outside the file");
		}
	}
	if (is_elf_file(file, size))
		rewrite_elf(file, size);
	return 0;
}
