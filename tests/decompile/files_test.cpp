// Decompiling with files beside the script: vector icons, images kept
// whole and palette icons (as indexed PNG files) go into a folder, named
// after their resources and made safe, the script imports them by paths
// relative to its own folder, and compiling it back gives the same
// resources byte for byte. Nothing is written outside the folder, nor
// anything at all by a failed run. Scripts compile back with the
// preprocessor (the tables of files) and without (the layouts).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <dirent.h>

#include "builders.h"
#include "support/child.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;

namespace {

const std::string NUL(1, '\0');
const std::string PNG = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\rIHDR", 8) + "picture";
const std::string JPEG = "\xFF\xD8\xFF\xE0" + std::string("\0\x10JFIF", 6);
const std::string GIF = "GIF89a" + std::string("\x01\0\x01\0", 4);
const std::string VECTOR = "ncif" + std::string("\x01\x02\x03\x04\x05", 5);

// A BMP file of 30 bytes, whose header gives that size.
std::string bmp()
{
	std::string bytes = "BM" + bytes_of<uint32_t>(30) + std::string(24, '\x07');
	return bytes;
}

std::string icon(size_t size) { return std::string(size, '\x1B'); }

// Every palette index four times: 136 holds the colour of 19 and 255 is
// transparent, so only the indices themselves bring them back.
std::string every_index()
{
	std::string bytes;
	for (int i = 0; i < 1024; i++)
		bytes += (char)(i % 256);
	return bytes;
}

// Decompiles with the folder set, and forgets it afterwards.
status_t decompile_beside(const std::vector<std::string>& inputs, const std::string& script,
	const char* folder, const char* relative_to = nullptr, uint32_t flags = 0)
{
	EXPECT_EQ(quor_set_files_folder(folder, relative_to), 0);
	status_t status = quor_test::decompile_files(inputs, script, flags | QUOR_FILES_BESIDE);
	quor_set_files_folder(nullptr, nullptr);
	return status;
}

// Every import path of the script, in order.
std::vector<std::string> imports(const std::string& script)
{
	std::vector<std::string> out;
	const std::string word = "import \"";
	for (size_t at = 0; (at = script.find(word, at)) != std::string::npos; at++) {
		size_t start = at + word.size();
		out.push_back(script.substr(start, script.find('"', start) - start));
	}
	return out;
}

std::vector<std::string> folder_entries(const std::string& path)
{
	std::vector<std::string> out;
	DIR* folder = opendir(path.c_str());
	if (folder == nullptr)
		return out;
	while (struct dirent* entry = readdir(folder))
		if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
			out.push_back(entry->d_name);
	closedir(folder);
	std::sort(out.begin(), out.end());
	return out;
}

struct files_case {
	const char* name;
	std::vector<resource_t> resources;
	std::vector<std::string> imports;  // as the script gives them, in order
	uint32_t flags;
};

void PrintTo(const files_case& c, std::ostream* out) { *out << c.name; }

const files_case files_cases[] = {
	{"kinds", {
		{code("VICN"), 101, "BEOS:ICON", VECTOR},
		{code("PNG "), 1, "logo", PNG},
		{code("ICON"), 101, "BEOS:L:STD_ICON", icon(1024)},
		{code("MICN"), 101, "BEOS:M:STD_ICON", icon(256)},
		{B_STRING_TYPE, 1, "greeting", "Hello" + NUL},
		{code("JPEG"), 2, "photo", JPEG},
		{code("GIF "), 3, "anim", GIF},
		{code("BMP "), 4, "picture", bmp()},
		{code("BMP "), 5, "not a bmp", "BM" + std::string(30, '\0')},
		{B_RAW_TYPE, 6, "raw", PNG},
		{code("VICN"), 7, "", VECTOR},
		{code("VICN"), 8, "other", VECTOR},
		{code("ICON"), 9, "png icon", PNG},
		{code("ICON"), 10, "", every_index()},
		{code("ICON"), 11, "cut", icon(1023)},
		{code("MICN"), 12, "center", icon(256)},
	}, {"art/BEOS_ICON", "art/logo.png", "art/BEOS_L_STD_ICON.png", "art/BEOS_M_STD_ICON.png",
		"art/photo.jpg", "art/anim.gif", "art/picture.bmp", "art/raw.png", "art/VICN-7",
		"art/other", "art/ICON-10.png", "art/center.png"}, 0},
	{"unsafe_names", {
		{code("PNG "), 1, "../x", PNG},
		{code("PNG "), 2, "a/b", PNG},
		{code("PNG "), 3, ".hidden", PNG},
		{code("PNG "), 4, "", PNG},
		{code("PNG "), 5, "logo", PNG},
		{code("PNGX"), 5, "logo", PNG},
		{code("PNGY"), 5, "LOGO", PNG},
		{code("PNG "), 6, "logo.png", PNG},
		{code("PNG "), 7, "tab\there\x01", PNG},
		{code("PNG "), 8, "..", PNG},
		{code("PNG "), 9, "BEOS:L:text/plain", PNG},
		{code("PN/G"), 10, "", PNG},
		{0x01020304, 11, "", PNG},
	}, {"art/_x.png", "art/a_b.png", "art/hidden.png", "art/PNG-4.png", "art/logo.png",
		"art/logo-2.png", "art/LOGO-3.png", "art/logo-4.png", "art/tab_here_.png",
		"art/PNG-8.png", "art/BEOS_L_text_plain.png", "art/PN_G-10.png", "art/01020304-11.png"},
		0},
	{"with_names", {
		{code("VICN"), 101, "BEOS:ICON", VECTOR},
		{code("PNG_"), 1, "logo", PNG},
		{code("PNG_"), 2, "", PNG},
	}, {"art/BEOS_ICON", "art/logo.png", "art/PNG_-2.png"}, QUOR_SAVE_NAMES},
};

class FilesBeside : public testing::TestWithParam<files_case> {};

TEST_P(FilesBeside, KeepsTheFilesAndCompilesBackByteForByte)
{
	const files_case& c = GetParam();
	TempDir dir;
	write_resources(dir.file("in.rsrc"), c.resources);
	std::string script;
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(decompile_beside({"in.rsrc"}, "app.src", "art", nullptr, c.flags), 0)
			<< quor_test::error_line();
		script = quor_test::read_file("app.src");
		quor_test::CompileResult result = quor_test::compile_files({"app.src"}, "back.rsrc", {},
			QUOR_LOCAL_INCLUDES | QUOR_CONVERT_IMPORTS | QUOR_PREPROCESS
				| (c.flags & QUOR_SAVE_NAMES));
		ASSERT_EQ(result.status, 0) << result.error << "\n" << script;
	});
	EXPECT_EQ(imports(script), c.imports) << script;
	std::vector<std::string> files;
	for (const std::string& path : c.imports)
		files.push_back(path.substr(4));
	std::sort(files.begin(), files.end());
	EXPECT_EQ(folder_entries(dir.file("art")), files);
	EXPECT_EQ(resources_text(read_resources(dir.file("back.rsrc"))), resources_text(c.resources)) << script;
}

