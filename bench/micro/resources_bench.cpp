// The resource set on its own, per resource: adding the resources of a
// script of one-string resources (each looked up first, as a compile
// does) and writing them out, and reading such a file and walking it, as
// a decompile does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "workload_text.h"

namespace {

struct string_resource_t {
	std::string name;
	std::string text;
};

std::vector<string_resource_t> string_resources(size_t count)
{
	std::vector<string_resource_t> resources;
	// Counting from 1 keeps names in step with the ids add_all gives: S1 gets id 1.
	for (size_t i = 1; i <= count; i++)
		resources.push_back({"S" + std::to_string(i), "string number " + std::to_string(i)});
	return resources;
}

// Stops at the first id already present or failed add, leaving the earlier resources in the set.
bool add_all(BResources* set, const std::vector<string_resource_t>& resources)
{
	int32_t id = 1;
	for (const string_resource_t& resource : resources) {
		// The size includes the final NUL: "string number 1" has 15 characters and is stored as 16
		// bytes.
		if (set->HasResource(B_STRING_TYPE, id)
			|| set->AddResource(B_STRING_TYPE, id, resource.text.c_str(), resource.text.size() + 1,
				resource.name.c_str()) != B_OK)
			return false;
		id++;
	}
	return true;
}

void BM_AddAndSyncStrings(benchmark::State& state)
{
	std::vector<string_resource_t> resources = string_resources((size_t)state.range(0));
	std::string path = quor_bench::scratch_path("set.rsrc");
	for (auto _ : state) {
		// A fresh set each pass keeps the lookups from finding the last pass's ids; building and
		// destroying it are part of the time.
		BResources set;
		if (set.SetToNewFile(path.c_str()) != B_OK || !add_all(&set, resources)
			|| set.Sync() != B_OK) {
			state.SkipWithError("could not write the set");
			break;
		}
	}
	state.SetItemsProcessed((int64_t)(state.iterations() * resources.size()));
}

void BM_ReadStrings(benchmark::State& state)
{
	std::vector<string_resource_t> resources = string_resources((size_t)state.range(0));
	std::string path = quor_bench::scratch_path("read.rsrc");
	{
		// This scope ends the writing set before the timed loop opens the same path for reading.
		BResources set;
		if (set.SetToNewFile(path.c_str()) != B_OK || !add_all(&set, resources)
			|| set.Sync() != B_OK) {
			state.SkipWithError("could not write the set");
			return;
		}
	}
	for (auto _ : state) {
		// Opening is timed too. The file is declared before the set, so it is destroyed after it.
		BFile file(path.c_str(), B_READ_ONLY);
		BResources set;
		if (set.SetTo(&file, false) != B_OK) {
			state.SkipWithError("could not read the set");
			break;
		}
		size_t bytes = 0, size;
		const char* name;
		// The walk ends at the first index without a resource. Summing size, data pointer and name
		// gives each lookup a use, so that the compiler can't drop it.
		for (int32_t i = 0; set.GetResourceInfo(i, nullptr, nullptr, &name, &size); i++)
			bytes += size + (set.LoadResourceAt(i, nullptr) != nullptr) + (name[0] != '\0');
		benchmark::DoNotOptimize(bytes);
	}
	state.SetItemsProcessed((int64_t)(state.iterations() * resources.size()));
}

}  // namespace

BENCHMARK(BM_AddAndSyncStrings)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStrings)->Arg(200000)->Unit(benchmark::kMillisecond);
