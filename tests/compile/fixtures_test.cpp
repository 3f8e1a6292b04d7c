// Runs every compile fixture under tests/cases: NAME.script is compiled in
// its own folder (the current directory, and "." the include directory)
// and the result compared with NAME.expected: the output listed with its
// bytes, or the one error line. A first line "// flags: N" sets the
// option word, and a line "// defines: A B=2" after it gives macros.
// Where they exist, NAME.warnings holds the warnings, one a line
// ("FILE:LINE:COLUMN: MESSAGE"; empty for none), and NAME.note the note
// beside the error, in the same form (empty for none).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

const std::string cases_dir = std::string(QUOR_TEST_DIR) + "/cases";

bool ends_with(const std::string& text, const std::string& end)
{
	return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void find_scripts(const std::string& dir, const std::string& relative, std::vector<std::string>& found)
{
	DIR* d = opendir(dir.c_str());
	if (d == nullptr)
		return;
	while (dirent* e = readdir(d)) {
		std::string name = e->d_name;
		if (name == "." || name == "..")
			continue;
		std::string path = dir + "/" + name, rel = relative.empty() ? name : relative + "/" + name;
		struct stat st;
		if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
			find_scripts(path, rel, found);
		else if (ends_with(name, ".script"))
			found.push_back(rel.substr(0, rel.size() - 7));
	}
	closedir(d);
	std::sort(found.begin(), found.end());
}

std::vector<std::string> all_cases()
{
	std::vector<std::string> found;
	find_scripts(cases_dir, "", found);
	return found;
}

uint32_t flags_of(const std::string& script)
{
	const std::string mark = "// flags: ";
	return script.compare(0, mark.size(), mark) == 0 ? (uint32_t)std::stoul(script.substr(mark.size())) : 0;
}

// The macros of a line "// defines: A B=2" among the script's first lines.
std::vector<std::string> defines_of(const std::string& script)
{
	const std::string mark = "\n// defines: ";
	size_t at = script.find(mark);
	std::vector<std::string> defines;
	if (at == std::string::npos || at > 200)
		return defines;
	std::string line = script.substr(at + mark.size(), script.find('\n', at + 1) - at - mark.size());
	for (size_t start = 0; start < line.size();) {
		size_t end = line.find(' ', start);
		if (end == std::string::npos)
			end = line.size();
		if (end > start)
			defines.push_back(line.substr(start, end - start));
		start = end + 1;
	}
	return defines;
}

class Fixture : public testing::TestWithParam<std::string> {};

TEST_P(Fixture, CompilesAsExpected)
{
	std::string base = cases_dir + "/" + GetParam();
	std::string dir = base.substr(0, base.rfind('/'));
	std::string name = base.substr(base.rfind('/') + 1);
	std::string expected = read_file(base + ".expected");
	ASSERT_FALSE(expected.empty()) << "no " << base << ".expected";
	TempDir out;
	WarningLog warnings;
	CompileResult result = in_directory(dir, [&] {
		std::string script = read_file(name + ".script");
		for (const std::string& define : defines_of(script))
			EXPECT_EQ(quor_add_define(define.c_str()), 0) << define;
		CompileResult compiled = compile_files({name + ".script"}, out.file("out.rsrc"), {"."},
			flags_of(script));
		quor_free_defines();
		return compiled;
	});
	EXPECT_EQ(result.status == 0 ? result.listing : result.error + "\n", expected);
	if (file_exists(base + ".warnings"))
		EXPECT_EQ(warnings.text(), read_file(base + ".warnings"));
	if (file_exists(base + ".note"))
		EXPECT_EQ(note_line().empty() ? "" : note_line() + "\n", read_file(base + ".note"));
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, testing::ValuesIn(all_cases()),
	[](const testing::TestParamInfo<std::string>& info) { return test_name(info.param); });
