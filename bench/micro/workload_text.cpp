// Builds the micro-benchmarks' scripts and keeps them in one scratch
// folder for the life of the process.
#include "workload_text.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <unistd.h>

namespace quor_bench {

std::string strings_script(size_t count)
{
	std::string text;
	char line[96];
	for (size_t i = 1; i <= count; i++) {
		// The buffer fits even three 20-digit numbers: 34 fixed characters, 60 digits and the NUL
		// make 95 bytes.
		snprintf(line, sizeof line, "resource(%zu, \"S%zu\") \"string number %zu\";\n", i, i, i);
		text += line;
	}
	return text;
}

std::string blob_script(size_t kib)
{
	static const char hex[] = "0123456789ABCDEF";
	std::string text = "resource(1) array\n{\n";
	uint32_t state = 7;
	for (size_t line = 0; line < kib * 1024 / 32; line++) {
		text += "\t$\"";
		for (int i = 0; i < 32; i++) {
			// The fixed seed gives the same text every run. Unsigned overflow wraps modulo 2^32,
			// and the top byte is taken because the low bits of such a generator repeat quickly;
			// the first byte is CC.
			state = state * 1103515245u + 12345u;
			unsigned byte = state >> 24;
			text += hex[byte >> 4];
			text += hex[byte & 15];
		}
		text += "\"\n";
	}
	return text + "};\n";
}

std::string ints_script(size_t count)
{
	std::string text = "resource(1) array\n{\n";
	char number[24];
	for (size_t i = 0; i < count; i++) {
		// The remainder stays below 2147483647, so each value fits a signed 32-bit integer: 0,
		// then 506952114 for i = 1.
		snprintf(number, sizeof number, "%llu",
			(unsigned long long)((i * 2654435761ull) % 2147483647ull));
		// The separator goes before each number, so none trails: item 0 gets a tab, item 16 a
		// comma and a new line.
		text += i % 16 == 0 ? (i ? ",\n\t" : "\t") : ", ";
		text += number;
	}
	return text + "\n};\n";
}

namespace {

// The folder and every file named in it, removed when the process ends.
struct scratch_t {
	std::string folder;
	std::set<std::string> files;

	scratch_t()
	{
		char pattern[] = "/tmp/quor-micro-XXXXXX";
		if (mkdtemp(pattern) == nullptr)
			throw std::runtime_error("cannot make a scratch folder");
		folder = pattern;
	}
	~scratch_t()
	{
		// rmdir removes only an empty folder, so the files must go first.
		for (const std::string& file : files)
			unlink(file.c_str());
		rmdir(folder.c_str());
	}
};

scratch_t& scratch()
{
	static scratch_t folder;
	return folder;
}

}  // namespace

std::string scratch_path(const std::string& name)
{
	std::string path = scratch().folder + "/" + name;
	// Recorded whether or not the file exists yet, so that outputs written by the library are
	// removed too.
	scratch().files.insert(path);
	return path;
}

std::string write_scratch(const std::string& name, const std::string& text)
{
	std::string path = scratch_path(name);
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr || fwrite(text.data(), 1, text.size(), file) != text.size())
		throw std::runtime_error("cannot write " + path);
	fclose(file);
	return path;
}

}  // namespace quor_bench
