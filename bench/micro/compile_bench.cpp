// Whole compiles inside the process, through the exported interface: the
// scanner, the parser, the value operations and the resource writer, without
// the start-up of a process.
#include <benchmark/benchmark.h>

#include "quor.h"
#include "workload_text.h"

namespace {

void run_compile(benchmark::State& state, const std::string& name, const std::string& text,
	uint32_t flags = 0)
{
	std::string script = quor_bench::write_scratch(name, text);
	std::string output = quor_bench::scratch_path(name + ".rsrc");
	quor_free_input_files();
	quor_add_input_file(script.c_str());
	quor_set_flags(flags);
	for (auto _ : state) {
		if (quor_compile(output.c_str()) != 0) {
			state.SkipWithError(quor_err_msg);
			break;
		}
	}
	quor_free_input_files();
	quor_set_flags(0);
	state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

// The second argument, when 1, runs the preprocessor over the script.
uint32_t flags_of(benchmark::State& state)
{
	return state.range(1) != 0 ? QUOR_PREPROCESS : 0;
}

void BM_CompileStrings(benchmark::State& state)
{
	run_compile(state, "strings.script", quor_bench::strings_script((size_t)state.range(0)),
		flags_of(state));
}

void BM_CompileBlob(benchmark::State& state)
{
	run_compile(state, "blob.script", quor_bench::blob_script((size_t)state.range(0)),
		flags_of(state));
}

void BM_CompileInts(benchmark::State& state)
{
	run_compile(state, "ints.script", quor_bench::ints_script((size_t)state.range(0)),
		flags_of(state));
}

void BM_CompileOne(benchmark::State& state)
{
	run_compile(state, "one.script", "resource(1) \"hello\";\n");
}

}  // namespace

BENCHMARK(BM_CompileStrings)->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileBlob)->Args({2048, 0})->Args({2048, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileInts)->Args({200000, 0})->Args({200000, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileOne)->Unit(benchmark::kMicrosecond);
