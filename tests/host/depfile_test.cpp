// The dependency file: the scripts and what the compile opened for them,
// with a phony rule for each opened file.
#include <sys/stat.h>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

// Scripts and headers are written into the fixture's folder, the command runs with --depfile, and
// the whole text of the result is compared, so order, spacing and escapes count as well as names.
// Scripts come first in command-line order, then the opened files in the order they were first
// opened; the phony rules repeat only the latter.
TEST_F(CommandTest, DepfileListsScriptsIncludesAndImports)
{
	ASSERT_EQ(mkdir(dir.file("one").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("two").c_str(), 0755), 0);
	// No commented.h exists, so taking the include in the comment for a real one would fail the
	// compile.
	write("main.script",
		"#include \"outer.h\"\n"
		"// #include \"commented.h\"\n"
		"resource(1) import \"data.bin\";\n");
	write("extra.script", "#include \"inner.h\"\nresource(9) \"x\";\n");
	// The second include of inner.h must not list it twice; its INNER guard keeps B from being
	// defined again.
	write("two/outer.h", "#include \"inner.h\"\n#include \"inner.h\"\nresource(2) 2;\n");
	write("one/inner.h", "enum { A = 3 };\n");
	write("two/inner.h", "#ifndef INNER\n#define INNER\nenum { B = 3 };\n#endif\n");
	write("two/data.bin", "bytes");
	command_result_t result = run({"-I", "one", "-I", "two", "--depfile", "out.d",
		"-o", "out.rsrc", "main.script", "extra.script"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.out + result.err, "");
	// outer.h finds the inner.h beside it, extra.script the one of -I one.
	EXPECT_EQ(read("out.d"),
		"out.rsrc: \\\n"
		"  main.script \\\n"
		"  extra.script \\\n"
		"  two/outer.h \\\n"
		"  two/inner.h \\\n"
		"  two/data.bin \\\n"
		"  one/inner.h\n"
		"\ntwo/outer.h:\n"
		"\ntwo/inner.h:\n"
		"\ntwo/data.bin:\n"
		"\none/inner.h:\n");
}

// What a conditional group leaves out is not opened, so not listed.
TEST_F(CommandTest, DepfileListsOnlyWhatTheCompileOpened)
{
	write("main.script",
		"#ifdef PLATFORM_X\n#include \"x.h\"\n#else\n#include \"other.h\"\n#endif\n");
	write("x.h", "resource(1) 1;\n");
	write("other.h", "resource(2) 2;\n");
	// With PLATFORM_X defined only x.h may be listed; the run below, without it, lists only
	// other.h.
	ASSERT_EQ(run({"--depfile", "x.d", "-D", "PLATFORM_X", "-o", "x.rsrc", "main.script"}).status, 0);
	EXPECT_EQ(read("x.d"), "x.rsrc: \\\n  main.script \\\n  x.h\n\nx.h:\n");
	ASSERT_EQ(run({"--depfile", "o.d", "-o", "o.rsrc", "main.script"}).status, 0);
	EXPECT_EQ(read("o.d"), "o.rsrc: \\\n  main.script \\\n  other.h\n\nother.h:\n");
}

TEST_F(CommandTest, DepfileEscapesWhatMakeWouldSplit)
{
	ASSERT_EQ(mkdir(dir.file("my inc").c_str(), 0755), 0);
	// Space, dollar and hash each need their own escape: a backslash, a doubled dollar and a
	// backslash, in the target and the phony rule alike.
	write("my inc/a$b#.h", "resource(1) 1;\n");
	write("main.script", "#include \"a$b#.h\"\n");
	command_result_t result = run({"-I", "my inc", "--depfile=deps", "-o", "o.rsrc",
		"main.script"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(read("deps"), "o.rsrc: \\\n  main.script \\\n  my\\ inc/a$$b\\#.h\n\nmy\\ inc/a$$b\\#.h:\n");
}

TEST_F(CommandTest, NoDepfileAfterAFailedCompile)
{
	// The string never closes, so the compile ends with status 1.
	write("bad.script", "resource(1) \"open\n");
	command_result_t result = run({"--depfile", "bad.d", "-o", "bad.rsrc", "bad.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_FALSE(exists("bad.d"));
}

}  // namespace
}  // namespace quor_test
