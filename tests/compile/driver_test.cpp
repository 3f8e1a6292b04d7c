// The compile run: what becomes of the output file on success and on each
// kind of failure, with and without the merge bit.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

// The listing of one resource: type, id, size in bytes and name, then the data, least significant
// byte first.
const std::string one = "'LONG' 1 4 \"\"\n  01 00 00 00\n";
const std::string two = "'LONG' 2 4 \"\"\n  02 00 00 00\n";

class Driver : public testing::Test {
protected:
	TempDir dir;
	// Declared after dir because members are initialized in order and this one uses it.
	std::string out = dir.file("out.rsrc");

	std::string script(const std::string& name, const std::string& text)
	{
		write_file(dir.file(name), text);
		return dir.file(name);
	}

	// An output file that already holds resource 1.
	void make_existing_output()
	{
		// A failed ASSERT returns from this helper only; the calling test would go on.
		ASSERT_EQ(compile_files({script("old.script", "resource(1) 1;\n")}, out).status, 0);
	}
};

TEST_F(Driver, EmptyOutputNameIsABadValue)
{
	// The literal is unsigned and status_t signed, so the cast is needed to compare them as the
	// same type.
	EXPECT_EQ(quor_compile(""), (status_t)0x80000005);
	EXPECT_EQ(quor_compile(nullptr), (status_t)0x80000005);
	EXPECT_EQ(quor_err, (status_t)0x80000005);
}

TEST_F(Driver, NoInputsGiveAnEmptyResourceFile)
{
	CompileResult result = compile_files({}, out);
	EXPECT_EQ(result.status, 0);
	EXPECT_TRUE(file_exists(out));
	EXPECT_EQ(result.listing, "");
	// An empty listing does not show that anything was written, so the size is checked as well.
	EXPECT_GT(read_file(out).size(), 0u);
}

TEST_F(Driver, NoInputsWithMergeKeepTheFile)
{
	make_existing_output();
	EXPECT_EQ(compile_files({}, out, {}, QUOR_MERGE_RESOURCES).listing, one);
}

TEST_F(Driver, SuccessWithoutMergeReplacesTheFile)
{
	make_existing_output();
	EXPECT_EQ(compile_files({script("b.script", "resource(2) 2;\n")}, out).listing, two);
}

TEST_F(Driver, SuccessWithMergeAddsToTheFile)
{
	make_existing_output();
	EXPECT_EQ(compile_files({script("b.script", "resource(2) 2;\n")}, out, {}, QUOR_MERGE_RESOURCES).listing,
		one + two);
}

