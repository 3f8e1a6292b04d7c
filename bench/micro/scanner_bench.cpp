// The scanner alone over each workload's text: yylex until the end, with
// the type table set up as a compile has it, so literal values are built
// as usual.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "base/memory.h"
#include "lexer/lexer.h"
#include "parser/builtins.h"
#include "workload_text.h"

namespace {

size_t scan_file(const std::string& path)
{
	yyin = fopen(path.c_str(), "r");
	quor::init_lexer();
	quor::init_parser();
	size_t tokens = 0;
	while (yylex() != 0)
		tokens++;
	quor::clean_up_lexer();
	quor::clean_up_parser();
	quor::clean_up_mem();
	return tokens;
}

void run_scan(benchmark::State& state, const std::string& name, const std::string& text)
{
	std::string path = quor_bench::write_scratch(name, text);
	for (auto _ : state)
		benchmark::DoNotOptimize(scan_file(path));
	state.SetBytesProcessed((int64_t)(state.iterations() * text.size()));
}

void BM_ScanStrings(benchmark::State& state)
{
	run_scan(state, "scan_strings.script", quor_bench::strings_script((size_t)state.range(0)));
}

void BM_ScanBlob(benchmark::State& state)
{
	run_scan(state, "scan_blob.script", quor_bench::blob_script((size_t)state.range(0)));
}

void BM_ScanInts(benchmark::State& state)
{
	run_scan(state, "scan_ints.script", quor_bench::ints_script((size_t)state.range(0)));
}

}  // namespace

BENCHMARK(BM_ScanStrings)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBlob)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanInts)->Arg(200000)->Unit(benchmark::kMillisecond);
