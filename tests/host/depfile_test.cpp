// The dependency file: the references found in script text, and the
// files listed after a compile, resolved as the compiler resolves them.
#include <sys/stat.h>

#include "host/command_fixture.h"
#include "depfile.h"
#include "references.h"

namespace quor_test {
namespace {

struct references_case_t {
	const char* text;
	std::vector<std::string> expected;  // "include NAME" or "import NAME"
};

std::vector<std::string> describe(const std::vector<quor::reference_t>& refs)
{
	std::vector<std::string> lines;
	for (const quor::reference_t& ref : refs)
		lines.push_back((ref.is_include ? "include " : "import ") + ref.name);
	return lines;
}

TEST(References, FoundWhereTheScannerFindsThem)
{
	const references_case_t cases[] = {
		{"#include \"a.h\"\n", {"include a.h"}},
		{"#include \t \"  spaced.h\"", {"include spaced.h"}},
		{"x #include \"mid.h\" y", {"include mid.h"}},
		{"#include\"tight.h\"", {}},
		{"#includes \"no.h\"", {}},
		{"#include \"open.h\n", {}},
		{"#include \"\"\n", {}},
		{"// #include \"c.h\"\n#include \"d.h\"", {"include d.h"}},
		{"/* #include \"c.h\"\n import \"x\" */ import \"y\"", {"import y"}},
		{"\"#include \\\"s.h\\\"\" import\"z\"", {"import z"}},
		{"$\"00\" import /* gap */ // line\n \"after.bin\"", {"import after.bin"}},
		{"array import \"arr.bin\"", {"import arr.bin"}},
		{"imports \"no\" myimport \"no\" import_x \"no\"", {}},
		{"import \"a\\x62\\143\\n\"", {"import abc\n"}},
		{"import \"ab\\0cd\"", {"import ab"}},
		{"import \"dir/\"\n  \"joined.bin\"", {"import dir/joined.bin"}},
		{"import \"two\"\"parts\"", {"import two"}},
		{"'a\"bc' #include \"code.h\"", {"include code.h"}},
		{"#'\"abc' import \"after_code\"", {"import after_code"}},
		{"'ab\n\"x\" import \"q\"", {"import q"}},
		{"0x1import \"hex\" 1e5import \"float\"", {"import hex", "import float"}},
		{"\"unterminated\n#include \"next.h\"", {"include next.h"}},
		{"/* never closed #include \"c.h\"", {}},
		{"#include \"one.h\" import \"two\" #include \"three.h\"",
			{"include one.h", "import two", "include three.h"}},
	};
	for (const references_case_t& row : cases)
		EXPECT_EQ(describe(quor::find_references(row.text)), row.expected) << row.text;
}

TEST_F(CommandTest, DepfileListsScriptsIncludesAndImports)
{
	ASSERT_EQ(mkdir(dir.file("one").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("two").c_str(), 0755), 0);
	write("main.script",
		"#include \"outer.h\"\n"
		"// #include \"commented.h\"\n"
		"resource(1) import \"data.bin\";\n");
	write("extra.script", "#include \"inner.h\"\nresource(9) \"x\";\n");
	write("two/outer.h", "#include \"inner.h\"\nresource(2) 2;\n");
	write("one/inner.h", "enum { A = 3 };\n");
	write("two/inner.h", "this one is shadowed\n");
	write("two/data.bin", "bytes");
	command_result_t result = run({"-I", "one", "-I", "two", "--depfile", "out.d",
		"-o", "out.rsrc", "main.script", "extra.script"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.out + result.err, "");
	EXPECT_EQ(read("out.d"),
		"out.rsrc: \\\n"
		"  main.script \\\n"
		"  two/outer.h \\\n"
		"  two/data.bin \\\n"
		"  one/inner.h \\\n"
		"  extra.script\n");
}

TEST_F(CommandTest, DepfileEscapesWhatMakeWouldSplit)
{
	ASSERT_EQ(mkdir(dir.file("my inc").c_str(), 0755), 0);
	write("my inc/a$b#.h", "resource(1) 1;\n");
	write("main.script", "#include \"a$b#.h\"\n");
	command_result_t result = run({"-I", "my inc", "--depfile=deps", "-o", "o.rsrc",
		"main.script"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(read("deps"), "o.rsrc: \\\n  main.script \\\n  my\\ inc/a$$b\\#.h\n");
}

TEST_F(CommandTest, NoDepfileAfterAFailedCompile)
{
	write("bad.script", "resource(1) \"open\n");
	command_result_t result = run({"--depfile", "bad.d", "-o", "bad.rsrc", "bad.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_FALSE(exists("bad.d"));
}

// Such a chain never compiles, but the scan must end on it all the same.
TEST(Dependencies, IncludeCycleIsFollowedOnce)
{
	TempDir dir;
	write_file(dir.file("a.h"), "#include \"b.h\"\n");
	write_file(dir.file("b.h"), "#include \"a.h\"\n#include \"b.h\"\n");
	std::vector<std::string> deps = quor::find_dependencies({dir.file("a.h")}, {dir.path()});
	EXPECT_EQ(deps, (std::vector<std::string>{dir.file("a.h"), dir.file("b.h")}));
}

// The library's include search takes paths of up to 1,023 characters.
TEST(Dependencies, UnresolvedAndOverlongNamesAreLeftOut)
{
	TempDir dir;
	std::string deep;
	for (int i = 0; i < 5; i++) {
		deep += std::string(200, 'd') + "/";
		ASSERT_EQ(mkdir(dir.file(deep).c_str(), 0755), 0);
	}
	write_file(dir.file(deep + "f.h"), "");
	write_file(dir.file("here.h"), "");
	write_file(dir.file("main.script"), "#include \"absent.h\"\nimport \"" + deep
		+ "f.h\"\n#include \"here.h\"\n");
	std::vector<std::string> deps =
		quor::find_dependencies({dir.file("main.script")}, {dir.path()});
	EXPECT_EQ(deps, (std::vector<std::string>{dir.file("main.script"), dir.file("here.h")}));
}

}  // namespace
}  // namespace quor_test
