// Where a compile error is reported: the line and the column of the token
// at which it was found, counted in bytes from 1.
#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

// Compiles scripts that must fail, from one line to thousands, and compares the place reported
// with one counted by hand. Each table row goes through compile_text, which leaves its outcome in
// quor_err_line, quor_err_column and quor_err_msg. The next compile overwrites these globals, so a
// test reads them before it starts another. Two further tests cover what the table cannot: errors
// inside and after an included file, and a failure that has no place in a script.
struct position_row {
	// Goes to test_name for the name of the row's test, so it must differ from row to row:
	// GoogleTest refuses duplicate names.
	const char* what;
	std::string script;
	int32_t line;
	int32_t column;
	// Only the start of the reported message has to match, so "parse error" also accepts a longer
	// text that begins with it.
	std::string message;
};

// 20000 elements of 3 bytes make 60000 bytes on one line. With the 20 bytes of "resource(1) array
// { " before them, the second 1 of "1 1" stands at 20 + 60000 + 3 = 60023.
const std::string many_elements = [] {
	std::string list;
	for (int i = 0; i < 20000; i++)
		list += "1, ";
	return list;
}();

std::string repeated(const std::string& text, int count)
{
	std::string out;
	for (int i = 0; i < count; i++)
		out += text;
	return out;
}

// A line is 69 bytes: tab, dollar, quote, 64 digits, quote, newline. The digit count is even, so
// the lines repeated before an odd piece add no error of their own; 3000 of them are 207000 bytes.
const std::string raw_line = "\t$\"" + repeated("0123456789abcdef", 4) + "\"\n";

// Must stay below many_elements and raw_line: objects at namespace scope are initialised in order
// of definition, and the rows copy both. An error at the end of the input is one past the last
// byte, so the 13 bytes of "resource(1) 1" give column 14. An odd digit is reported where the
// unpaired digit stands: in resource(1) $"abc" the c is byte 17. The rows with 131072 subtract the
// 14 bytes of resource(1) $" so that the digits end exactly at that byte or just past it.
const position_row position_rows[] = {
	{"unexpected token", "resource(1) 1 2;\n", 1, 15, "parse error"},
	{"a tab counts as one", "\tresource(1) 1 2;\n", 1, 16, "parse error"},
	{"on a later line", "resource(1) 1;\n\n  enum }\n", 3, 8, "parse error"},
	{"at the end of a last line without newline", "resource(1) 1", 1, 14, "parse error"},
	{"at the end after a newline", "resource(1) 1\n", 2, 1, "parse error"},
	{"a string token at its opening quote", "resource(1) 1 \"x\";\n", 1, 15, "parse error"},
	{"an adjacent string at its last piece", "enum \"a\"\n  \"b\";\n", 2, 3, "parse error"},
	{"a raw token at its dollar", "resource(1) 1 $\"00\";\n", 1, 15, "parse error"},
	{"past a long comment on the line", "/*" + std::string(50000, 'c') + "*/ resource(1) 1 2;\n", 1, 50020,
		"parse error"},
	{"past a long string on the line", "resource(1) \"" + std::string(50000, 's') + "\" 2;\n", 1, 50016,
		"parse error"},
	{"far into a long line", "resource(1) array { " + many_elements + "1 1 };\n", 1, 60023,
		"parse error"},
	{"after integers over lines", "resource(1) array {\n  1, 2,\n  3,\r\n\t4 5 };\n", 4, 4, "parse error"},
	{"after thousands of lines of integers", "resource(1) array {\n" + repeated("1, 22, 333,\n", 5000)
		+ "4 4 };\n", 5002, 3, "parse error"},
	{"odd digit of raw data joined over lines", "resource(1) $\"00\"\n  $\"11\"\r\n\f\t$\"2\";\n", 3, 5,
		"number of characters must be even"},
	{"odd digit after thousands of lines of raw data", "resource(1) array {\n" + repeated(raw_line, 2000)
		+ "\t$\"abc\"\n};\n", 2002, 6, "number of characters must be even"},
	{"odd digit after raw data past the read size", "resource(1) array {\n" + repeated(raw_line, 3000)
		+ "\t$\"abc\"\n};\n", 3002, 6, "number of characters must be even"},
	{"token after raw data past the read size", "resource(1)\n" + repeated(raw_line, 3000) + "  2 3;\n",
		3002, 3, "parse error"},
	{"invalid character at the end of a read", "resource(1) $\"" + std::string(131072 - 14, 'a')
		+ "x\";\n", 1, 131073, "invalid character in raw data"},
	{"odd digit at the end of a read", "resource(1) $\"" + std::string(131072 - 13, 'a') + "\";\n",
		1, 131073, "number of characters must be even"},
	{"odd digit after the end of a read", "resource(1) $\"" + std::string(131072 - 14 + 3, 'a')
		+ "\";\n", 1, 131075, "number of characters must be even"},
	{"odd digit of raw data", "resource(1) $\"abc\";\n", 1, 17, "number of characters must be even"},
	{"invalid character in raw data", "resource(1) $\"ab x\";\n", 1, 17, "invalid character in raw data"},
	{"string cut by a newline", "resource(1) \"abc\n;\n", 2, 1, "string not terminated"},
	{"string cut by the end", "resource(1) \"abc", 1, 17, "string not terminated"},
	{"comment cut by the end", "/* a\n  b", 2, 4, "forgot to close /*..*/ comment"},
	{"semantic error at the current token", "resource(1) 1;\nresource(1) 2;\n", 2, 14, "duplicate resource"},
	{"a duplicate among plain statements", "resource(1) \"a\";\nresource(2, \"n\") \"b\";\n  resource(1) \"c\";\n",
		3, 18, "duplicate resource"},
	{"after plain statements", "resource(1) \"a\";\nresource(2) \"b\";\n\tresource(3) \"c\" 4;\n", 3, 18, "parse error"},
	// The value is known to be unknown once the token after it is read.
	{"unknown define", "resource(1) (int32)FOO;\n", 1, 23, "unknown define FOO"},
	{"include that cannot be opened", "resource(1) 1;\n#include \"nope.h\"\n", 2, 11, "cannot open include nope.h"},
};

