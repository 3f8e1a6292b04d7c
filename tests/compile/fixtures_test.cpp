// Runs every compile fixture under tests/cases: NAME.script is compiled in
// its own folder (the current directory, and "." the include directory)
// and the result compared with NAME.expected: the output listed with its
// bytes, or the one error line. A first line "// flags: N" sets the
// option word, and a line "// defines: A B=2" after it gives macros.
// Where they exist, NAME.warnings holds the warnings, one a line
// ("FILE:LINE:COLUMN: MESSAGE"; empty for none), and NAME.note the note
// beside the error, in the same form (empty for none).
#include <string>

#include <gtest/gtest.h>

#include "support/cases.h"
#include "support/support.h"

using namespace quor_test;

namespace {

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
