// The files a compile reports it opened, and the search beside the
// including file that QUOR_LOCAL_INCLUDES asks for.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

// Compiles small trees of scripts, headers and data files in a temporary folder and checks which
// files were opened, in what order and from where. The helper copies the reported list into a
// vector, which the tests compare after a compile and before the next one replaces it. The work
// runs inside in_directory, so the reported paths are short and relative and can be written out
// literally.
std::vector<std::string> opened_files()
{
	std::vector<std::string> files;
	for (int32_t i = 0; i < quor_count_opened_files(); i++)
		files.push_back(quor_opened_file(i));
	// The index equal to the count and a negative one must both give null, so a caller may also
	// walk the list until null.
	EXPECT_EQ(quor_opened_file(quor_count_opened_files()), nullptr);
	EXPECT_EQ(quor_opened_file(-1), nullptr);
	return files;
}

TEST(OpenedFiles, EachIncludeAndImportOnceInOrderOfOpening)
{
	TempDir dir;
	write_file(dir.file("main.script"),
		"#include \"a.h\"\nresource(1) import \"data.bin\";\n#include \"a.h\"\n#include \"b.h\"\n");
	write_file(dir.file("a.h"), "#include \"b.h\"\n");
	write_file(dir.file("b.h"), "resource(2) import \"data.bin\";\n");
	write_file(dir.file("data.bin"), "x");
	write_file(dir.file("next.script"), "resource(9) 9;\n");
	in_directory(dir.path(), [&] {
		// b.h is read three times, twice through a.h and once directly, so resource 2 is defined
		// three times. Without the merge flag that would be a duplicate resource error.
		CompileResult result = compile_files({"main.script"}, "out.rsrc", {"."}, QUOR_MERGE_RESOURCES);
		EXPECT_EQ(result.error, "");
		// main.script opens a.h, which opens b.h, which imports data.bin. Later uses of the same
		// files add nothing, and the script itself is not listed.
		EXPECT_EQ(opened_files(), (std::vector<std::string>{"./a.h", "./b.h", "./data.bin"}));
		// Each compile starts a new list.
		compile_files({"next.script"}, "next.rsrc", {"."});
		EXPECT_EQ(opened_files(), std::vector<std::string>{});
		// A failed compile lists what it reached.
		write_file("bad.script", "#include \"b.h\"\n#include \"none.h\"\n");
		EXPECT_NE(compile_files({"bad.script"}, "bad.rsrc", {"."}).status, 0);
		// b.h and its import were opened before the compile failed at none.h, which is not listed
		// because it was never opened.
		EXPECT_EQ(opened_files(), (std::vector<std::string>{"./b.h", "./data.bin"}));
	});
}

TEST(LocalIncludes, TheIncludingFilesFolderIsSearchedFirstOnlyWithTheBit)
{
	TempDir dir;
	ASSERT_EQ(mkdir(dir.file("src").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("inc").c_str(), 0755), 0);
	// Both folders offer ids.h and icon.bin with different contents, so the listing tells which
	// was used: id 1 and "beside" from src, id 2 and "in inc" from inc.
	write_file(dir.file("src/app.script"), "#include \"ids.h\"\nresource(ID) import \"icon.bin\";\n");
	write_file(dir.file("src/ids.h"), "#include \"more.h\"\n");
	write_file(dir.file("src/more.h"), "enum { ID = 1 };\n");
	write_file(dir.file("inc/ids.h"), "enum { ID = 2 };\n");
	write_file(dir.file("src/icon.bin"), "beside");
	write_file(dir.file("inc/icon.bin"), "in inc");
	in_directory(dir.path(), [&] {
		CompileResult local = compile_files({"src/app.script"}, "a.rsrc", {"inc"}, QUOR_LOCAL_INCLUDES);
		EXPECT_EQ(local.listing, "'RAWT' 1 6 \"\"\n  62 65 73 69 64 65\n") << local.error;
		// more.h exists only in src, so finding it shows that the search beside the including file
		// also works for an include within a header.
		EXPECT_EQ(opened_files(), (std::vector<std::string>{"src/ids.h", "src/more.h", "src/icon.bin"}));
		CompileResult plain = compile_files({"src/app.script"}, "b.rsrc", {"inc"});
		EXPECT_EQ(plain.listing, "'RAWT' 2 6 \"\"\n  69 6e 20 69 6e 63\n") << plain.error;
		// A bare script name's folder is the current one.
		write_file("top.script", "resource(3) import \"src/icon.bin\";\n");
		CompileResult top = compile_files({"top.script"}, "c.rsrc", {}, QUOR_LOCAL_INCLUDES);
		EXPECT_EQ(top.listing, "'RAWT' 3 6 \"\"\n  62 65 73 69 64 65\n") << top.error;
		// The same script without the bit has no folder at all to search, so its import must fail.
		EXPECT_NE(compile_files({"top.script"}, "c.rsrc", {}).status, 0);
	});
}

}  // namespace
