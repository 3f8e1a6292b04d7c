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

// The bytes of each resource that compiling the script gives, in order;
// none when it fails.
std::vector<std::string> compiled_bytes(const std::string& script, uint32_t flags = 0)
{
	TempDir dir;
	write_file(dir.file("test.script"), script);
	CompileResult result = compile_files({dir.file("test.script")}, dir.file("out.rsrc"), {}, flags);
	std::vector<std::string> resources;
	BFile file(dir.file("out.rsrc").c_str(), B_READ_ONLY);
	BResources set;
	if (result.status != 0 || set.SetTo(&file, false) != B_OK)
		return resources;
	size_t size = 0;
	for (int32_t i = 0; const void* data = set.LoadResourceAt(i, &size); i++)
		resources.emplace_back(static_cast<const char*>(data), size);
	return resources;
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
	for (uint32_t flags : {0u, (uint32_t)QUOR_PREPROCESS})
		EXPECT_TRUE(compiled_bytes(script, flags) == expected) << "flags " << flags << ": " << error_line();
}

// Raw data is taken many digits at a time: every length converts exactly,
// and a wrong character at any place in a run stops it at that very place.
TEST(Input, RawDigitsAreCheckedAtEveryPlaceOfARun)
{
	const std::string digits = "0123456789abcdefABCDEF";
	for (size_t length = 0; length <= 100; length += 2) {
		std::string hex, bytes;
		for (size_t i = 0; i < length; i += 2) {
			char high = digits[(i * 7 + 3) % digits.size()], low = digits[(i * 5 + length) % digits.size()];
			hex += high;
			hex += low;
			bytes += (char)std::stoi(std::string{high, low}, nullptr, 16);
		}
		EXPECT_EQ(compiled_bytes("resource(1) $\"" + hex + "\";\n"), std::vector<std::string>{bytes})
			<< length;
	}
	// Characters beside the digits' ranges, and ones whose case bit makes
	// them look like a digit.
	const std::string wrong("/:@G`g -\x80\xff\xc1\x00\x10", 14);
	const std::string run = "00112233445566778899aAbBcCdDeEfF0123456789abcdefABCDEF0123456789abcdef";
	for (size_t at = 0; at < run.size(); at++)
		for (char c : wrong) {
			std::string text = run;
			text[at] = c;
			compile_text("resource(1) $\"" + text + "\";\n");
			bool odd = at % 2 == 1;
			std::string where = "at " + std::to_string(at) + " char " + std::to_string((unsigned char)c);
			EXPECT_EQ(quor_err_line, 1) << where;
			EXPECT_EQ(quor_err_column, (int32_t)(15 + at - (odd ? 1 : 0))) << where;
			EXPECT_STREQ(quor_err_msg, odd ? "number of characters must be even" : "invalid character in raw data")
				<< where;
		}
}

}  // namespace
