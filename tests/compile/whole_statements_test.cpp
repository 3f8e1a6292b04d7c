// Resource statements of the commonest shapes are taken whole by the
// scanner. Each script here is compiled twice: once with every line begun
// by four blanks, which leave every statement of those shapes to be taken
// whole, and once with every line begun by an empty comment, which makes
// the scanner's rules read each statement token by token. The two must
// give the same resources, the same error at the same line and column,
// and the same warnings.
#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

// Compiles the same statements along two reading paths of the scanner and compares the outcomes,
// so no expected result is written down: a row proves agreement, not that either answer is right.
// A row gets its prefix in each_line_begun, becomes an outcome in compile_with, and expect_same
// sets the two outcomes side by side under both flag sets. The table is run as a main script and
// as an included file, and a separate test slides a short row over the end of the scanner's
// buffer.
struct whole_row {
	const char* what;
	std::string lines;
};

// Ids run from 1 to count, and the number is appended to the name and the value too: with the name
// S the second statement is resource(2, "S2") "string number 2";. A count of 0 gives an empty
// text.
std::string repeated_statements(int count, const std::string& name)
{
	std::string text;
	for (int i = 1; i <= count; i++)
		text += "resource(" + std::to_string(i) + ", \"" + name + std::to_string(i) + "\") \"string number "
			+ std::to_string(i) + "\";\n";
	return text;
}

// The description becomes the test's name, so two rows need different ones. A script that holds a
// NUL is built with an explicit length, 19 or 23 bytes, because a plain literal would end at the
// NUL; the length has to change with the text.
const whole_row whole_rows[] = {
	{"id alone", "resource(1) \"one\";\n"},
	{"id and name", "resource(1, \"S1\") \"string number 1\";\n"},
	{"blanks between the tokens", "resource \t( 2 ,\t\"two\" )  \"second\"\t ;\n"},
	{"no blanks", "resource(3,\"n\")\"v\";resource(4)\"w\";\n"},
	{"carriage returns and form feeds", "resource\r(5\f,\r\"n\"\f)\r\"v\"\f;\r\n"},
	{"empty strings", "resource(6, \"\") \"\";\n"},
	{"every plain byte", "resource(7, \"\t\x01\x7f\xe9 ~!#$%&'()*+,-./:;<=>?@[]^_`{|}\") \"\r\x1f\xff/**/ //\";\n"},
	{"zero", "resource(0) \"zero\";\n"},
	{"the largest id", "resource(2147483647) \"a\";\nresource(2147483648) \"b\";\nresource(4294967295) \"c\";\n"},
	{"strings across the scanner's sixteen-byte steps",
		"resource(1, \"0123456789abcde\") \"0123456789abcdef\";\n"
		"resource(2, \"0123456789abcdef0\") \"0123456789abcdef0123456789abcdef\";\n"},
	{"many statements on one line", "resource(1) \"a\"; resource(2) \"b\";\tresource(3, \"c\") \"c\";\n"},
	{"thousands of statements across the scanner's buffer", repeated_statements(3000, "S")},
	{"a long string", "resource(1, \"" + std::string(40000, 'n') + "\") \"" + std::string(70000, 'v') + "\";\n"},

	// Statements that are not taken whole.
	{"escapes in the value", "resource(1) \"a\\tb\\\"c\\\\d\\101\\x41\\0e\";\n"},
	{"escape in the name", "resource(1, \"a\\nb\") \"v\";\n"},
	{"joined value", "resource(1) \"a\" \"b\";\nresource(2) \"a\"\t\r\f\"b\" \"c\";\n"},
	{"joined name", "resource(1, \"a\" \t\"b\") \"v\";\n"},
	{"adjacent strings without a blank", "resource(1) \"a\"\"b\";\n"},
	{"comments inside", "resource(1) /* c */ \"a\";\nresource(2, \"n\"/**/) \"b\";\nresource(3) \"c\" // c\n;\n"},
	{"newlines inside", "resource\n(1) \"a\";\nresource(2,\n\"n\") \"b\";\nresource(3) \"c\"\n;\n"},
	{"octal and hexadecimal ids", "resource(010) \"a\";\nresource(00) \"b\";\nresource(0x1f) \"c\";\nresource(09) \"d\";\n"},
	{"ids that are cut", "resource(4294967296) \"a\";\nresource(99999999999) \"b\";\n"},
	{"ids past 64 bits", "resource(123456789012345678901234) \"a\";\n"},
	{"negative ids", "resource(-1) \"a\";\nresource(- 2, \"n\") \"b\";\n"},
	{"an expression as id", "resource(1 + 1) \"a\";\n"},
	{"numbers that are no integers", "resource(1e3) \"a\";\n"},
	{"an enum symbol as id", "enum { E = 3 };\nresource(E) \"a\";\nresource(E, \"n\") \"b\";\n"},
	{"a name then an expression", "resource(1, \"n\") 5;\nresource(2, \"n\") \"a\" + \"b\";\n"},
	{"a type code", "resource(1) #'TEXT' \"a\";\nresource(2) (#'TEXT') \"b\";\n"},
	{"identifiers", "resource(1, n) \"a\";\n"},
	{"a longer keyword", "resources(1) \"a\";\n"},
	{"a NUL in the value", std::string("resource(1) \"a\0b\";\n", 19)},
	{"a NUL in the name", std::string("resource(1, \"a\0\") \"b\";\n", 23)},

	// Errors right after statements taken whole, and in them.
	{"a duplicate", "resource(1) \"a\";\nresource(2) \"b\";\nresource(1, \"n\") \"c\";\nresource(3) \"d\";\n"},
	{"a duplicate far into a row", repeated_statements(2000, "S") + "resource(1999) \"d\";\n"},
	{"a parse error after a statement", "resource(1) \"a\"; x\n"},
	{"a missing semicolon", "resource(1) \"a\"\nresource(2) \"b\";\n"},
	{"a backslash before the semicolon", "resource(1) \"a\\;\n"},
	{"a newline before the semicolon", "resource(1) \"a\n;\n"},
	{"an unterminated string", "resource(1) \"a\";\nresource(2) \"b\n\";\n"},
	{"a string unterminated by the end", "resource(1) \"a\";\nresource(2) \"b"},
	{"a statement cut by the end", "resource(1) \"a\";\nresource(2) \"b\""},
	{"a statement ending the file", "resource(1) \"a\";\nresource(2, \"n\") \"b\";"},
	{"a semicolon too many", "resource(1) \"a\";;\n"},
	{"an unclosed comment after", "resource(1) \"a\"; /* open\n"},
	{"a warning after", "resource(1) \"a\";\nresource(2) (int8) 300;\n"},
};

