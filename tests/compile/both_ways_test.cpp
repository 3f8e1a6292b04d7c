// The runs and statements that the scanner takes by hand must give what
// its rules and the grammar give alone. Every script here is compiled
// twice, with the fast paths on and off, and the two compiles must end
// with the same status, the same error (file, line, column, message) and
// note, the same warnings and the same output bytes: every compile
// fixture, every input of the compile fuzz corpora, and scripts built to
// put each fast path's edges at the scanner's buffer ends.
#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lexer/fast_paths.h"
#include "support/cases.h"
#include "support/support.h"

using namespace quor_test;

namespace {

// Everything a compile leaves that a host can see.
struct outcome_t {
	status_t status;
	std::string error;  // "FILE:LINE:COLUMN: MESSAGE"
	std::string note;
	std::string warnings;
	bool has_output;
	std::string bytes;
};

struct compile_t {
	std::vector<std::string> scripts;
	std::vector<std::string> include_dirs;
	uint32_t flags = 0;
	std::vector<std::string> defines;
};

outcome_t compile_one_way(const compile_t& compile, bool fast, const std::string& out)
{
	quor::fast_paths = fast;
	unlink(out.c_str());
	for (const std::string& define : compile.defines)
		quor_add_define(define.c_str());
	outcome_t outcome;
	{
		WarningLog warnings;
		outcome.status = compile_files(compile.scripts, out, compile.include_dirs, compile.flags).status;
		outcome.warnings = warnings.text();
	}
	quor_free_defines();
	quor::fast_paths = true;
	outcome.error = std::string(quor_err_file) + ":" + std::to_string(quor_err_line) + ":" +
		std::to_string(quor_err_column) + ": " + quor_err_msg;
	outcome.note = note_line();
	outcome.has_output = file_exists(out);
	outcome.bytes = read_file(out);
	return outcome;
}

// Compiles in the current directory both ways and compares.
void expect_both_ways_agree(const compile_t& compile, const std::string& out)
{
	outcome_t fast = compile_one_way(compile, true, out);
	outcome_t rules = compile_one_way(compile, false, out);
	EXPECT_EQ(status_name(fast.status), status_name(rules.status));
	EXPECT_EQ(fast.error, rules.error);
	EXPECT_EQ(fast.note, rules.note);
	EXPECT_EQ(fast.warnings, rules.warnings);
	EXPECT_EQ(fast.has_output, rules.has_output);
	EXPECT_TRUE(fast.bytes == rules.bytes) << "the output bytes differ";
}

// Writes the files into a fresh folder and compiles main.script there.
void expect_text_agrees(const std::vector<std::pair<std::string, std::string>>& files)
{
	TempDir dir;
	for (const auto& file : files)
		write_file(dir.file(file.first), file.second);
	in_directory(dir.path(), [&] {
		compile_t compile;
		compile.scripts = {"main.script"};
		compile.include_dirs = {"."};
		expect_both_ways_agree(compile, "out.rsrc");
	});
}

TEST(BothWays, EveryFixture)
{
	std::vector<std::string> cases = all_cases();
	ASSERT_GT(cases.size(), 100u);
	TempDir out;
	for (const std::string& name : cases) {
		SCOPED_TRACE(name);
		std::string base = cases_dir + "/" + name;
		std::string script = read_file(base + ".script");
		in_directory(base.substr(0, base.rfind('/')), [&] {
			compile_t compile;
			compile.scripts = {base.substr(base.rfind('/') + 1) + ".script"};
			compile.include_dirs = {"."};
			compile.flags = flags_of(script);
			compile.defines = defines_of(script);
			expect_both_ways_agree(compile, out.file("out.rsrc"));
		});
	}
}

// The fuzz corpora, compiled as the compile fuzz targets compile them.
struct corpus_row {
	const char* folder;
	uint32_t flags;
	std::vector<std::string> defines;
};

const corpus_row corpus_rows[] = {
	{"compile", 0, {}},
	{"preprocess", QUOR_PREPROCESS | QUOR_LOCAL_INCLUDES, {"FUZZ", "VERSION=3", "PICK(a,b)=b"}},
};

void PrintTo(const corpus_row& row, std::ostream* out)
{
	*out << row.folder;
}

class Corpus : public testing::TestWithParam<corpus_row> {};

TEST_P(Corpus, EveryInput)
{
	const std::string fuzz_dir = QUOR_FUZZ_DIR;
	const std::string folder = fuzz_dir + "/corpus/" + GetParam().folder;
	std::vector<std::string> inputs;
	DIR* d = opendir(folder.c_str());
	ASSERT_NE(d, nullptr) << folder;
	while (dirent* e = readdir(d))
		if (e->d_name[0] != '.')
			inputs.push_back(e->d_name);
	closedir(d);
	std::sort(inputs.begin(), inputs.end());
	ASSERT_FALSE(inputs.empty()) << folder;
	TempDir dir;
	for (const std::string& input : inputs) {
		SCOPED_TRACE(input);
		write_file(dir.file("fuzz.script"), read_file(folder + "/" + input));
		in_directory(dir.path(), [&] {
			compile_t compile;
			compile.scripts = {"fuzz.script"};
			compile.include_dirs = {fuzz_dir + "/include"};
			compile.flags = GetParam().flags;
			compile.defines = GetParam().defines;
			expect_both_ways_agree(compile, "out.rsrc");
		});
	}
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Corpus, testing::ValuesIn(corpus_rows),
	[](const testing::TestParamInfo<corpus_row>& info) { return std::string(info.param.folder); });

// Scripts at each fast path's edges. Each is compiled as a script of its
// own, and again from an included file (whose buffer is small) after
// blanks that put the buffer's end at each of its first and last
// characters in turn.
struct edge_row {
	const char* what;
	std::string text;
};

std::string repeated(const std::string& text, int count)
{
	std::string all;
	for (int i = 0; i < count; i++)
		all += text;
	return all;
}

std::string numbered(const std::string& before, const std::string& after, int count)
{
	std::string all;
	for (int i = 1; i <= count; i++)
		all += before + std::to_string(i) + after;
	return all;
}

const std::string nul(1, '\0');
const std::string long_text(300, 'x');
const std::string long_hex = repeated("0123456789abcdefABCDEF", 4);

const edge_row edge_rows[] = {
	// A string's plain bytes, taken by hand past the rule's first run.
	{"a long string", "resource(1) \"" + long_text + "\";\n"},
	{"a long string of high bytes", "resource(1) \"" + std::string(290, '\xe9') + "\x80\xff\";\n"},
	{"a long string with a NUL", "resource(1) \"" + long_text + nul + long_text + "\";\n"},
	{"a long string with an escape", "resource(1) \"" + long_text + "\\n\\x41\\101" + long_text + "\";\n"},
	{"a long string with carriage returns", "resource(1) \"" + long_text + "\r\r" + long_text + "\";\r\n"},
	{"a long string cut by a newline", "resource(1) \"" + long_text + "\nx\";\n"},
	{"a long string cut by the end", "resource(1) \"" + long_text},
	{"a long string ending in a backslash", "resource(1) \"" + long_text + "\\"},
	{"long strings joined", "resource(1) \"" + long_text + "\" \r\n\t\"" + long_text + "\";\n"},
	{"long strings side by side", "resource(1) \"" + long_text + "\"\"" + long_text + "\";\n"},
	{"a long string with a comment after it", "resource(1) \"" + long_text + "\" /* c */ \"b\";\n"},

	// Raw data: digit pairs and joins.
	{"long raw data", "resource(1) $\"" + long_hex + "\";\n"},
	{"raw data of an odd length", "resource(1) $\"" + long_hex + "a\";\n"},
	{"raw data with a bad digit", "resource(1) $\"" + long_hex + "0g\";\n"},
	{"raw data with a high byte", "resource(1) $\"" + long_hex + "\xe9" + "0\";\n"},
	{"raw data with a NUL", "resource(1) $\"" + long_hex + nul + "00\";\n"},
	{"raw data cut by a newline", "resource(1) $\"" + long_hex + "\n\";\n"},
	{"raw data cut by the end", "resource(1) $\"" + long_hex},
	{"raw data joined across blanks", "resource(1) $\"0A\" $\"" + long_hex + "\"\t$\"0B\"\r\n$\"\"\n\n $\"0C\";\n"},
	{"raw data joined across a form feed", "resource(1) $\"" + long_hex + "\"\f$\"0D\";\n"},
	{"raw data side by side, no blank", "resource(1) $\"" + long_hex + "\"$\"0B\";\n"},
	{"raw data then a string", "resource(1) $\"" + long_hex + "\" \"0B\";\n"},
	{"raw data then a comment", "resource(1) $\"" + long_hex + "\" /* c */ $\"0B\";\n"},
	{"raw data then a lone dollar", "resource(1) $\"" + long_hex + "\" $ \"0B\";\n"},

	// Integer elements of an array.
	{"an array", "resource(1) array { 1, 2, 3, 4, 5 };\n"},
	{"a long array", "resource(1) array { " + numbered("", ", ", 600) + "7 };\n"},
	{"ids at 2^31 and 2^32", "resource(1) array { 1, 2147483647, 2147483648, 4294967295, 4294967296, 5 };\n"},
	{"leading zeros", "resource(1) array { 1, 01, 00, 0, 007, 08, 0x10, 0b11, 3 };\n"},
	{"twenty digits", "resource(1) array { 1, 18446744073709551617, 99999999999999999999, 3 };\n"},
	{"nineteen and ten digits", "resource(1) array { 1, 9999999999999999999, 9999999999, 1000000000, 3 };\n"},
	{"digits past the buffer's eight-at-once reads", "resource(1) array { 12345678, 123456789, 1234567, 3 };\n"},
	{"blanks around the commas", "resource(1) array { 1\n,\n2 ,\t3\r\n,\f4\t\t,   5 };\n"},
	{"crlf lines", "resource(1) array {\r\n 1,\r\n 2,\r\n 3\r\n};\r\n"},
	{"comments between elements", "resource(1) array { 1, /* c */ 2, 3 // c\n, 4, 5 };\n"},
	{"a NUL after an element", "resource(1) array { 1, 2" + nul + ", 3 };\n"},
	{"a high byte after an element", "resource(1) array { 1, 2\xe9, 3 };\n"},
	{"numbers that are no integers", "resource(1) array { 1, 1.5, 2e3, 3., 4 };\n"},
	{"negative and computed elements", "resource(1) array { 1, -1, 2 + 3, (int8) 4, 5 };\n"},
	{"a trailing comma", "resource(1) array { 1, 2, 3, };\n"},
	{"an identifier after a run", "resource(1) array { 1, 2, x };\n"},
	{"a semicolon after a run", "resource(1) array { 1, 2, 3, ;\n"},
	{"nested arrays", "resource(1) array { array { 1, 2 }, 3, array { 4, 5, }, 6 };\n"},
	{"commas outside arrays", "resource(1) message { \"a\" = 1, \"b\" = 2 };\nresource(2) rect { 1, 2, 3, 4 };\n"},
	{"an array cut by the end", "resource(1) array { 1, 2, 3,"},

	// Whole resource statements.
	{"statements", "resource(1) \"a\";\nresource(2, \"n\") \"b\";\nresource(3) \"c\";\n"},
	{"statements after blank lines", "resource(1) \"a\";\n\n\n  \t\nresource(2) \"b\";\n\r\n\f\nresource(3) \"c\";\n"},
	{"an error after statement blanks", "resource(1) \"a\";\n\n\nresource(2) \"b\";\n\n\n   x\n"},
	{"a duplicate after statement blanks", "resource(1) \"a\";\n\n\nresource(2) \"b\";\n\n\n  resource(1) \"c\";\n"},
	{"many statements", numbered("resource(", ", \"name\") \"value\";\n", 300)},
	{"statements on crlf lines", "resource(1) \"a\";\r\nresource(2) \"b\";\r\n\r\nresource(2) \"c\";\r\n"},
	{"statement ids at 2^31 and 2^32",
		"resource(1) \"a\";\nresource(2147483647) \"b\";\nresource(2147483648) \"c\";\n"
		"resource(4294967295) \"d\";\nresource(4294967296) \"e\";\nresource(4294967297) \"f\";\n"},
	{"statement ids with leading zeros", "resource(1) \"a\";\nresource(010) \"b\";\nresource(00) \"c\";\nresource(0) \"d\";\n"},
	{"statement ids of twenty digits",
		"resource(1) \"a\";\nresource(18446744073709551617) \"b\";\nresource(99999999999999999999) \"c\";\n"},
	{"statement strings with NULs and high bytes",
		"resource(1) \"a\";\nresource(2, \"\xe9" + nul + "\") \"\xff" + nul + "x\";\nresource(3) \"c\";\n"},
	{"comments inside statements",
		"resource(1) \"a\";\nresource(2) /* c */ \"b\";\nresource(3, \"n\"/**/) \"c\";\nresource(4) \"d\" // c\n;\n"},
	{"joins inside statements", "resource(1) \"a\";\nresource(2) \"b\" \"c\";\nresource(3, \"n\"\"m\") \"d\";\n"},
	{"a statement cut by the end", "resource(1) \"a\";\nresource(2) \"b\""},
	{"a statement without its semicolon", "resource(1) \"a\";\nresource(2) \"b\"\nresource(3) \"c\";\n"},
};

void PrintTo(const edge_row& row, std::ostream* out)
{
	*out << row.what;
}

class Edges : public testing::TestWithParam<edge_row> {};

// Blanks of exactly size bytes, in lines.
std::string padding(size_t size)
{
	std::string text(size, ' ');
	for (size_t i = 79; i < size; i += 80)
		text[i] = '\n';
	return text;
}

TEST_P(Edges, AgreeAtEveryBufferEnd)
{
	const std::string& text = GetParam().text;
	{
		SCOPED_TRACE("on its own");
		expect_text_agrees({{"main.script", text}});
	}
	// An included file's buffer holds 16 KiB; its end falls at each of
	// the first and the last characters of text in turn.
	const size_t buffer = 16384;
	std::vector<size_t> ends;
	for (size_t i = 0; i < 40 && i <= text.size(); i++) {
		ends.push_back(i);
		ends.push_back(text.size() - std::min(text.size(), i));
	}
	std::sort(ends.begin(), ends.end());
	ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
	for (size_t end : ends) {
		SCOPED_TRACE("buffer end at character " + std::to_string(end));
		expect_text_agrees({
			{"main.script", "resource(99999) \"before\";\n#include \"edge.h\"\nresource(99998) \"after\";\n"},
			{"edge.h", padding(buffer - end) + text},
		});
	}
}

INSTANTIATE_TEST_SUITE_P(Rows, Edges, testing::ValuesIn(edge_rows),
	[](const testing::TestParamInfo<edge_row>& info) { return test_name(info.param.what); });

// Scripts longer than the main file's buffer of 128 KiB, across which each
// fast path runs.
TEST(BothWays, AcrossTheMainBuffer)
{
	const std::vector<std::string> scripts = {
		numbered("resource(", ") \"a value of some length\";\n", 8000),
		"resource(1) array { " + numbered("", ", ", 40000) + "0 };\n",
		"resource(1) $\"" + repeated(long_hex, 4000) + "\" $\"00\";\n",
		"resource(1) \"" + std::string(300000, 's') + "\";\n",
	};
	for (const std::string& script : scripts) {
		SCOPED_TRACE(script.substr(0, 40));
		expect_text_agrees({{"main.script", script}});
	}
}

}  // namespace