TEST_F(Driver, MissingFirstInputStopsTheRunAndRemovesTheOutput)
{
	make_existing_output();
	// The second script is wrong too: had the run gone on past the missing file, the status could
	// have become QUOR_COMPILE_ERR.
	CompileResult result = compile_files({dir.file("none.script"), script("bad.script", "oops")}, out);
	EXPECT_EQ(result.status, QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(std::string(quor_err_file), dir.file("none.script"));
	EXPECT_EQ(quor_err_line, 0);
	EXPECT_STREQ(quor_err_msg, "");
	EXPECT_FALSE(file_exists(out));
}

TEST_F(Driver, SyntaxErrorInSecondFileReportsItsLine)
{
	std::string first = script("a.script", "resource(1) 1;\n");
	std::string second = script("b.script", "\n\n\n\n\nresource(2) 2;\nresource(3) 3 3;\n");
	CompileResult result = compile_files({first, second}, out);
	EXPECT_EQ(result.status, QUOR_COMPILE_ERR);
	EXPECT_EQ(std::string(quor_err_file), second);
	EXPECT_EQ(quor_err_line, 7);
	EXPECT_FALSE(file_exists(out));
}

TEST_F(Driver, FailureWithMergeKeepsWhatWasAddedBeforeIt)
{
	make_existing_output();
	std::string second = script("b.script", "resource(2) 2;\nresource(3) 3 3;\n");
	EXPECT_EQ(compile_files({second}, out, {}, QUOR_MERGE_RESOURCES).status, QUOR_COMPILE_ERR);
	EXPECT_EQ(list_file(out), one + two);
}

TEST_F(Driver, NamesDoNotCarryOverToTheNextFile)
{
	std::string first = script("a.script", "enum { SYM = 4 };\nresource(SYM) 1;\n");
	std::string second = script("b.script", "resource(SYM) 2;\n");
	CompileResult result = compile_files({first, second}, out);
	EXPECT_EQ(result.error, "QUOR_COMPILE_ERR " + second + ":1: unknown symbol SYM");
	// Defines SYM again with another value, which succeeds only if the first file's SYM is gone.
	std::string third = script("c.script", "enum { SYM = 5 };\nresource(SYM) 3;\n");
	EXPECT_EQ(compile_files({first, third}, out).status, 0);
}

TEST_F(Driver, DuplicatesAcrossFilesAreRefusedUnlessMerging)
{
	std::string first = script("a.script", "resource(1) 1;\n");
	std::string second = script("b.script", "\nresource(1) 5;\n");
	EXPECT_EQ(compile_files({first, second}, out).error, "QUOR_COMPILE_ERR " + second + ":2: duplicate resource");
	// With the merge bit the later value, 5, takes the place of 1 instead of being refused.
	EXPECT_EQ(compile_files({first, second}, out, {}, QUOR_MERGE_RESOURCES).listing,
		"'LONG' 1 4 \"\"\n  05 00 00 00\n");
}

// The same input list compiled twice: nothing of the first run's failure
// is left in the error state of the second, whether it succeeds or fails
// in another way.
TEST_F(Driver, EveryCallStartsWithAClearErrorState)
{
	const std::string input = dir.file("a.script");
	const struct {
		const char* second;  // null: the script is gone
		std::string error;
	} rows[] = {
		{"resource(1) 1;\n", "B_OK :0: "},
		{nullptr, "QUOR_FILE_NOT_FOUND " + input + ":0: "},
	};
	for (const auto& row : rows) {
		script("a.script", "resource(1) 1;\n\nresource(1) 2;\n");
		quor_add_input_file(input.c_str());
		EXPECT_EQ(quor_compile(out.c_str()), QUOR_COMPILE_ERR);
		EXPECT_EQ(error_line(), "QUOR_COMPILE_ERR " + input + ":3: duplicate resource");
		if (row.second != nullptr)
			script("a.script", row.second);
		else
			unlink(input.c_str());
		quor_compile(out.c_str());
		EXPECT_EQ(error_line(), row.error);
		quor_free_input_files();
	}
}

TEST_F(Driver, AFailedRunLeavesNothingBehind)
{
	// The string is never closed, so the scanner fails in the middle of a token; the next run must
	// start afresh.
	std::string bad = script("bad.script", "resource(1) \"open\n");
	EXPECT_EQ(compile_files({bad}, out).status, QUOR_COMPILE_ERR);
	std::string good = script("good.script", "resource(1) 1;\n");
	EXPECT_EQ(compile_files({good}, out).listing, one);
}

TEST_F(Driver, AnOutputThatCannotBeOpenedGivesThePlatformStatus)
{
	// A plain file used as a folder makes the output path impossible to open.
	write_file(dir.file("file"), "");
	quor_add_input_file(script("a.script", "resource(1) 1;\n").c_str());
	status_t status = quor_compile(dir.file("file/out.rsrc").c_str());
	// Freeing the inputs does not touch the error state, so it can still be examined below.
	quor_free_input_files();
	EXPECT_NE(status, 0);
	EXPECT_LT(status, 0);
	EXPECT_NE(status, QUOR_WRITE_ERR);
	EXPECT_STREQ(quor_err_file, "");
	EXPECT_STREQ(quor_err_msg, "");
}

// Whichever name reaches the script (itself, another path, a symbolic or
// a hard link), it is refused before the output is opened, with or
// without the merge bit.
TEST_F(Driver, AnOutputThatIsAnInputIsRefusedUntouched)
{
	const std::string text = "resource(1) 1;\n";
	std::string input = script("app.script", text);
	ASSERT_EQ(symlink("app.script", dir.file("soft").c_str()), 0);
	ASSERT_EQ(link(input.c_str(), dir.file("hard").c_str()), 0);
	// Listed ahead of the script that is also the output, so the check has to look past the first
	// input.
	std::string other = script("other.script", "resource(2) 2;\n");
	for (const std::string& output :
		{input, dir.path() + "/./app.script", dir.file("soft"), dir.file("hard")}) {
		for (uint32_t flags : {0u, (uint32_t)QUOR_MERGE_RESOURCES}) {
			CompileResult result = compile_files({other, input}, output, {}, flags);
			EXPECT_EQ(result.status, (status_t)0x80000005) << output;
			EXPECT_STREQ(quor_err_file, output.c_str());
			EXPECT_EQ(quor_err_line, 0);
			// Checked after each attempt, since a single damaged run would spoil the input for the
			// rest.
			EXPECT_EQ(read_file(input), text) << output;
		}
	}
}

TEST_F(Driver, LinksAreFollowedAndTheTargetsPermissionsKept)
{
	make_existing_output();
	// Set explicitly so that the final check tells kept permissions from those a newly created
	// file would happen to get.
	chmod(out.c_str(), 0640);
	std::string link = dir.file("link.rsrc");
	ASSERT_EQ(symlink("out.rsrc", link.c_str()), 0);
	EXPECT_EQ(compile_files({script("b.script", "resource(2) 2;\n")}, link).listing, two);
	struct stat st;
	// lstat examines the link itself and shows it was not replaced by a regular file; stat then
	// reads the target's mode, with the file type bits masked off.
	ASSERT_EQ(lstat(link.c_str(), &st), 0);
	EXPECT_TRUE(S_ISLNK(st.st_mode));
	ASSERT_EQ(stat(out.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0640u);
	EXPECT_EQ(list_file(out), two);
}

// Compiles big.script in a child whose files may not grow past 16 KiB:
// the error line it got.
std::string compile_big(const std::string& dir, uint32_t flags)
{
	// The error comes back as text because the child's quor_err is not visible in this process.
	return run_with_file_limit(16384, [&] {
		return compile_files({dir + "/big.script"}, dir + "/out.rsrc", {dir}, flags).error;
	});
}

TEST_F(Driver, AFullDiskIsAWriteErrorAndNoHalfFileRemains)
{
	// 65,536 bytes are four times the 16,384 allowed, so writing the resource must fail. The limit
	// reports EFBIG, which is the text expected below.
	write_file(dir.file("big.bin"), std::string(65536, 'x'));
	script("big.script", "resource(1) import \"big.bin\";\n");
	EXPECT_EQ(compile_big(dir.path(), 0), "QUOR_WRITE_ERR " + out + ":0: " + strerror(EFBIG));
	EXPECT_FALSE(file_exists(out));
}

TEST_F(Driver, AFullDiskWhileMergingKeepsTheEarlierResources)
{
	// Written before the limit applies, so the merge starts from a whole file.
	make_existing_output();
	write_file(dir.file("big.bin"), std::string(65536, 'x'));
	script("big.script", "resource(2) import \"big.bin\";\n");
	EXPECT_EQ(compile_big(dir.path(), QUOR_MERGE_RESOURCES), "QUOR_WRITE_ERR " + out + ":0: " + strerror(EFBIG));
	EXPECT_EQ(list_file(out), one);
}

}  // namespace

namespace {

const uint32_t copying = QUOR_COPY_RESOURCES;
const uint32_t merging = QUOR_MERGE_RESOURCES;

class CopyResources : public Driver {
protected:
	// A resource file holding resource 2 and then 1, named.
	std::string resource_file()
	{
		// Resource 2 comes first so that index order differs from id order, and its name shows
		// whether names are copied.
		std::string path = dir.file("in.rsrc");
		// EXPECT, since ASSERT cannot be used in a function that returns a value.
		EXPECT_EQ(compile_files({script("in.script",
			"resource(2, \"second\") 2;\nresource(1) 1;\n")}, path).status, 0);
		return path;
	}
};

}  // namespace

TEST_F(CopyResources, ResourceFilesAddTheirResourcesInIndexOrder)
{
	std::string in = resource_file();
	std::string later = script("later.script", "resource(3) 3;\n");
	CompileResult result = compile_files({in, later}, out, {}, copying);
	ASSERT_EQ(result.status, 0) << result.error;
	// The order is 2, 1, 3: the copied file's own order, then the script's resource.
	EXPECT_EQ(result.listing, "'LONG' 2 4 \"second\"\n  02 00 00 00\n" + one
		+ "'LONG' 3 4 \"\"\n  03 00 00 00\n");
}

TEST_F(CopyResources, DuplicatesFollowTheCompiledRules)
{
	std::string in = resource_file();
	std::string first = script("first.script", "resource(1) 5;\n");
	CompileResult refused = compile_files({first, in}, out, {}, copying);
	EXPECT_EQ(refused.status, QUOR_COMPILE_ERR);
	// A copied resource has no source line, so the line is 0 and the message names type and id
	// instead; 0x4C4F4E47 is 'LONG' in ASCII.
	EXPECT_EQ(refused.error, "QUOR_COMPILE_ERR " + in
		+ ":0: duplicate resource (type 0x4C4F4E47, id 1)");
	EXPECT_FALSE(file_exists(out));
	// Merging, a copied resource replaces the compiled one in its place.
	CompileResult merged = compile_files({first, in}, out, {}, copying | merging);
	ASSERT_EQ(merged.status, 0) << merged.error;
	// Resource 1 stays first, where the script put it, but holds the copied value 1 instead of 5;
	// resource 2 is added after it.
	EXPECT_EQ(merged.listing, one + "'LONG' 2 4 \"second\"\n  02 00 00 00\n");
}

// What is not a resource file is read as a script, with its script
// errors; without the bit, a resource file is too.
TEST_F(CopyResources, OtherFilesAreScripts)
{
	std::string in = resource_file();
	std::string empty = script("empty.script", "");
	std::string text = script("text.script", "resource(1) 1;\nnot a script\n");
	EXPECT_EQ(compile_files({empty}, out, {}, copying).listing, "");
	// The first 17 characters are the status name and its space; the rest of the message is left
	// open.
	EXPECT_EQ(compile_files({text}, out, {}, copying).error.substr(0, 17), "QUOR_COMPILE_ERR ");
	CompileResult plain = compile_files({in}, out);
	EXPECT_EQ(plain.status, QUOR_COMPILE_ERR);
	// Finding the text at position 0 makes this a prefix check: the error must be on a line whose
	// number begins with 1.
	EXPECT_EQ(plain.error.find("QUOR_COMPILE_ERR " + in + ":1"), 0u) << plain.error;
}
