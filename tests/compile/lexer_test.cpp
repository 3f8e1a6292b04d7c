// Scanner input: where includes are looked for, read errors, and tokens
// longer than any buffer.
#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

TEST(Include, WithoutIncludeDirectoriesNothingIsFound)
{
	TempDir dir;
	write_file(dir.file("defs.h"), "resource(1) 1;\n");
	write_file(dir.file("main.script"), "#include \"defs.h\"\n");
	CompileResult result = in_directory(dir.path(), [&] {
		return compile_files({"main.script"}, "out.rsrc");
	});
	EXPECT_EQ(result.error, "QUOR_COMPILE_ERR main.script:1: cannot open include defs.h");
	EXPECT_EQ(note_line(), "main.script:1:11: no include folders to search");
}

TEST(Include, ANameNotFoundNotesEachFolderSearched)
{
	TempDir dir;
	write_file(dir.file("main.script"), "resource(1) 1;\n  #include \"defs.h\"\n");
	CompileResult result = compile_files({dir.file("main.script")}, dir.file("out.rsrc"),
		{dir.file("a"), "b c"});
	EXPECT_EQ(result.status, QUOR_COMPILE_ERR);
	EXPECT_EQ(note_line(), dir.file("main.script") + ":2:13: folders searched: \"" + dir.file("a") +
		"\", \"b c\"");

	// The next run starts without it.
	EXPECT_EQ(compile_text("resource(1) 1;\n").status, 0);
	EXPECT_EQ(note_line(), "");
}

TEST(Include, AnAbsoluteNameIsStillPutBehindEachDirectory)
{
	TempDir dir;
	write_file(dir.file("defs.h"), "resource(1) 1;\n");
	write_file(dir.file("main.script"), "#include \"" + dir.file("defs.h") + "\"\n");
	CompileResult result = compile_files({dir.file("main.script")}, dir.file("out.rsrc"), {dir.path()});
	EXPECT_EQ(result.status, QUOR_COMPILE_ERR);
	EXPECT_EQ(std::string(quor_err_msg), "cannot open include " + dir.file("defs.h"));
}

TEST(Input, AnUnreadableScriptIsAReadError)
{
	TempDir dir;
	CompileResult result = compile_files({dir.path()}, dir.file("out.rsrc"));
	EXPECT_EQ(result.error, "QUOR_COMPILE_ERR " + dir.path() + ":1: cannot read " + dir.path());
}

TEST(Input, TokensWhiteSpaceAndCommentsHaveNoLengthLimit)
{
	std::string name(100000, 'N');
	std::string text = "enum { " + name + " = 7 };\n" + std::string(100000, ' ') + "/*" +
		std::string(100000, 'c') + "*/\n//" + std::string(100000, 'c') + "\nresource(" + name + ") " +
		std::string(40000, '0') + "1;\n";
	CompileResult result = compile_text(text);
	ASSERT_EQ(result.status, 0) << result.error.substr(0, 200);
	EXPECT_EQ(result.listing, "'LONG' 7 4 \"\"\n  01 00 00 00\n");
}

TEST(Input, ALongStringIsCollectedWhole)
{
	std::string text(200000, 'a');
	CompileResult result = compile_text("resource(1) \"" + text + "\";\n");
	ASSERT_EQ(result.status, 0) << result.error;
	EXPECT_EQ(result.listing.substr(0, 21), "'CSTR' 1 200001 \"\"\n  ");
}

}  // namespace
