// Script texts for the micro-benchmarks, the same shapes as the side-by-side
// runner's workloads, and a scratch folder to put them in.
#ifndef QUOR_BENCH_WORKLOAD_TEXT_H
#define QUOR_BENCH_WORKLOAD_TEXT_H

#include <cstddef>
#include <string>

namespace quor_bench {

// count resources of one short string each.
std::string strings_script(size_t count);
// One resource of kib KiB of raw hexadecimal data, 32 bytes a line.
std::string blob_script(size_t kib);
// One array of count integers, sixteen a line.
std::string ints_script(size_t count);

// Writes text to a file of the scratch folder; returns its path.
std::string write_scratch(const std::string& name, const std::string& text);
std::string scratch_path(const std::string& name);

}  // namespace quor_bench

#endif
