// Scanner input: where includes are looked for, read errors, and tokens
// longer than any buffer.
#include <gtest/gtest.h>

#include "platform/resources.h"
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

// Literals far past the scanner's buffers, each followed by a small one
// that starts a buffer afresh, keep every byte, with and without the
// preprocessor.
TEST(Input, LargeLiteralsKeepEveryByte)
{
	std::string raw, hex;
	uint32_t seed = 12345;
	const char* digits[] = {"0123456789abcdef", "0123456789ABCDEF"};
	for (int i = 0; i < 300000; i++) {
		seed = seed * 1103515245 + 12345;
		unsigned char byte = (unsigned char)(seed >> 16);
		raw += (char)byte;
		if (i % 32 == 0)
			hex += i == 0 ? "$\"" : "\"\n\t$\"";
		hex += digits[i / 1000 % 2][byte >> 4];
		hex += digits[i / 1000 % 2][byte & 15];
	}
	std::string text(100000, 't');
	std::string script = "resource(1) " + hex + "\";\nresource(2) $\"0102\";\nresource(3) \"" + text +
		"\";\nresource(4) \"ab\";\n";
	const std::vector<std::string> expected = {raw, "\x01\x02", text + '\0', std::string("ab", 3)};
	for (uint32_t flags : {0u, (uint32_t)QUOR_PREPROCESS}) {
		TempDir dir;
		write_file(dir.file("big.script"), script);
		CompileResult result = compile_files({dir.file("big.script")}, dir.file("out.rsrc"), {}, flags);
		ASSERT_EQ(result.status, 0) << result.error;
		BFile file(dir.file("out.rsrc").c_str(), B_READ_ONLY);
		BResources resources;
		ASSERT_EQ(resources.SetTo(&file, false), B_OK);
		for (size_t i = 0; i < expected.size(); i++) {
			size_t size = 0;
			const void* data = resources.LoadResourceAt((int32_t)i, &size);
			ASSERT_NE(data, nullptr) << i;
			EXPECT_TRUE(std::string(static_cast<const char*>(data), size) == expected[i])
				<< "resource " << i << " with flags " << flags;
		}
	}
}

}  // namespace