INSTANTIATE_TEST_SUITE_P(Table, FilesBeside, testing::ValuesIn(files_cases),
	[](const testing::TestParamInfo<files_case>& info) { return std::string(info.param.name); });

// The platform's own files, with their icons as files: every resource
// comes back, the messages as the same messages.
class FilesBesidePlatform : public testing::TestWithParam<const char*> {};

TEST_P(FilesBesidePlatform, EveryResourceComesBack)
{
	std::string path = std::string(QUOR_TEST_DIR) + "/data/" + GetParam();
	TempDir dir;
	std::string script;
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(decompile_beside({path}, "app.src", "art", nullptr, QUOR_ANY_TYPE_MESSAGES), 0)
			<< quor_test::error_line();
		script = quor_test::read_file("app.src");
		quor_test::CompileResult result = quor_test::compile_files({"app.src"}, "back.rsrc", {},
			QUOR_LOCAL_INCLUDES | QUOR_CONVERT_IMPORTS);
		ASSERT_EQ(result.status, 0) << result.error << "\n" << script;
	});
	EXPECT_EQ(resources_text(read_resources(dir.file("back.rsrc"))),
		resources_text(read_resources(path))) << script;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FilesBesidePlatform, testing::Values("platform/Clock.rsrc",
	"platform/CrayonPicker.rsrc", "platform/HelloWorld-ppc.rsrc", "platform/MediaPlayer.rsrc",
	"platform/pot.rsrc", "platform/TrackerAddon.rsrc", "platform/letters_addon.rsrc",
	"bitmaps/toolbar.rsrc", "bitmaps/chorus.rsrc"),
	[](const testing::TestParamInfo<const char*>& info) {
		return quor_test::test_name(info.param);
	});

