// The exported interface: lists, option word, error-state clearing and the
// include-directory search.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "base/state.h"
#include "support/support.h"

using namespace quor_test;

namespace {

// The lists and the option word are globals of the library and would carry over from one test to
// the next in the same process, so each test here leaves them empty and zero. The error state is
// not reset: freeing and setting flags keep it, as a test below checks.
class Interface : public testing::Test {
protected:
	// Runs even when a failed ASSERT leaves a test early, so cleanup belongs here and not at the
	// end of a test's body.
	void TearDown() override
	{
		quor_free_include_dirs();
		quor_free_input_files();
		quor_set_flags(0);
	}
};

TEST_F(Interface, VersionIsTwoInAnyState)
{
	EXPECT_EQ(quor_get_version(), 2);
	// There are no input files and no output name here; the status is ignored, as only the version
	// after the call matters.
	quor_compile("");
	EXPECT_EQ(quor_get_version(), 2);
}

TEST_F(Interface, SetFlagsReplacesTheWholeWord)
{
	// Were the words combined instead of replaced, 2 and then 1 would leave 3.
	quor_set_flags(2);
	quor_set_flags(1);
	EXPECT_EQ(quor::flags, 1u);
}

// The slash is added without looking at what is there, so "b/" becomes "b//" and the empty name
// becomes "/", the root and not the current directory.
TEST_F(Interface, IncludeDirectoriesGetOneSlashAppended)
{
	quor_add_include_dir("a");
	quor_add_include_dir("b/");
	quor_add_include_dir("");
	// An ASSERT, so that a short list stops the test before it is indexed past its end.
	ASSERT_EQ(quor::include_dirs.size(), 3u);
	EXPECT_STREQ(quor::include_dirs[0], "a/");
	EXPECT_STREQ(quor::include_dirs[1], "b//");
	EXPECT_STREQ(quor::include_dirs[2], "/");
}

TEST_F(Interface, InputFilesKeepTheirOrder)
{
	quor_add_input_file("one");
	quor_add_input_file("two");
	ASSERT_EQ(quor::input_files.size(), 2u);
	EXPECT_STREQ(quor::input_files[0], "one");
	EXPECT_STREQ(quor::input_files[1], "two");
	quor_free_input_files();
	EXPECT_TRUE(quor::input_files.empty());
}

TEST_F(Interface, NullNamesAreRefused)
{
	// The literal is too large for a 32-bit int and so is unsigned; the cast gives both sides the
	// type status_t.
	EXPECT_EQ(quor_add_input_file(nullptr), (status_t)0x80000005);
	EXPECT_EQ(quor_add_include_dir(nullptr), (status_t)0x80000005);
	EXPECT_TRUE(quor::input_files.empty());
	EXPECT_TRUE(quor::include_dirs.empty());
}

// The two defs.h files tell which folder was searched: the one beside copy.script compiles, while
// the one in sub uses an unknown define. An error that names sub/defs.h therefore proves the
// lookup went by the given name.
TEST_F(Interface, AnInputAddedUnderANameIsKnownByIt)
{
	TempDir dir;
	write_file(dir.file("copy.script"), "resource(1) 1;\n#include \"defs.h\"\n");
	write_file(dir.file("defs.h"), "resource(2) 2;\n");
	ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
	write_file(dir.file("sub/defs.h"), "resource(2) nope;\n");
	EXPECT_EQ(quor_add_input_file_as(dir.file("copy.script").c_str(), ""), (status_t)0x80000005);
	EXPECT_EQ(quor_add_input_file_as(dir.file("copy.script").c_str(), nullptr), (status_t)0x80000005);
	EXPECT_TRUE(quor::input_files.empty());
	ASSERT_EQ(quor_add_input_file_as(dir.file("copy.script").c_str(), "sub/shown.script"), 0);
	ASSERT_EQ(quor::input_files.size(), 1u);
	// The list keeps the real path, from which the script is read; the given name is held apart in
	// input_names.
	EXPECT_STREQ(quor::input_files[0], dir.file("copy.script").c_str());
	// The include is looked for beside the name, not beside the file.
	quor_set_flags(QUOR_LOCAL_INCLUDES);
	// The given name is relative, so sub/ is found only when the compile runs inside the temporary
	// folder.
	status_t status = in_directory(dir.path(), [&] { return quor_compile("out.rsrc"); });
	EXPECT_EQ(status, QUOR_COMPILE_ERR);
	EXPECT_EQ(error_line(), "QUOR_COMPILE_ERR sub/defs.h:1: unknown define nope");
	quor_free_input_files();
	EXPECT_TRUE(quor::input_names.empty());
	// Added again without a name, the path is its name.
	quor_add_input_file(dir.file("missing.script").c_str());
	EXPECT_EQ(quor_compile(dir.file("out.rsrc").c_str()), QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(std::string(quor_err_file), dir.file("missing.script"));
}

// A host may clean up first and read the error afterwards; the next input added starts from a
// clear state.
TEST_F(Interface, FreeingKeepsTheErrorStateAndAddingClearsIt)
{
	TempDir dir;
	quor_add_input_file(dir.file("missing.script").c_str());
	ASSERT_EQ(quor_compile(dir.file("out.rsrc").c_str()), QUOR_FILE_NOT_FOUND);
	quor_free_input_files();
	quor_free_include_dirs();
	quor_set_flags(3);
	EXPECT_EQ(quor_err, QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(std::string(quor_err_file), dir.file("missing.script"));
	EXPECT_EQ(quor_add_input_file("x"), 0);
	EXPECT_EQ(quor_err, 0);
	EXPECT_STREQ(quor_err_file, "");
}

TEST_F(Interface, SearchFindsTheFirstReadableMatchInOrder)
{
	TempDir first, second;
	write_file(second.file("defs.h"), "");
	write_file(first.file("other.h"), "");
	quor_add_include_dir(first.path().c_str());
	quor_add_include_dir((second.path() + "/").c_str());
	char path[quor::QUOR_PATH_MAX];
	ASSERT_TRUE(quor::open_file_from_include_dir("defs.h", path));
	EXPECT_EQ(std::string(path), second.path() + "//defs.h");
	write_file(first.file("defs.h"), "");
	ASSERT_TRUE(quor::open_file_from_include_dir("defs.h", path));
	EXPECT_EQ(std::string(path), first.path() + "/defs.h");
	EXPECT_FALSE(quor::open_file_from_include_dir("none.h", path));
}

// No directory is added, so even a file in the current directory is not found.
TEST_F(Interface, SearchNeverLooksOutsideTheDirectories)
{
	TempDir dir;
	write_file(dir.file("defs.h"), "");
	char path[quor::QUOR_PATH_MAX];
	in_directory(dir.path(), [&] {
		EXPECT_FALSE(quor::open_file_from_include_dir("defs.h", path));
		return 0;
	});
}

TEST_F(Interface, OverlongPathsAreNoMatchAndOverlongErrorsAreCut)
{
	TempDir dir;
	std::string long_dir(1020, 'd');
	quor_add_include_dir(long_dir.c_str());
	char path[quor::QUOR_PATH_MAX];
	path[quor::QUOR_PATH_MAX - 1] = 'x';
	// Directory, slash and name come to 1020 + 1 + 6 = 1027 characters.
	EXPECT_FALSE(quor::open_file_from_include_dir("name.h", path));
	std::string long_name = dir.path() + "/" + std::string(2000, 'n');
	quor_add_input_file(long_name.c_str());
	EXPECT_EQ(quor_compile(dir.file("out.rsrc").c_str()), QUOR_FILE_NOT_FOUND);
	// The path has over 2000 characters; the error keeps its first 1023 and drops the tail.
	EXPECT_EQ(strlen(quor_err_file), 1023u);
	EXPECT_EQ(std::string(quor_err_file), long_name.substr(0, 1023));
}

}  // namespace
