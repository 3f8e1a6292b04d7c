// The preprocessor through the exported interface: the option bit, the
// host's definitions, and what stays as it was without the bit.
#include <gtest/gtest.h>

#include "platform/status.h"
#include "support/support.h"

using namespace quor_test;

namespace {

class Preprocessor : public testing::Test {
protected:
	void TearDown() override { quor_free_defines(); }
};

TEST_F(Preprocessor, DefinitionsAreTakenInTheFormsOfMinusD)
{
	struct definition_case {
		const char* definition;
		status_t status;
	};
	const definition_case cases[] = {
		{"NAME", B_OK}, {"NAME=", B_OK}, {"NAME=VALUE=2", B_OK}, {"F(a,b)=a b", B_OK},
		{"F()=1", B_OK}, {"V(...)=__VA_ARGS__", B_OK}, {"_x9", B_OK},
		{nullptr, B_BAD_VALUE}, {"", B_BAD_VALUE}, {"=1", B_BAD_VALUE}, {"9A", B_BAD_VALUE},
		{"A B", B_BAD_VALUE}, {"A-B=1", B_BAD_VALUE}, {"F(a", B_BAD_VALUE}, {"F(a,a)=1", B_BAD_VALUE},
		{"F(1)=1", B_BAD_VALUE}, {"A=1\n2", B_BAD_VALUE}, {"A=/* open", B_BAD_VALUE},
	};
	for (const definition_case& c : cases) {
		EXPECT_EQ(quor_add_define(c.definition), c.status) << (c.definition ? c.definition : "null");
		EXPECT_EQ(quor_err, c.status);
	}
}

TEST_F(Preprocessor, DefinitionsReachTheScriptAndFreeingDropsThem)
{
	ASSERT_EQ(quor_add_define("PLATFORM_X"), B_OK);
	ASSERT_EQ(quor_add_define("COUNT=2+1"), B_OK);
	ASSERT_EQ(quor_add_define("TWICE(x)=(x)*2"), B_OK);
	const char* script =
		"#if defined(PLATFORM_X) && __QUOR__\n"
		"resource(1) TWICE(COUNT);\n"
		"#else\n"
		"resource(2) 0;\n"
		"#endif\n";
	EXPECT_EQ(compile_text(script, {}, QUOR_PREPROCESS).listing, "'LONG' 1 4 \"\"\n  06 00 00 00\n");
	quor_free_defines();
	EXPECT_EQ(compile_text(script, {}, QUOR_PREPROCESS).listing, "'LONG' 2 4 \"\"\n  00 00 00 00\n");
}

TEST_F(Preprocessor, MacrosOfOneScriptDoNotReachTheNext)
{
	TempDir dir;
	write_file(dir.file("a.script"), "#define ID 5\nresource(ID) 1;\n");
	write_file(dir.file("b.script"), "#ifdef ID\n#error ID leaked\n#endif\nresource(6) 2;\n");
	CompileResult result = in_directory(dir.path(), [&] {
		return compile_files({"a.script", "b.script"}, "out.rsrc", {"."}, QUOR_PREPROCESS);
	});
	EXPECT_EQ(result.error, "");
	EXPECT_EQ(result.listing, "'LONG' 5 4 \"\"\n  01 00 00 00\n'LONG' 6 4 \"\"\n  02 00 00 00\n");
}

// Without the bit a script is read exactly as before: a directive is
// the scanner's '#', and a macro name an unknown define.
TEST_F(Preprocessor, WithoutTheBitNothingChanges)
{
	ASSERT_EQ(quor_add_define("ONE=1"), B_OK);
	EXPECT_EQ(compile_text("resource(1) ONE;\n").error, "QUOR_COMPILE_ERR test.script:1: unknown define ONE");
	EXPECT_EQ(compile_text("\n#define X 1\n").error.substr(0, 35), "QUOR_COMPILE_ERR test.script:2: par");
	EXPECT_EQ(compile_text("resource(1) \"a\\\nb\";\n").error,
		"QUOR_COMPILE_ERR test.script:2: string not terminated");
	EXPECT_EQ(compile_text("resource(1) \"a\\\nb\";\n", {}, QUOR_PREPROCESS).listing,
		"'CSTR' 1 3 \"\"\n  61 62 00\n");
}

// A header's macros apply from the include on, on the same line too,
// and a skipped include is never opened.
TEST_F(Preprocessor, IncludedMacrosApplyRightAfterTheInclude)
{
	CompileResult result = compile_text(
		"#ifdef NEVER\n#include \"missing.h\"\n#endif\n"
		"resource(1) #include \"one.h\" ONE; resource(2) ONE;\n"
		"#include \"one.h\"\n"
		"resource(3) ONE;\n",
		{{"one.h", "#ifndef ONE_H\n#define ONE_H\n#define ONE 1\n#endif\n"}}, QUOR_PREPROCESS);
	EXPECT_EQ(result.error, "");
	EXPECT_EQ(result.listing,
		"'LONG' 1 4 \"\"\n  01 00 00 00\n'LONG' 2 4 \"\"\n  01 00 00 00\n'LONG' 3 4 \"\"\n  01 00 00 00\n");
}

// Comments hide directives and macro names, also over several lines, and
// the scanner still sees an unclosed one.
TEST_F(Preprocessor, CommentsHideDirectives)
{
	CompileResult result = compile_text(
		"#define A 1\n/* a comment\n#define A 2\n*/ resource(1) A;\n"
		"#if 1 /* open\n  still the directive's */\n"
		"resource(2) A; // A\n#endif\n",
		{}, QUOR_PREPROCESS);
	EXPECT_EQ(result.error, "");
	EXPECT_EQ(result.listing, "'LONG' 1 4 \"\"\n  01 00 00 00\n'LONG' 2 4 \"\"\n  01 00 00 00\n");
	EXPECT_EQ(compile_text("resource(1) 1;\n/* never closed\n#endif\n", {}, QUOR_PREPROCESS).error,
		"QUOR_COMPILE_ERR test.script:4: forgot to close /*..*/ comment");
}

// A script far larger than a read of the scanner, with macro uses,
// comments and lookalikes in literals spread over it, gives the same
// resources, and its last error the same line, as the script with the
// macros written out compiled without the preprocessor.
TEST_F(Preprocessor, LargeScriptsReadAsTheirExpansion)
{
	std::string with_macros = "#define ONE 1\n#define PAIR(a, b) a, b\n";
	std::string written_out = "\n\n";
	for (int i = 0; i < 3000; i++) {
		std::string n = std::to_string(i + 10);
		std::string line;
		switch (i % 7) {
		case 0: line = "resource(" + n + ") array { @ONE, $\"0A1B\", \"ONE /* // ONE\" };"; break;
		case 1: line = "/* a comment\n   over lines ONE #define X */ resource(" + n + ") @ONE;"; break;
		case 2: line = "resource(" + n + ") array { @PAIR(2, 3) }; // ONE"; break;
		case 3: line = "resource(" + n + ") #'ONE_' array { $\"\", \"#include \\\"x\\\"\" };"; break;
		case 4: line = "  # include_is_not_this\nresource(" + n + ") 'ONE!';"; break;
		default: line = "resource(" + n + ") array { (int8)" + std::to_string(i % 100) + ", \"text\" };"; break;
		}
		std::string expanded = line;
		for (size_t at; (at = expanded.find("@ONE")) != std::string::npos;)
			expanded.replace(at, 4, "1");
		for (size_t at; (at = expanded.find("@PAIR(2, 3)")) != std::string::npos;)
			expanded.replace(at, 11, "2, 3");
		for (size_t at; (at = line.find('@')) != std::string::npos;)
			line.erase(at, 1);
		if (i % 7 == 4) {
			// Not a directive either way: the scanner's '#' token.
			line = "resource(" + n + ") 'ONE!';";
			expanded = line;
		}
		with_macros += line + "\n";
		written_out += expanded + "\n";
	}
	with_macros += "resource(1) $\"0\";\n";
	written_out += "resource(1) $\"0\";\n";
	CompileResult plain = compile_text(written_out);
	CompileResult preprocessed = compile_text(with_macros, {}, QUOR_PREPROCESS);
	EXPECT_EQ(preprocessed.error, plain.error);
	std::string last_line = std::to_string(2 + 3000 + 3000 / 7 + 1 + 1);
	EXPECT_EQ(plain.error, "QUOR_COMPILE_ERR test.script:" + last_line + ": number of characters must be even");
	// The preprocessor counts the lines it passes over on its own.
	std::string with_error = with_macros.substr(0, with_macros.rfind("resource(1)")) + "#error end\n";
	EXPECT_EQ(compile_text(with_error, {}, QUOR_PREPROCESS).error,
		"QUOR_COMPILE_ERR test.script:" + last_line + ": #error end");
	std::string ok_plain = written_out.substr(0, written_out.rfind("resource(1)"));
	std::string ok_macros = with_macros.substr(0, with_macros.rfind("resource(1)"));
	CompileResult a = compile_text(ok_plain);
	CompileResult b = compile_text(ok_macros, {}, QUOR_PREPROCESS);
	EXPECT_EQ(a.error, "");
	EXPECT_EQ(b.listing, a.listing);
	EXPECT_GT(a.listing.size(), 100000u);
}

}  // namespace
