// Whole compiles inside the process, through the exported interface: the
// scanner, the parser, the value operations and the resource writer, without
// the start-up of a process.
#include <benchmark/benchmark.h>

#include "quor.h"
#include "workload_text.h"

namespace {

void run_compile(benchmark::State& state, const std::string& name, const std::string& text)
{
	std::string script = quor_bench::write_scratch(name, text);
	std::string output = quor_bench::scratch_path(name + ".rsrc");
	quor_free_input_files();
	quor_add_input_file(script.c_str());
	quor_set_flags(0);
	for (auto _ : state) {
		if (quor_compile(output.c_str()) != 0) {
			state.SkipWithError(quor_err_msg);
			break;
		}
	}
	quor_free_input_files();
	state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void BM_CompileStrings(benchmark::State& state)
{
	run_compile(state, "strings.script", quor_bench::strings_script((size_t)state.range(0)));
}

void BM_CompileBlob(benchmark::State& state)
{
	run_compile(state, "blob.script", quor_bench::blob_script((size_t)state.range(0)));
}

void BM_CompileInts(benchmark::State& state)
{
	run_compile(state, "ints.script", quor_bench::ints_script((size_t)state.range(0)));
}

void BM_CompileOne(benchmark::State& state)
{
	run_compile(state, "one.script", "resource(1) \"hello\";\n");
}

}  // namespace

BENCHMARK(BM_CompileStrings)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileBlob)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileInts)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileOne)->Unit(benchmark::kMicrosecond);
