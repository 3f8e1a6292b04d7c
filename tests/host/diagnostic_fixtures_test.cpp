// The command's whole standard error for each mistake of
// tests/host/diagnostics: NAME.script is checked (--check) in that
// folder, with the options of NAME.args when there is one, and what it
// writes on standard error must be NAME.stderr exactly (empty for a
// script that compiles); the run fails exactly when that holds an error
// or -Werror's note.
#include <dirent.h>

#include <algorithm>
#include <sstream>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

const std::string fixtures_dir = std::string(QUOR_TEST_DIR) + "/host/diagnostics";

std::vector<std::string> fixture_names()
{
	std::vector<std::string> names;
	for (const std::string& entry : folder_entries(fixtures_dir)) {
		const std::string suffix = ".script";
		if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
			names.push_back(entry.substr(0, entry.size() - suffix.size()));
	}
	return names;
}

std::vector<std::string> words_of(const std::string& text)
{
	std::istringstream in(text);
	std::vector<std::string> words;
	for (std::string word; in >> word;)
		words.push_back(word);
	return words;
}

class DiagnosticFixture : public testing::TestWithParam<std::string> {};

TEST_P(DiagnosticFixture, StandardErrorIsAsWritten)
{
	std::string base = fixtures_dir + "/" + GetParam();
	std::vector<std::string> args = {"--color=never", "--check"};
	if (file_exists(base + ".args"))
		for (const std::string& word : words_of(read_file(base + ".args")))
			args.push_back(word);
	args.push_back(GetParam() + ".script");
	command_result_t result = run_quor(fixtures_dir, args);
	std::string expected = read_file(base + ".stderr");
	EXPECT_EQ(result.err, expected);
	bool failed = expected.find(": error: ") != std::string::npos
		|| expected.find("\"severity\": \"error\"") != std::string::npos
		|| expected.find("-Werror: the warnings are errors") != std::string::npos;
	EXPECT_EQ(result.status, failed ? 1 : 0);
	EXPECT_EQ(result.out, "");
}

INSTANTIATE_TEST_SUITE_P(Mistakes, DiagnosticFixture, testing::ValuesIn(fixture_names()),
	[](const testing::TestParamInfo<std::string>& info) { return test_name(info.param); });

}  // namespace
}  // namespace quor_test
