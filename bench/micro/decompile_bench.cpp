// The decompiler: whole runs over the compiled workloads, one with files
// beside the script, and the raw data writer on its own, writing to
// /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decompile/decompile.h"
#include "quor.h"
#include "workload_text.h"

namespace {

// Compiles text once; returns the resource file's path.
std::string compiled(const std::string& name, const std::string& text)
{
	std::string script = quor_bench::write_scratch(name, text);
	std::string output = quor_bench::scratch_path(name + ".rsrc");
	// The library keeps its input list between calls, so it is emptied here to compile this script
	// alone, and again below so that the caller starts with none.
	quor_free_input_files();
	quor_add_input_file(script.c_str());
	quor_set_flags(0);
	quor_compile(output.c_str());
	quor_free_input_files();
	return output;
}

void run_decompile(benchmark::State& state, const std::string& name, const std::string& text)
{
	std::string resources = compiled(name, text);
	std::string script = quor_bench::scratch_path(name + ".back");
	quor_add_input_file(resources.c_str());
	for (auto _ : state) {
		if (quor_decompile(script.c_str()) != 0) {
			state.SkipWithError(quor_err_msg);
			break;
		}
	}
	quor_free_input_files();
}

void BM_DecompileStrings(benchmark::State& state)
{
	run_decompile(state, "d_strings.script", quor_bench::strings_script((size_t)state.range(0)));
}

void BM_DecompileBlob(benchmark::State& state)
{
	run_decompile(state, "d_blob.script", quor_bench::blob_script((size_t)state.range(0)));
	// Counts the resource's data, not the longer script text: 2048 KiB gives 2097152 bytes a pass.
	state.SetBytesProcessed((int64_t)(state.iterations() * state.range(0) * 1024));
}

void BM_DecompileInts(benchmark::State& state)
{
	run_decompile(state, "d_ints.script", quor_bench::ints_script((size_t)state.range(0)));
}

// count vector icons of one name, each kept as a file of its own beside
// the script: the names must not cost more per icon as they grow.
void BM_DecompileFilesOfOneName(benchmark::State& state)
{
	std::string text;
	for (int64_t i = 1; i <= state.range(0); i++)
		text += "resource(" + std::to_string(i) + ", \"icon\") #'VICN' $\"6E63696601\";\n";
	std::string resources = compiled("d_files.script", text);
	std::string script = quor_bench::scratch_path("d_files.back");
	std::string folder = quor_bench::scratch_path("d_files");
	quor_add_input_file(resources.c_str());
	quor_set_files_folder(folder.c_str(), nullptr);
	quor_set_flags(QUOR_FILES_BESIDE);
	for (auto _ : state) {
		if (quor_decompile(script.c_str()) != 0) {
			state.SkipWithError(quor_err_msg);
			break;
		}
	}
	quor_set_flags(0);
	quor_set_files_folder(nullptr, nullptr);
	quor_free_input_files();
	state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_WriteRaw(benchmark::State& state)
{
	std::vector<uint8_t> bytes((size_t)state.range(0));
	// 131 is odd, so any 256 successive bytes hold every value once: 0, 131, 6 (262 - 256), 137
	// and so on.
	for (size_t i = 0; i < bytes.size(); i++)
		bytes[i] = (uint8_t)(i * 131);
	// The writer's destination is this global, not an argument, so it must be open before the
	// loop; it is cleared after closing so that no stale pointer stays behind.
	quor::quor_file = fopen("/dev/null", "w");
	quor::reset_write_failure();
	for (auto _ : state)
		quor::write_raw(nullptr, B_RAW_TYPE, bytes.data(), bytes.size(), 32);
	fclose(quor::quor_file);
	quor::quor_file = nullptr;
	state.SetBytesProcessed((int64_t)(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_DecompileStrings)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileBlob)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileInts)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecompileFilesOfOneName)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRaw)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
