// How a decompile run fails: refused names, outputs that cannot be
// created or written, inputs that are missing or not resource files, and
// what is left on disk afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "builders.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;
using quor_test::decompile_files;
using quor_test::file_exists;
using quor_test::read_file;
using quor_test::write_file;

namespace {

const std::vector<resource_t> greeting = {{B_STRING_TYPE, 1, "greeting", std::string("Hi", 3)}};

// Compares the globals with what the caller expects of the run just made, so it has to come before
// the next run. The line must be 0: these errors name a file, not a place in it.
void expect_error(status_t status, const std::string& file, const std::string& message)
{
	EXPECT_EQ(quor_err, status) << quor_test::error_line();
	EXPECT_STREQ(quor_err_file, file.c_str());
	EXPECT_STREQ(quor_err_msg, message.c_str());
	EXPECT_EQ(quor_err_line, 0);
}

TEST(DecompileErrors, NullOrEmptyNameIsRefusedBeforeAnythingElse)
{
	for (uint32_t flags : {0u, (uint32_t)QUOR_SAVE_NAMES}) {
		quor_set_flags(flags);
		// This input would give QUOR_FILE_NOT_FOUND if it were opened, so B_BAD_VALUE shows that
		// the name is checked first.
		quor_add_input_file("/no/such/file");
		EXPECT_EQ(quor_decompile(nullptr), B_BAD_VALUE);
		expect_error(B_BAD_VALUE, "", "");
		EXPECT_EQ(quor_decompile(""), B_BAD_VALUE);
		expect_error(B_BAD_VALUE, "", "");
		// Empties the list so that this path cannot reach a later run.
		quor_free_input_files();
	}
	quor_set_flags(0);
}

// A path of exactly length characters under dir, its folders created.
std::string deep_path(const TempDir& dir, size_t length)
{
	std::string relative;
	// Each folder adds 200 characters. For 1022 the rest shrinks to 822, 622, 422, 222 and 22, so
	// five folders are made and a name of 22 characters remains. Stopping at 201 keeps that last
	// name from being empty and leaves room for .h within the usual limit of 255 for one name.
	while (length - relative.size() > 201) {
		relative += std::string(199, 'd') + "/";
		// The second path asks for the same folders again; mkdir then fails and the result is
		// ignored.
		mkdir(dir.file(relative).c_str(), 0700);
	}
	relative += std::string(length - relative.size(), 's');
	return relative;
}

TEST(DecompileErrors, ScriptNameTooLongForHeaderIsRefused)
{
	TempDir dir;
	write_file(dir.file("in.rsrc"), "");
	// The names are relative to this directory, so their length does not depend on where the
	// TempDir lies.
	quor_test::in_directory(dir.path(), [&] {
		// With the two characters of .h the header's name comes to 1024, which still passes; 1023
		// makes it 1025, which is refused.
		std::string fits = deep_path(dir, 1022);
		EXPECT_EQ(decompile_files({"in.rsrc"}, fits, QUOR_SAVE_NAMES), 0) << quor_test::error_line();
		EXPECT_TRUE(file_exists(fits + ".h"));

		std::string too_long = deep_path(dir, 1023);
		EXPECT_EQ(decompile_files({"in.rsrc"}, too_long, QUOR_SAVE_NAMES), B_BAD_VALUE);
		expect_error(B_BAD_VALUE, "", "");
		EXPECT_FALSE(file_exists(too_long));
		// Without a header the same name is fine.
		EXPECT_EQ(decompile_files({"in.rsrc"}, too_long), 0) << quor_test::error_line();
	});
}

TEST(DecompileErrors, ScriptThatCannotBeCreated)
{
	TempDir dir;
	std::string script = dir.file("missing/app.src");
	EXPECT_EQ(decompile_files({}, script, QUOR_SAVE_NAMES), QUOR_WRITE_ERR);
	expect_error(QUOR_WRITE_ERR, script, strerror(ENOENT));
	EXPECT_FALSE(file_exists(script + ".h"));
}

TEST(DecompileErrors, HeaderThatCannotBeCreatedLeavesTheScriptAlone)
{
	TempDir dir;
	std::string script = dir.file("app.src");
	// A folder under the header's name makes opening it for writing fail with EISDIR, whatever the
	// user's permissions.
	mkdir((script + ".h").c_str(), 0700);
	EXPECT_EQ(decompile_files({}, script, QUOR_SAVE_NAMES), QUOR_WRITE_ERR);
	expect_error(QUOR_WRITE_ERR, script + ".h", strerror(EISDIR));
	EXPECT_FALSE(file_exists(script));

	// A script that was there keeps what it held.
	write_file(script, "old text");
	EXPECT_EQ(decompile_files({}, script, QUOR_SAVE_NAMES), QUOR_WRITE_ERR);
	EXPECT_EQ(read_file(script), "old text");
}

struct input_failure {
	const char* label;
	const char* content;  // null: the file does not exist
	status_t status;
};

// googletest calls this to print a parameter; without it the struct would show as raw bytes.
void PrintTo(const input_failure& f, std::ostream* out) { *out << f.label; }

class DecompileInputFailure : public testing::TestWithParam<input_failure> {};

TEST_P(DecompileInputFailure, StopsAndRemovesBothOutputs)
{
	const input_failure& f = GetParam();
	TempDir dir;
	write_resources(dir.file("good.rsrc"), greeting);
	std::string bad = dir.file("bad.rsrc");
	if (f.content != nullptr)
		write_file(bad, f.content);
	std::string script = dir.file("app.src");
	for (uint32_t flags : {0u, (uint32_t)QUOR_SAVE_NAMES}) {
		// The bad file stands between good ones: the run has a resource to write before it fails,
		// and the third file must not hide the error.
		EXPECT_EQ(decompile_files({dir.file("good.rsrc"), bad, dir.file("good.rsrc")}, script, flags),
			f.status);
		expect_error(f.status, bad, "");
		EXPECT_FALSE(file_exists(script));
		EXPECT_FALSE(file_exists(script + ".h"));
	}
}

// The labels serve as test names just as they stand, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, DecompileInputFailure, testing::Values(
	input_failure{"missing", nullptr, QUOR_FILE_NOT_FOUND},
	input_failure{"text", "resource(1) 2;\n", QUOR_NO_RESOURCES},
	input_failure{"wrong_magic", "RS\0\0\1\2\3\4", QUOR_NO_RESOURCES},
	input_failure{"one_byte", "R", QUOR_NO_RESOURCES}),
	[](const testing::TestParamInfo<input_failure>& info) { return std::string(info.param.label); });

