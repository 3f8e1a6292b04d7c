// Faults around the files a run touches: a disk that fills up at any point
// of writing an output, output folders that cannot be written, and inputs
// that vanish or cannot be read. Each gives its status; no half-written
// output or temporary file remains, and merging never loses a resource.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>

#include <gtest/gtest.h>

#include "probe.h"
#include "support/support.h"

using namespace quor_test;

namespace {

const std::string old_listing = "'CSTR' 7 4 \"old\"\n  6f 6c 64 00\n";

// The names in a folder, so that a stray temporary file shows.
std::set<std::string> folder_names(const std::string& path)
{
	std::set<std::string> names;
	if (DIR* dir = opendir(path.c_str())) {
		while (dirent* e = readdir(dir))
			if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
				names.insert(e->d_name);
		closedir(dir);
	}
	return names;
}

class Faults : public testing::Test {
protected:
	TempDir dir;
	std::string out = dir.file("out.rsrc");

	std::string script(const std::string& name, const std::string& text)
	{
		write_file(dir.file(name), text);
		return dir.file(name);
	}

	void make_old_output()
	{
		std::string old = script("old.script", "resource(7, \"old\") \"old\";\n");
		ASSERT_EQ(compile_files({old}, out).status, 0) << error_line();
		ASSERT_EQ(list_file(out), old_listing);
	}

