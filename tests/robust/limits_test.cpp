// The stated limits: how deep expressions and includes may nest, and that
// large scripts, literals, imports and resources compile (and decompile)
// whole. The largest sizes run only without the sanitizers, which would
// make them slow; the sanitized build runs them a quarter the size.
#include <cstring>

#include <gtest/gtest.h>

#include "platform/resources.h"
#include "probe.h"
#include "support/support.h"

using namespace quor_test;

namespace {

const size_t MiB = 1024 * 1024;

size_t big_size()
{
	return sanitized() ? 16 * MiB : 64 * MiB;
}

// The bytes of one resource of a compiled file, or "" when absent.
std::string resource_bytes(const std::string& path, type_code type, int32_t id)
{
	BFile file(path.c_str(), B_READ_ONLY);
	BResources resources;
	if (file.InitCheck() != B_OK || resources.SetTo(&file, false) != B_OK)
		return "";
	size_t size = 0;
	const void* bytes = resources.LoadResource(type, id, &size);
	return bytes != nullptr ? std::string(static_cast<const char*>(bytes), size) : "";
}

std::string nested_parentheses(size_t depth)
{
	return "resource(1) " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";\n";
}

// The parser's stacks hold at most 10000 states. At the innermost ')' of
// "resource(1) (((...1...)))" they hold the start state, the script, the
// RESOURCE token, the id, one state per '(', the inner expression and the
// ')': depth + 6, so 9993 parentheses fit and 9994 do not.
TEST(Limits, ParenthesesNestUpTo9993Deep)
{
	struct row_t {
		size_t depth;
		const char* error;
	};
	const row_t rows[] = {
		{100, ""},
		{9993, ""},
		{9994, "QUOR_COMPILE_ERR test.script:1: parser stack overflow"},
		{20000, "QUOR_COMPILE_ERR test.script:1: parser stack overflow"},
	};
	for (const row_t& row : rows) {
		CompileResult result = compile_text(nested_parentheses(row.depth));
		EXPECT_EQ(result.error, row.error) << row.depth;
		if (row.error[0] == '\0')
			EXPECT_EQ(result.listing, "'LONG' 1 4 \"\"\n  01 00 00 00\n") << row.depth;
	}
}

// Lists take no stack: a message of 100000 fields and an array of 100000
// values are far beyond the parser's depth.
TEST(Limits, LongListsAreNotNesting)
{
	std::string fields = "resource(1) message {", values = "resource(2) array {";
	for (int i = 0; i < 100000; i++) {
		fields += (i ? ", \"f" : " \"f") + std::to_string(i) + "\" = 1";
		values += (i ? ", (int8) " : " (int8) ") + std::to_string(i % 100);
	}
	CompileResult result = compile_text(fields + " };\n" + values + " };\n");
	ASSERT_EQ(result.status, 0) << result.error;
	EXPECT_NE(result.listing.find("'RAWT' 2 100000 \"\""), std::string::npos);
}

// Includes nest 1000 deep; the 1001st is refused as a file that cannot be
// opened, so a file that includes itself ends.
TEST(Limits, IncludesNestUpTo1000Deep)
{
	for (int depth : {1000, 1001}) {
		std::vector<std::pair<std::string, std::string>> files;
		for (int i = 1; i <= depth; i++) {
			std::string next = i < depth ? "#include \"" + std::to_string(i + 1) + ".h\"\n" : "";
			files.push_back({std::to_string(i) + ".h", next + "resource(" + std::to_string(i) + ") 1;\n"});
		}
		CompileResult result = compile_text("#include \"1.h\"\n", files);
		if (depth == 1000) {
			EXPECT_EQ(result.status, 0) << result.error;
		} else {
			EXPECT_EQ(result.error, "QUOR_COMPILE_ERR ./1000.h:1: cannot open include 1001.h");
		}
	}
}

// A name's stored size is 16 bits and counts its NUL; a longer name is
// refused by the output file rather than cut.
TEST(Limits, ResourceNamesUpTo65534Bytes)
{
	CompileResult fits = compile_text("resource(1, \"" + std::string(65534, 'n') + "\") 1;\n");
	ASSERT_EQ(fits.status, 0) << fits.error;
	EXPECT_NE(fits.listing.find(std::string(65534, 'n') + "\"\n"), std::string::npos);
	CompileResult too_long = compile_text("resource(1, \"" + std::string(65535, 'n') + "\") 1;\n");
	EXPECT_EQ(too_long.error, "QUOR_WRITE_ERR out.rsrc:0: cannot add resource (Bad value)");
}

// A sized field takes the whole size it names, up to 32 bits; a size past
// them is refused rather than wrapped to some other size.
TEST(Limits, FieldSizesUpTo32Bits)
{
	const std::string type = "type #'SIZE' sized { string s[";
	CompileResult fits = compile_text(type + "16777216] };\nresource(1) sized { \"abc\" };\n");
	ASSERT_EQ(fits.status, 0) << fits.error;
	const std::string head = "'SIZE' 1 16777216 \"\"\n  61 62 63 00 00";
	EXPECT_EQ(fits.listing.substr(0, head.size()), head);
	for (const char* size : {"4294967296", "4294967297", "99999999999999999999999"}) {
		CompileResult refused = compile_text(type + size + "] };\n");
		std::string shown = size[0] == '9' ? "18446744073709551615" : size;
		EXPECT_EQ(refused.error, "QUOR_COMPILE_ERR test.script:1: invalid size " + shown);
	}
}

TEST(Limits, AScriptOfAHundredThousandResources)
{
	std::string text;
	for (int i = 0; i < 100000; i++)
		text += "resource(" + std::to_string(i) + ", \"r" + std::to_string(i) + "\") " + std::to_string(i) + ";\n";
	TempDir dir;
	write_file(dir.file("many.script"), text);
	CompileResult result = compile_files({dir.file("many.script")}, dir.file("out.rsrc"));
	ASSERT_EQ(result.status, 0) << result.error;
	int32_t last = 99999;
	EXPECT_EQ(resource_bytes(dir.file("out.rsrc"), B_INT32_TYPE, 99999), std::string((char*)&last, 4));
	EXPECT_EQ(decompile_files({dir.file("out.rsrc")}, dir.file("out.script")), 0) << error_line();
}

// One string literal of the big size, as one run of characters (a single
// match for the scanner) and as pieces joined across lines.
TEST(Limits, AHugeStringLiteralCompilesWhole)
{
	std::string content(big_size(), 'q');
	for (size_t i = 0; i < content.size(); i += 4099)
		content[i] = 'a' + (char)(i % 26);
	TempDir dir;
	std::string joined;
	for (size_t at = 0; at < content.size(); at += 65536)
		joined += "\"" + content.substr(at, 65536) + "\"\n";
	write_file(dir.file("one.script"), "resource(1) \"" + content + "\";\n");
	write_file(dir.file("joined.script"), "resource(1) " + joined + ";\n");
	for (const char* name : {"one.script", "joined.script"}) {
		CompileResult result = compile_files({dir.file(name)}, dir.file("out.rsrc"));
		ASSERT_EQ(result.status, 0) << name << ": " << result.error;
		std::string bytes = resource_bytes(dir.file("out.rsrc"), B_STRING_TYPE, 1);
		ASSERT_EQ(bytes.size(), content.size() + 1) << name;
		EXPECT_TRUE(bytes.compare(0, content.size(), content) == 0 && bytes.back() == '\0') << name;
	}
}

TEST(Limits, AHugeImportAndRawLiteralCompileWhole)
{
	std::string content(big_size(), '\0');
	for (size_t i = 0; i < content.size(); i++)
		content[i] = (char)(i * 2654435761u >> 13);
	std::string hex;
	static const char digits[] = "0123456789abcdef";
	size_t raw_size = big_size() / 4;
	for (size_t i = 0; i < raw_size; i++) {
		hex += digits[(unsigned char)content[i] >> 4];
		hex += digits[(unsigned char)content[i] & 15];
	}
	TempDir dir;
	write_file(dir.file("big.bin"), content);
	write_file(dir.file("big.script"),
		"resource(1) import \"big.bin\";\nresource(2) $\"" + hex + "\";\n");
	CompileResult result = compile_files({dir.file("big.script")}, dir.file("out.rsrc"), {dir.path()});
	ASSERT_EQ(result.status, 0) << result.error;
	EXPECT_TRUE(resource_bytes(dir.file("out.rsrc"), B_RAW_TYPE, 1) == content);
	EXPECT_TRUE(resource_bytes(dir.file("out.rsrc"), B_RAW_TYPE, 2) == content.substr(0, raw_size));
}

// A big resource decompiles into a script that compiles back into it.
TEST(Limits, AHugeResourceRoundTrips)
{
	std::string content(big_size() / 8, '\0');
	for (size_t i = 0; i < content.size(); i++)
		content[i] = (char)(i * 40503u >> 7);
	TempDir dir;
	write_file(dir.file("big.bin"), content);
	write_file(dir.file("big.script"), "resource(1, \"big\") import \"big.bin\";\n");
	ASSERT_EQ(compile_files({dir.file("big.script")}, dir.file("a.rsrc"), {dir.path()}).status, 0);
	ASSERT_EQ(decompile_files({dir.file("a.rsrc")}, dir.file("a.script")), 0) << error_line();
	CompileResult back = compile_files({dir.file("a.script")}, dir.file("b.rsrc"));
	ASSERT_EQ(back.status, 0) << back.error;
	EXPECT_TRUE(read_file(dir.file("a.rsrc")) == read_file(dir.file("b.rsrc")));
}

}  // namespace
