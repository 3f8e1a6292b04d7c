// Resource places: blocks of places, and the files they lie in as runs
// of indexes.
#include "parser/resource_places.h"

#include <memory>
#include <vector>

namespace quor {

namespace places_detail {

resource_place_t* cursor = nullptr;
resource_place_t* end = nullptr;
unsigned file = 0;

}  // namespace places_detail

namespace {

using namespace places_detail;

std::vector<std::unique_ptr<resource_place_t[]>> blocks;

// The resources from index first on, up to the next run's, come from
// the file.
struct file_run_t {
	size_t first;
	std::string name;
};
std::vector<file_run_t> runs;

size_t kept()
{
	return blocks.empty() ? 0 : (blocks.size() - 1) * block_size + (size_t)(cursor - blocks.back().get());
}

void start_run(const char* name)
{
	if (runs.empty() || runs.back().name != name)
		runs.push_back(file_run_t{kept(), name});
}

}  // namespace

void places_detail::start_file()
{
	start_run(lexfile);
	file = file_serial;
}

void places_detail::start_block()
{
	blocks.emplace_back(new resource_place_t[block_size]);
	cursor = blocks.back().get();
	end = cursor + block_size;
}

void keep_copied_place(const char* path)
{
	start_run(path);
	file = 0;  // the next script's resources start a run of their own
	if (cursor == end)
		start_block();
	*cursor++ = resource_place_t{0, 0};
}

bool resource_place(int32_t index, std::string* file_name, resource_place_t* place)
{
	if (index < 0 || (size_t)index >= kept())
		return false;
	size_t at = (size_t)index;
	*place = blocks[at / block_size][at % block_size];
	for (const file_run_t& run : runs)
		if (run.first <= at)
			*file_name = run.name;
	return true;
}

void clear_resource_places()
{
	blocks.clear();
	runs.clear();
	cursor = end = nullptr;
	file = 0;
}

}  // namespace quor
