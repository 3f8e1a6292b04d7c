// The SVG import per element and per point: a file of many elements that
// draw nothing, one long filled path (split into pieces of 255 points),
// and an icon of many small shapes with gradients and strokes. Each should
// cost the same per item at every size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "images/svg_import.h"

namespace {

const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 64 64\">\n";

void import(benchmark::State& state, const std::string& svg, int64_t items)
{
	for (auto _ : state) {
		quor::images::svg_import_result result = quor::images::import_svg(
			reinterpret_cast<const uint8_t*>(svg.data()), svg.size());
		if (result.status != quor::images::svg_import_status::CONVERTED) {
			state.SkipWithError(result.error.message.c_str());
			break;
		}
		benchmark::DoNotOptimize(result.icon.data());
	}
	state.SetItemsProcessed(state.iterations() * items);
	state.SetBytesProcessed(state.iterations() * (int64_t)svg.size());
}

void BM_ImportEmptyGroups(benchmark::State& state)
{
	std::string svg = head;
	for (int64_t i = 0; i < state.range(0); i++)
		svg += "<g transform=\"translate(1 2)\" fill=\"#123\"/>\n";
	import(state, svg + "</svg>", state.range(0));
}

void BM_ImportLongPath(benchmark::State& state)
{
	// A wavy ring, even-odd, that never crosses itself.
	std::string svg = head + "<path fill-rule=\"evenodd\" d=\"M";
	for (int64_t i = 0; i < state.range(0); i++) {
		double angle = 6.283185307179586 * (double)i / (double)state.range(0);
		double radius = 24 + (i % 2 == 0 ? 4 : 0);
		svg += " " + std::to_string(32 + radius * std::cos(angle)) + " "
			+ std::to_string(32 + radius * std::sin(angle));
	}
	import(state, svg + "z\"/></svg>", state.range(0));
}

void BM_ImportShapes(benchmark::State& state)
{
	std::string svg = head + "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
		"<stop offset=\"1\" stop-color=\"blue\"/></linearGradient></defs>\n";
	for (int64_t i = 0; i < state.range(0); i++)
		svg += "<g transform=\"rotate(" + std::to_string(i) + " 32 32)\"><circle cx=\"" + std::to_string(i % 60)
			+ "\" cy=\"20\" r=\"3\" fill=\"url(#g)\" stroke=\"#000\" stroke-width=\"0.5\"/></g>\n";
	import(state, svg + "</svg>", state.range(0));
}

}  // namespace

BENCHMARK(BM_ImportEmptyGroups)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_ImportLongPath)->Arg(1000)->Arg(8000)->Arg(32000);
BENCHMARK(BM_ImportShapes)->Arg(10)->Arg(40)->Arg(120);