// Carries only the row. Its tests are registered as Table/ErrorPosition, so the plain tests below
// that use the same name form a separate suite.
class ErrorPosition : public testing::TestWithParam<position_row> {};

TEST_P(ErrorPosition, IsTheLineAndColumnOfTheToken)
{
	const position_row& row = GetParam();
	CompileResult result = compile_text(row.script);
	// Stops here if the script compiled, since there is then no error whose place could be
	// compared.
	ASSERT_NE(result.status, 0) << row.what;
	EXPECT_EQ(quor_err_line, row.line) << row.what;
	EXPECT_EQ(quor_err_column, row.column) << row.what;
	// A message shorter than the expected one is taken whole by substr and so fails the comparison
	// rather than reading past its end.
	EXPECT_EQ(std::string(quor_err_msg).substr(0, row.message.size()), row.message) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ErrorPosition, testing::ValuesIn(position_rows),
	[](const testing::TestParamInfo<position_row>& info) { return test_name(info.param.what); });

TEST(ErrorPosition, AnIncludedFileHasItsOwnColumnsAndTheIncluderGetsItsBack)
{
	// The header's second line has the brace at byte 8 after two spaces, "enum" and a space. The
	// file name must be the header's, not the script's.
	CompileResult inner = compile_text("resource(1) 1;\n#include \"d.h\"\n", {{"d.h", "\n  enum }\n"}});
	ASSERT_NE(inner.status, 0);
	EXPECT_EQ(std::string(quor_err_file), "./d.h");
	EXPECT_EQ(quor_err_line, 2);
	EXPECT_EQ(quor_err_column, 8);

	CompileResult outer = compile_text("#include \"d.h\"  resource(1) 1 2;\n", {{"d.h", "\n\n  enum {};"}});
	ASSERT_NE(outer.status, 0);
	EXPECT_EQ(std::string(quor_err_file), "test.script");
	EXPECT_EQ(quor_err_line, 1);
	EXPECT_EQ(quor_err_column, 31);
}

TEST(ErrorPosition, ErrorsOutsideTheScriptHaveNone)
{
	TempDir dir;
	// The input is missing, so no token was read. Real lines and columns start at 1, which leaves
	// 0 free to mean no position.
	CompileResult missing = compile_files({dir.file("missing.script")}, dir.file("out.rsrc"));
	EXPECT_EQ(missing.status, QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(quor_err_line, 0);
	EXPECT_EQ(quor_err_column, 0);

	// A later run clears the column of an earlier error.
	ASSERT_NE(compile_text("resource(1) 1 2;\n").status, 0);
	ASSERT_EQ(compile_text("resource(1) 1;\n").status, 0);
	EXPECT_EQ(quor_err_column, 0);
}

}  // namespace
