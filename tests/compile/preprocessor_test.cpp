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

}  // namespace