TEST(DecompileErrors, EmptyFilesAddNothing)
{
	TempDir dir;
	// Two kinds of empty input: a file of no bytes, and a resource file with no resources in it. A
	// single byte already makes a file fail, as the one_byte case shows.
	write_file(dir.file("zero.rsrc"), "");
	write_resources(dir.file("none.rsrc"), {});
	std::string script = dir.file("app.src");
	EXPECT_EQ(decompile_files({dir.file("zero.rsrc"), dir.file("none.rsrc")}, script), 0)
		<< quor_test::error_line();
	EXPECT_EQ(read_file(script), "");
}

TEST(DecompileErrors, FolderOrFifoAsScriptIsAWriteErrorAndStays)
{
	TempDir dir;
	std::string folder = dir.file("folder");
	std::string fifo = dir.file("fifo");
	mkdir(folder.c_str(), 0700);
	// Opening a FIFO for writing normally waits for a reader, and there is none here, so the run
	// has to refuse it without waiting.
	ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
	for (const std::string& target : {folder, fifo}) {
		EXPECT_EQ(decompile_files({}, target), QUOR_WRITE_ERR) << target;
		EXPECT_STREQ(quor_err_file, target.c_str());
		EXPECT_STRNE(quor_err_msg, "");
	}
	// Failed runs remove their outputs, so both targets are looked at again to see that neither
	// was deleted or replaced by a plain file.
	struct stat info;
	ASSERT_EQ(stat(folder.c_str(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
	ASSERT_EQ(stat(fifo.c_str(), &info), 0);
	EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(DecompileErrors, OutputThatIsAnInputIsRefusedUntouched)
{
	TempDir dir;
	std::string input = dir.file("app.rsrc");
	write_resources(input, greeting);
	std::string before = read_file(input);
	EXPECT_EQ(decompile_files({input}, input), QUOR_WRITE_ERR);
	EXPECT_STREQ(quor_err_file, input.c_str());
	EXPECT_EQ(read_file(input), before);

	// The header is checked as well; the script is then not emptied.
	std::string script = dir.file("app");
	// Moves the input to app.h, the name that the header of the script app would get.
	rename(input.c_str(), (script + ".h").c_str());
	write_file(script, "old text");
	EXPECT_EQ(decompile_files({script + ".h"}, script, QUOR_SAVE_NAMES), QUOR_WRITE_ERR);
	EXPECT_STREQ(quor_err_file, (script + ".h").c_str());
	EXPECT_EQ(read_file(script + ".h"), before);
	EXPECT_EQ(read_file(script), "old text");
}

TEST(DecompileErrors, SuccessClearsAnEarlierError)
{
	TempDir dir;
	// Leaves an error in the globals for the next run to clear.
	EXPECT_EQ(decompile_files({dir.file("missing")}, dir.file("app.src")), QUOR_FILE_NOT_FOUND);
	EXPECT_EQ(decompile_files({}, dir.file("app.src")), 0);
	expect_error(0, "", "");
}

// Runs one decompile in a child whose files may not grow past limit bytes
// (a full disk, as writes then fail with EFBIG); the child reports which
// check failed, "" when all held.
std::string decompile_with_file_limit(const std::string& input, const std::string& script, uint32_t flags,
	size_t limit, const std::string& failing)
{
	// The checks return text instead of using EXPECT macros, because a failure recorded in the
	// child process would not reach the parent's test result.
	return quor_test::run_with_file_limit(limit, [&]() -> std::string {
		if (decompile_files({input}, script, flags) != QUOR_WRITE_ERR)
			return "not a write error";
		if (strcmp(quor_err_file, failing.c_str()) != 0)
			return std::string("wrong file ") + quor_err_file;
		if (strcmp(quor_err_msg, strerror(EFBIG)) != 0)
			return std::string("wrong message ") + quor_err_msg;
		if (access(script.c_str(), F_OK) == 0 || access((script + ".h").c_str(), F_OK) == 0)
			return "an output remains";
		return "";
	});
}

TEST(DecompileErrors, FullDiskFailsTheRunAndRemovesTheOutputs)
{
	TempDir dir;
	std::string big = dir.file("big.rsrc");
	std::string small = dir.file("small.rsrc");
	std::string script = dir.file("app.src");
	// The inputs are written here in the parent, where the limit does not apply. The 200000 bytes
	// are far above the 8192 allowed, and the second resource leaves work to do after the failure.
	write_resources(big, {{B_RAW_TYPE, 1, "big", std::string(200000, '\x42')},
		{B_STRING_TYPE, 2, "", std::string("after", 6)}});
	write_resources(small, greeting);
	// The big script fails in the middle of its first resource; the small
	// outputs only when their streams are flushed on closing, the header
	// being closed first.
	EXPECT_EQ(decompile_with_file_limit(big, script, 0, 8192, script), "");
	EXPECT_EQ(decompile_with_file_limit(big, script, QUOR_SAVE_NAMES, 8192, script), "");
	EXPECT_EQ(decompile_with_file_limit(small, script, 0, 10, script), "");
	EXPECT_EQ(decompile_with_file_limit(small, script, QUOR_SAVE_NAMES, 10, script + ".h"), "");
}

}  // namespace
