// Resource files the platform's own tools wrote, and resources appended
// to executables, decompile like the files this library writes.
#include <gtest/gtest.h>

#include "../platform/builders.h"
#include "builders.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;
using quor_test::decompile_files;
using quor_test::read_file;

namespace {

// Moves on by one character after each match, so overlapping matches count: "aa" is found twice in
// "aaa". The parts searched for here can't overlap themselves.
size_t count_of(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
		count++;
	return count;
}

struct platform_file {
	const char* name;
	// The number of statements expected, counted as lines that begin with "resource".
	size_t resources;
	std::vector<std::string> lines;  // texts the script must hold
};

// Makes gtest print the file name instead of the bytes of the struct.
void PrintTo(const platform_file& f, std::ostream* out) { *out << f.name; }

class PlatformFile : public testing::TestWithParam<platform_file> {};

TEST_P(PlatformFile, Decompiles)
{
	std::string path = std::string(QUOR_PLATFORM_DATA) + "/" + GetParam().name;
	TempDir dir;
	ASSERT_EQ(decompile_files({path}, dir.file("app.src")), 0) << quor_test::error_line();
	std::string script = read_file(dir.file("app.src"));
	// Each statement follows a line break, so with the newline in the search text the word
	// "resource" inside a value is not counted. The whole script is printed on failure.
	EXPECT_EQ(count_of(script, "\nresource"), GetParam().resources) << script;
	for (const std::string& line : GetParam().lines)
		EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;
}

// The texts start with a newline to match only at the start of a line. Those that end in ";\n" fix
// a whole statement, while those that end in an open $\" fix just the form chosen, leaving the
// icon or version bytes unchecked.
INSTANTIATE_TEST_SUITE_P(Fixtures, PlatformFile, testing::Values(
	platform_file{"Clock.rsrc", 17, {
		"\nresource file_types message;\n",
		"\nresource(13, \"picture\") #'PICT' $\"",
		"\nresource app_signature \"application/x-vnd.Be-simpleclock\";\n",
		"\nresource(1, \"BEOS:APP_VERSION\") #'APPV' array\n{\n\t$\"",
		"\nresource large_icon array\n{\n\t$\"",
		"\nresource(1, \"center\") mini_icon array\n{\n\t$\"",
		"\nresource mini_icon array\n{\n\t$\"",
		"\nresource app_flags B_SINGLE_LAUNCH;\n"}},
	platform_file{"CrayonPicker.rsrc", 6, {
		"\nresource file_types message\n{\n"
		"\t\"types\" = \"application/x-vnd.Be.colorPicker\"\n};\n",
		"\nresource app_signature \"application/x-vnd.Be.CrayonColorPicker\";\n",
		"\nresource app_flags B_MULTIPLE_LAUNCH;\n"}},
	platform_file{"HelloWorld-ppc.rsrc", 5, {
		"\nresource app_signature \"application/x-vnd.Be-HelloWorldSample\";\n",
		"\nresource(1, \"BEOS:APP_VERSION\") #'APPV' array\n{\n",
		"\nresource mini_icon array\n{\n\t$\""}},
	platform_file{"MediaPlayer.rsrc", 10, {
		"\nresource(0, \"BEOS:L:video\") large_icon array\n{\n\t$\"",
		"\nresource(1, \"BEOS:M:video/quicktime\") mini_icon array\n{\n\t$\"",
		"\nresource file_types message\n{\n\t\"types\" = \"video\",\n"
		"\t\"types\" = \"audio\",\n\t\"types\" = \"video/quicktime\"\n};\n"}},
	platform_file{"pot.rsrc", 4, {
		"\nresource file_types message\n{\n\t\"types\" = \"image\"\n};\n"}},
	platform_file{"TrackerAddon.rsrc", 4, {
		"\nresource app_signature \"application/x-vnd.dw-TrackerAddon\";\n",
		"\nresource file_types message\n{\n"
		"\t\"types\" = \"application/octet-stream\"\n};\n"}},
	platform_file{"letters_addon.rsrc", 2, {
		"\nresource large_icon array\n{\n\t$\"",
		"\nresource mini_icon array\n{\n\t$\""}}),
	[](const testing::TestParamInfo<platform_file>& info) {
		std::string name = info.param.name;
		// Cut at the first dot or hyphen, which gtest does not allow in names:
		// "HelloWorld-ppc.rsrc" becomes "HelloWorld". A new file has to differ from the others
		// before that point.
		return name.substr(0, name.find_first_of(".-"));
	});

TEST(PlatformFile, MessageWithThreeStringItemsGivesThreeEntries)
{
	std::string path = std::string(QUOR_PLATFORM_DATA) + "/MediaPlayer.rsrc";
	TempDir dir;
	ASSERT_EQ(decompile_files({path}, dir.file("app.src")), 0) << quor_test::error_line();
	// Counts entries, so it fails if the items were joined into one or if some were dropped.
	EXPECT_EQ(count_of(read_file(dir.file("app.src")), "\t\"types\" = \""), 3u);
}

// The length 23 is the 22 characters of the signature and the literal's own NUL, which would be
// lost without it.
const std::vector<resource_t> app_resources = {
	{B_MIME_STRING_TYPE, 1, "BEOS:APP_SIG", std::string("application/x-vnd.test", 23)},
	{B_INT32_TYPE, 2, "", bytes_of<int32_t>(42)},
	{B_RAW_TYPE, 3, "blob", std::string(40, '\x07')},
};

TEST(Executable, ResourcesAppendedToAnElfDecompileAsFromTheirFile)
{
	TempDir dir;
	write_resources(dir.file("app.rsrc"), app_resources);
	// The same list goes into both containers, so any difference between the two scripts comes
	// from how the resources are found, not from what they are.
	quor_test::write_file(dir.file("app"), elf_executable(resources_block(app_resources)));
	ASSERT_EQ(decompile_files({dir.file("app.rsrc")}, dir.file("from_file.src")), 0);
	ASSERT_EQ(decompile_files({dir.file("app")}, dir.file("from_elf.src")), 0)
		<< quor_test::error_line();
	std::string script = read_file(dir.file("from_elf.src"));
	EXPECT_EQ(script, read_file(dir.file("from_file.src")));
	// Two empty scripts would also be equal; this shows that the resources were really read.
	EXPECT_NE(script.find("\nresource(2) 42;\n"), std::string::npos) << script;
}

TEST(Executable, ElfWithoutResourcesHasNone)
{
	TempDir dir;
	quor_test::write_file(dir.file("app"), elf_executable(""));
	// An executable without resources is reported with its own status, the error names the input
	// rather than the output, and no script is left behind.
	EXPECT_EQ(decompile_files({dir.file("app")}, dir.file("app.src")), QUOR_NO_RESOURCES);
	EXPECT_STREQ(quor_err_file, dir.file("app").c_str());
	EXPECT_FALSE(quor_test::file_exists(dir.file("app.src")));
}

// Other tools may store two resources of one type and id; each is written
// with its own bytes, the longer second one included in full.
TEST(PlatformFile, TwoResourcesOfOneTypeAndIdKeepTheirOwnBytes)
{
	platform_test::table_builder table;
	// Both entries are strings with id 1; they differ in the second number and in the name.
	table.type(B_STRING_TYPE).info(1, 1, "first").info(1, 2, "second").sep();
	// Explicit lengths keep the final NULs: 2 bytes for "a" and 14 for the 13 characters of the
	// longer text.
	std::string file = platform_test::rs_file(platform_test::build_block(
		{std::string("a", 2), std::string("a longer text", 14)}, table.with_checksum()));
	TempDir dir;
	quor_test::write_file(dir.file("in.rsrc"), file);
	ASSERT_EQ(decompile_files({dir.file("in.rsrc")}, dir.file("app.src")), 0)
		<< quor_test::error_line();
	// The lengths differ, so a lookup by type and id alone would show up as the wrong text or a
	// cut one.
	EXPECT_EQ(read_file(dir.file("app.src")),
		"\nresource(1, \"first\") \"a\";\n"
		"\nresource(1, \"second\") \"a longer text\";\n");
}

}  // namespace