	// A script whose output is about 40 KiB: every limit below that makes
	// the write fail somewhere between the header and the info table.
	std::string big_script()
	{
		std::string text;
		for (int i = 1; i <= 40; i++)
			text += "resource(" + std::to_string(100 + i) + ", \"r" + std::to_string(i) + "\") \"" +
				std::string(1000, 'a' + i % 26) + "\";\n";
		return script("big.script", text);
	}
};

// Sizes at which a write fails: before the first byte, inside the header,
// the index, the data and the info table of the big script's output.
const size_t file_limits[] = {0, 1, 3, 60, 1000, 1700, 2000, 4000, 20000, 40000};

TEST_F(Faults, FullDiskWhileCompilingRemovesTheOutputWithoutMerge)
{
	make_old_output();
	std::string big = big_script();
	std::set<std::string> before = folder_names(dir.path());
	for (size_t limit : file_limits) {
		std::string error = run_with_file_limit(limit, [&] {
			return compile_files({big}, out).error;
		});
		EXPECT_EQ(error, "QUOR_WRITE_ERR " + out + ":0: " + strerror(EFBIG)) << "limit " << limit;
		EXPECT_FALSE(file_exists(out)) << "limit " << limit;
		std::set<std::string> after = before;
		after.erase("out.rsrc");
		EXPECT_EQ(folder_names(dir.path()), after) << "limit " << limit;
		make_old_output();
	}
}

TEST_F(Faults, FullDiskWhileMergingKeepsTheEarlierFileWhole)
{
	make_old_output();
	std::string old_bytes = read_file(out);
	std::string big = big_script();
	std::set<std::string> before = folder_names(dir.path());
	for (size_t limit : file_limits) {
		std::string error = run_with_file_limit(limit, [&] {
			return compile_files({big}, out, {}, QUOR_MERGE_RESOURCES).error;
		});
		EXPECT_EQ(error, "QUOR_WRITE_ERR " + out + ":0: " + strerror(EFBIG)) << "limit " << limit;
		EXPECT_EQ(read_file(out), old_bytes) << "limit " << limit;
		EXPECT_EQ(folder_names(dir.path()), before) << "limit " << limit;
	}
	// With room enough the same merge succeeds and keeps resource 7.
	CompileResult result = compile_files({big}, out, {}, QUOR_MERGE_RESOURCES);
	ASSERT_EQ(result.status, 0) << result.error;
	EXPECT_EQ(result.listing.substr(0, old_listing.size()), old_listing);
}

TEST_F(Faults, FullDiskWhileDecompilingRemovesScriptAndHeader)
{
	ASSERT_EQ(compile_files({big_script()}, out).status, 0) << error_line();
	std::string script_out = dir.file("out.script"), header_out = script_out + ".h";
	std::set<std::string> before = folder_names(dir.path());
	// The script is about 45 KiB, the header about 1 KiB: the smaller
	// limits stop the header, the larger ones the script.
	for (size_t limit : {0, 1, 15, 100, 500, 4096, 8192, 30000}) {
		std::string error = run_with_file_limit(limit, [&] {
			decompile_files({out}, script_out, QUOR_SAVE_NAMES);
			return error_line();
		});
		EXPECT_EQ(error.substr(0, 15), "QUOR_WRITE_ERR ") << "limit " << limit;
		EXPECT_NE(error.find(":0: " + std::string(strerror(EFBIG))), std::string::npos) << error;
		EXPECT_EQ(folder_names(dir.path()), before) << "limit " << limit;
	}
	EXPECT_FALSE(file_exists(script_out));
	EXPECT_FALSE(file_exists(header_out));
}

// An output whose folder cannot hold it: below a regular file, in a folder
// that does not exist, or the name of a folder itself.
struct unwritable_t {
	const char* output;
	int error;
};

const unwritable_t unwritable[] = {
	{"plain/out", ENOTDIR},
	{"missing/out", ENOENT},
	{"folder", EISDIR},
};

TEST_F(Faults, CompileIntoAnUnwritablePlaceReadsNoInputAndCreatesNothing)
{
	write_file(dir.file("plain"), "x");
	mkdir(dir.file("folder").c_str(), 0700);
	// An input that would fail if it were read: the output fails first.
	std::string bad = script("bad.script", "resource(1) 1 +;\n");
	std::set<std::string> before = folder_names(dir.path());
	for (const unwritable_t& row : unwritable) {
		for (uint32_t flags : {0u, (uint32_t)QUOR_MERGE_RESOURCES}) {
			CompileResult result = compile_files({bad}, dir.file(row.output), {}, flags);
			EXPECT_EQ(result.status, (status_t)-row.error) << row.output << " " << result.error;
			EXPECT_STREQ(quor_err_file, "") << row.output;
			EXPECT_EQ(folder_names(dir.path()), before) << row.output;
		}
	}
}

TEST_F(Faults, DecompileIntoAnUnwritablePlaceIsAWriteError)
{
	write_file(dir.file("plain"), "x");
	mkdir(dir.file("folder").c_str(), 0700);
	make_old_output();
	std::set<std::string> before = folder_names(dir.path());
	for (const unwritable_t& row : unwritable) {
		std::string target = dir.file(row.output);
		EXPECT_EQ(decompile_files({out}, target, QUOR_SAVE_NAMES), QUOR_WRITE_ERR) << row.output;
		EXPECT_EQ(error_line(), "QUOR_WRITE_ERR " + target + ":0: " + strerror(row.error));
		EXPECT_EQ(folder_names(dir.path()), before) << row.output;
	}
}

TEST_F(Faults, AnInputRemovedAfterBeingAddedIsNotFound)
{
	make_old_output();
	std::string gone = script("gone.script", "resource(1) 1;\n");
	quor_add_input_file(gone.c_str());
	unlink(gone.c_str());
	EXPECT_EQ(quor_compile(out.c_str()), QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(error_line(), "QUOR_FILE_NOT_FOUND " + gone + ":0: ");
	EXPECT_FALSE(file_exists(out));
	quor_free_input_files();

	make_old_output();
	std::string old_copy = dir.file("copy.rsrc");
	write_file(old_copy, read_file(out));
	quor_add_input_file(old_copy.c_str());
	unlink(old_copy.c_str());
	EXPECT_EQ(quor_decompile(dir.file("out.script").c_str()), QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(error_line(), "QUOR_FILE_NOT_FOUND " + old_copy + ":0: ");
	EXPECT_FALSE(file_exists(dir.file("out.script")));
	quor_free_input_files();
}

// A folder given as a script opens as a stream but gives a read error at
// its first read; an included one is refused like any file that is not
// regular.
TEST_F(Faults, AFolderAsScriptOrIncludeIsAnErrorWithItsName)
{
	std::string folder = dir.file("folder");
	mkdir(folder.c_str(), 0700);
	for (uint32_t flags : {0u, (uint32_t)QUOR_MERGE_RESOURCES}) {
		make_old_output();
		CompileResult result = compile_files({folder}, out, {}, flags);
		EXPECT_EQ(result.error, "QUOR_COMPILE_ERR " + folder + ":1: cannot read " + folder);
		EXPECT_EQ(file_exists(out), flags != 0);
		if (flags != 0)
			EXPECT_EQ(list_file(out), old_listing);
	}
	std::string main = script("main.script", "resource(1) 1;\n#include \"folder\"\nresource(2) 2;\n");
	CompileResult result = compile_files({main}, out, {dir.path()});
	EXPECT_EQ(result.error, "QUOR_COMPILE_ERR " + main + ":2: cannot open include folder");
	EXPECT_FALSE(file_exists(out));
}

TEST_F(Faults, AFolderAsResourceFileIsNotFound)
{
	std::string folder = dir.file("folder");
	mkdir(folder.c_str(), 0700);
	EXPECT_EQ(decompile_files({folder}, dir.file("out.script")), QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(error_line(), "QUOR_FILE_NOT_FOUND " + folder + ":0: ");
	EXPECT_FALSE(file_exists(dir.file("out.script")));
}

// A merge target that is not a resource file is refused before anything
// is compiled into it, and keeps its bytes.
TEST_F(Faults, MergingIntoSomethingElseLeavesItAlone)
{
	std::string good = script("good.script", "resource(1) 1;\n");
	for (const std::string& bytes : {std::string("not a resource file"), std::string("RS\0\0", 4),
			 std::string(5000, '\xff'), std::string("R")}) {
		write_file(out, bytes);
		CompileResult result = compile_files({good}, out, {}, QUOR_MERGE_RESOURCES);
		EXPECT_NE(result.status, 0);
		EXPECT_EQ(read_file(out), bytes);
	}
}

}  // namespace