// The import paths lead from the script's folder (or the one named) to the
// files, whatever the folders given, and the script compiles back from
// there.
struct layout_case {
	const char* name;
	const char* script;
	const char* folder;
	const char* relative_to;
	const char* import;  // as the script writes it
};

void PrintTo(const layout_case& c, std::ostream* out) { *out << c.name; }

const layout_case layout_cases[] = {
	{"beside", "app.src", "art", nullptr, "art/logo.png"},
	{"same_folder", "app.src", ".", nullptr, "logo.png"},
	{"script_below", "sub/app.src", "art", nullptr, "../art/logo.png"},
	{"files_below_script", "sub/app.src", "sub/deep/art", nullptr, "deep/art/logo.png"},
	{"dots_in_folder", "app.src", "./new/../art/./", nullptr, "art/logo.png"},
	{"through_a_link", "real/app.src", "link/art", nullptr, "art/logo.png"},
	{"absolute", "sub/app.src", "@/art", nullptr, "../art/logo.png"},
	{"quote_in_folder", "app.src", "a\"b\\c", nullptr, "a\\\"b\\\\c/logo.png"},
	{"relative_to_named", "sub/app.src", "art", ".", "art/logo.png"},
};

class FilesLayout : public testing::TestWithParam<layout_case> {};

TEST_P(FilesLayout, ImportsAreRelativeToTheScriptsFolder)
{
	const layout_case& c = GetParam();
	TempDir dir;
	std::vector<resource_t> input = {{code("PNG "), 1, "logo", PNG}};
	write_resources(dir.file("in.rsrc"), input);
	mkdir(dir.file("sub").c_str(), 0755);
	mkdir(dir.file("real").c_str(), 0755);
	ASSERT_EQ(symlink("real", dir.file("link").c_str()), 0);
	std::string folder = c.folder[0] == '@' ? dir.path() + (c.folder + 1) : c.folder;
	std::string script;
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(decompile_beside({"in.rsrc"}, c.script, folder.c_str(), c.relative_to), 0)
			<< quor_test::error_line();
		script = quor_test::read_file(c.script);
		// Named, the folder is where the script is read from: the current one.
		std::vector<std::string> include_dirs;
		if (c.relative_to != nullptr)
			include_dirs.push_back(c.relative_to);
		quor_test::CompileResult result = quor_test::compile_files({c.script}, "back.rsrc",
			include_dirs, c.relative_to != nullptr ? 0 : QUOR_LOCAL_INCLUDES);
		ASSERT_EQ(result.status, 0) << result.error << "\n" << script;
	});
	EXPECT_NE(script.find(std::string("import \"") + c.import + "\";"), std::string::npos)
		<< script;
	EXPECT_EQ(resources_text(read_resources(dir.file("back.rsrc"))), resources_text(input));
}

INSTANTIATE_TEST_SUITE_P(Table, FilesLayout, testing::ValuesIn(layout_cases),
	[](const testing::TestParamInfo<layout_case>& info) { return std::string(info.param.name); });

