// What one compile shares between its input files (the output's
// resources) and what it does not (symbols, types).
#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

// Writes two scripts into a temporary directory and compiles them in one run, the first always
// ahead of the second. The tests then read the error or the listing to see which definitions and
// resources from the first file the second one still meets.
CompileResult compile_two(const TempDir& dir, const std::string& first, const std::string& second,
	uint32_t flags = 0)
{
	write_file(dir.file("one.script"), first);
	write_file(dir.file("two.script"), second);
	return compile_files({dir.file("one.script"), dir.file("two.script")}, dir.file("out.rsrc"),
		{}, flags);
}

TEST(InputFiles, DuplicateResourceInALaterFile)
{
	TempDir dir;
	CompileResult r = compile_two(dir, "resource(1) 5;\n", "resource(2) 5;\nresource(1) 6;\n");
	EXPECT_EQ(r.error, "QUOR_COMPILE_ERR " + dir.file("two.script") + ":2: duplicate resource");
}

TEST(InputFiles, MergingLetsTheLaterFileReplace)
{
	TempDir dir;
	CompileResult r = compile_two(dir, "resource(1) 5;\n", "resource(1) 6;\n", QUOR_MERGE_RESOURCES);
	ASSERT_EQ(r.status, 0) << r.error;
	// One entry remains, with the later file's 6.
	EXPECT_EQ(r.listing, "'LONG' 1 4 \"\"\n  06 00 00 00\n");
}

TEST(InputFiles, SymbolsAndTypesStayInTheirFile)
{
	TempDir dir;
	CompileResult r = compile_two(dir, "enum { SYM };\nresource(SYM) 1;\n", "resource(SYM) 2;\n");
	EXPECT_EQ(r.error, "QUOR_COMPILE_ERR " + dir.file("two.script") + ":1: unknown symbol SYM");
	r = compile_two(dir, "type t { int8 a };\nresource(1) t;\n", "\nresource(2) t;\n");
	EXPECT_EQ(r.error, "QUOR_COMPILE_ERR " + dir.file("two.script") + ":2: unknown define t");
	// Declaring t again is no duplicate, since the first file's t is gone.
	r = compile_two(dir, "type t { int8 a };\nresource(1) t;\n", "type t { int8 b };\nresource(2) t;\n");
	EXPECT_EQ(r.status, 0) << r.error;
}

}  // namespace