const uint32_t flag_sets[] = {0, QUOR_PREPROCESS};

// The script with each line begun by start.
std::string each_line_begun(const std::string& lines, const std::string& start)
{
	std::string text = start;
	for (size_t i = 0; i < lines.size(); i++) {
		text += lines[i];
		// A newline that ends the script gets no prefix after it, so "a;\nb;\n" takes two prefixes
		// and not three. Newlines inside a statement or a string count like the others.
		if (lines[i] == '\n' && i + 1 < lines.size())
			text += start;
	}
	return text;
}

struct outcome {
	status_t status;
	std::string result;
	std::string file;
	int32_t line;
	int32_t column;
	std::string warnings;
};

outcome compile_with(const std::string& first, const std::string& lines, const std::string& start,
	bool included, uint32_t flags)
{
	// Only the row's lines are prefixed; first goes in unchanged and is the same in both runs.
	std::string script = first + each_line_begun(lines, start);
	WarningLog warnings;
	CompileResult result = included ? compile_text("resource(998) 1;\n#include \"d.h\"\n", {{"d.h", script}}, flags)
		: compile_text(script, {}, flags);
	// The error globals describe the latest run, so they are copied here, before the second
	// compile can replace them. After a success the file is left blank, while line and column are
	// still compared.
	return outcome{result.status, result.status == 0 ? result.listing : result.error,
		result.status == 0 ? "" : quor_err_file, quor_err_line, quor_err_column, warnings.text()};
}

void expect_same(const whole_row& row, const std::string& first, bool included)
{
	for (uint32_t flags : flag_sets) {
		SCOPED_TRACE(std::string(row.what) + (included ? ", included" : "") + ", flags " + std::to_string(flags));
		// Both prefixes are four bytes long. That keeps columns and buffer offsets equal in the
		// two runs, which the column check and the test at the buffer's end rely on.
		outcome whole = compile_with(first, row.lines, "    ", included, flags);
		outcome rules = compile_with(first, row.lines, "/**/", included, flags);
		EXPECT_EQ(whole.status, rules.status);
		EXPECT_EQ(whole.result, rules.result);
		EXPECT_EQ(whole.file, rules.file);
		EXPECT_EQ(whole.line, rules.line);
		EXPECT_EQ(whole.column, rules.column);
		EXPECT_EQ(whole.warnings, rules.warnings);
	}
}

class WholeStatement : public testing::TestWithParam<whole_row> {};

// The scanner reads a script 128 KiB at a time, an included file 16 KiB:
// statements that its buffer holds in part are read by the rules,
// whatever part that is.
TEST(WholeStatement, GivesWhatTheRulesGiveAcrossTheBuffersEnd)
{
	// The third statement repeats id 1, so the position of an error is compared as well.
	const whole_row row = {"at the buffer's end",
		"resource(1) \"a\";\nresource(2, \"n\") \"b\";\nresource(1) \"c\";\n"};
	// The filler's own text takes 18 bytes, 15 before the x's and 3 after, so the statement is
	// exactly length bytes long. At 131024 the boundary falls 48 bytes into the row. The first two
	// lines with their prefixes take 21 and 26 bytes, 47 together, so the loop moves the boundary
	// through both.
	for (size_t length = 131072 - 48; length < 131072; length++)
		expect_same(row, "resource(999) \"" + std::string(length - 18, 'x') + "\";\n", false);
	// Here the filler opens d.h, so the offset counts from the start of the included file.
	for (size_t length = 16384 - 48; length < 16384; length++)
		expect_same(row, "resource(999) \"" + std::string(length - 18, 'x') + "\";\n", true);
}

TEST_P(WholeStatement, GivesWhatTheRulesGive)
{
	expect_same(GetParam(), "resource(999) \"first\";\n", false);
}

TEST_P(WholeStatement, GivesWhatTheRulesGiveInAnIncludedFile)
{
	expect_same(GetParam(), "resource(999) \"first\";\n", true);
}

// googletest takes only letters, digits and underscores in a name, so the description goes through
// test_name first.
INSTANTIATE_TEST_SUITE_P(Table, WholeStatement, testing::ValuesIn(whole_rows),
	[](const testing::TestParamInfo<whole_row>& info) { return test_name(info.param.what); });

}  // namespace