// What is there already: a link is replaced and what it names left alone;
// an input, the script and a folder keep their names, the resources get
// others.
TEST(FilesBesideSafety, NothingOutsideTheFolderNorAnInputIsTouched)
{
	TempDir dir;
	mkdir(dir.file("art").c_str(), 0755);
	quor_test::write_file(dir.file("outside.png"), "mine");
	ASSERT_EQ(symlink("../outside.png", dir.file("art/logo.png").c_str()), 0);
	mkdir(dir.file("art/folder.png").c_str(), 0755);
	write_resources(dir.file("art/in.rsrc"), {
		{code("PNG "), 1, "logo", PNG},
		{code("VICN"), 2, "in.rsrc", VECTOR},
		{code("VICN"), 3, "app.src", VECTOR},
		{code("PNG "), 4, "folder", PNG},
	});
	std::string original = quor_test::read_file(dir.file("art/in.rsrc"));
	quor_test::in_directory(dir.path(), [&] {
		ASSERT_EQ(decompile_beside({"art/in.rsrc"}, "art/app.src", "art"), 0)
			<< quor_test::error_line();
	});
	EXPECT_EQ(imports(quor_test::read_file(dir.file("art/app.src"))),
		(std::vector<std::string>{"logo.png", "in.rsrc-2", "app.src-2", "folder-2.png"}));
	EXPECT_EQ(quor_test::read_file(dir.file("outside.png")), "mine");
	struct stat info;
	ASSERT_EQ(lstat(dir.file("art/logo.png").c_str(), &info), 0);
	EXPECT_TRUE(S_ISREG(info.st_mode));
	EXPECT_EQ(quor_test::read_file(dir.file("art/logo.png")), PNG);
	EXPECT_EQ(quor_test::read_file(dir.file("art/in.rsrc")), original);
}

// A run that fails writes no file and makes no folder, and an older script
// stays as it was; so does one whose files cannot be written.
struct failure_case {
	const char* name;
	std::function<status_t(TempDir&)> run;
	status_t status;
	const char* error_file;  // null: not checked
};

void PrintTo(const failure_case& c, std::ostream* out) { *out << c.name; }

const failure_case failure_cases[] = {
	{"no_folder_set", [](TempDir&) {
		return quor_test::decompile_files({"in.rsrc"}, "app.src", QUOR_FILES_BESIDE);
	}, B_BAD_VALUE, nullptr},
	{"later_input_missing", [](TempDir&) {
		return decompile_beside({"in.rsrc", "missing.rsrc"}, "app.src", "art");
	}, QUOR_FILE_NOT_FOUND, "missing.rsrc"},
	{"folder_under_a_file", [](TempDir& dir) {
		quor_test::write_file(dir.file("plain"), "x");
		return decompile_beside({"in.rsrc"}, "app.src", "plain/art");
	}, QUOR_WRITE_ERR, "plain/art"},
	{"folder_not_writable", [](TempDir& dir) {
		mkdir(dir.file("art").c_str(), 0555);
		chmod(dir.path().c_str(), 0777);
		std::string status = quor_test::run_unprivileged([] {
			status_t result = decompile_beside({"in.rsrc"}, "app.src", "art");
			return std::to_string(result) + " " + quor_err_file;
		});
		EXPECT_EQ(status, std::to_string(QUOR_WRITE_ERR) + " art/logo.png");
		return (status_t)QUOR_WRITE_ERR;
	}, QUOR_WRITE_ERR, nullptr},
};

class FilesBesideFailure : public testing::TestWithParam<failure_case> {};

TEST_P(FilesBesideFailure, WritesNothing)
{
	const failure_case& c = GetParam();
	TempDir dir;
	write_resources(dir.file("in.rsrc"), {{code("PNG "), 1, "logo", PNG}});
	quor_test::write_file(dir.file("app.src"), "older");
	chmod(dir.file("in.rsrc").c_str(), 0644);
	chmod(dir.file("app.src").c_str(), 0666);
	status_t status = quor_test::in_directory(dir.path(), [&] { return c.run(dir); });
	EXPECT_EQ(status, c.status) << quor_test::error_line();
	if (c.error_file != nullptr)
		EXPECT_STREQ(quor_err_file, c.error_file);
	EXPECT_EQ(quor_test::read_file(dir.file("app.src")), "older");
	EXPECT_TRUE(folder_entries(dir.file("art")).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, FilesBesideFailure, testing::ValuesIn(failure_cases),
	[](const testing::TestParamInfo<failure_case>& info) { return std::string(info.param.name); });

TEST(FilesBesideSetting, RefusesEmptyFolders)
{
	EXPECT_EQ(quor_set_files_folder("", nullptr), B_BAD_VALUE);
	EXPECT_EQ(quor_set_files_folder("art", ""), B_BAD_VALUE);
	EXPECT_EQ(quor_set_files_folder(nullptr, nullptr), B_OK);
}

}  // namespace
