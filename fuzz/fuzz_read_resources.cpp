// Fuzzes the resource-file reader: whatever the bytes, it either refuses
// them or finds resources whose names and data lie inside them.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "platform/resource_reader.h"

using namespace quor_fuzz;

namespace {

bool inside(const char* file, size_t size, const char* part, size_t length)
{
	return part >= file && length <= size && (size_t)(part - file) <= size - length;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const char* file = reinterpret_cast<const char*>(data);
	std::vector<found_resource_t> found;
	status_t status = read_resource_file(file, size, &found);
	if (status != B_OK) {
		check(found.empty(), "a refused file gave resources");
		return 0;
	}
	for (const found_resource_t& r : found) {
		check(r.size == 0 || inside(file, size, r.data, r.size), "resource data outside the file");
		check(r.name_size == 0 || inside(file, size, r.name, r.name_size), "a name outside the file");
	}
	return 0;
}
