// Outputs that a kill, a link, a failure or a second run at the same time
// must not leave half-written or clobbered: the compiler's resource file,
// the decompiler's script and header. A kill is made certain by a
// file-size limit whose signal keeps its default action, which ends the
// run in the middle of its first write past the limit.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include <gtest/gtest.h>

#include "host/command_fixture.h"
#include "platform/status.h"
#include "support/support.h"

using namespace quor_test;

namespace {

// A script of many resources, so that its output takes many writes.
std::string big_script()
{
	std::string text;
	for (int i = 0; i < 20000; i++)
		text += "resource(" + std::to_string(i) + ", \"name " + std::to_string(i) + "\") \"text "
			+ std::to_string(i) + "\";\n";
	return text;
}

// Runs fn in a child killed by SIGXFSZ once it writes past limit bytes;
// true when the child was killed so.
bool killed_while_writing(size_t limit, const std::function<void()>& fn)
{
	pid_t pid = fork();
	if (pid == 0) {
		signal(SIGXFSZ, SIG_DFL);
		struct rlimit rl = {limit, limit};
		setrlimit(RLIMIT_FSIZE, &rl);
		fn();
		_exit(0);
	}
	int status = 0;
	return pid > 0 && waitpid(pid, &status, 0) == pid && WIFSIGNALED(status)
		&& WTERMSIG(status) == SIGXFSZ;
}

class Outputs : public ::testing::Test {
protected:
	TempDir dir;
	std::string script = dir.file("big.script");
	std::string rsrc = dir.file("big.rsrc");

	void SetUp() override
	{
		write_file(script, big_script());
		ASSERT_EQ(compile_files({script}, rsrc).status, B_OK);
	}
};

TEST_F(Outputs, AKilledCompileLeavesNothingAtTheOutputsName)
{
	std::string out = dir.file("new.rsrc");
	EXPECT_TRUE(killed_while_writing(4096, [&] { compile_files({script}, out); }));
	EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"big.rsrc", "big.script"}));
}

// While the script is still being read, no output exists yet: a script
// that is a pipe holds the compile until the test has looked.
TEST_F(Outputs, NoOutputExistsBeforeTheScriptsAreRead)
{
	std::string pipe_path = dir.file("pipe.script");
	ASSERT_EQ(mkfifo(pipe_path.c_str(), 0600), 0);
	std::string out = dir.file("new.rsrc");
	pid_t pid = fork();
	if (pid == 0) {
		alarm(30);
		_exit(compile_files({pipe_path}, out).status == B_OK ? 0 : 1);
	}
	int writer = open(pipe_path.c_str(), O_WRONLY);  // waits for the compile to open it
	EXPECT_FALSE(file_exists(out));
	kill(pid, SIGKILL);
	close(writer);
	int status = 0;
	waitpid(pid, &status, 0);
	EXPECT_FALSE(file_exists(out));
}

TEST_F(Outputs, AKilledDecompileLeavesTheOldScriptWhole)
{
	std::string out = dir.file("old.script");
	write_file(out, "old script\n");
	write_file(out + ".h", "old header\n");
	EXPECT_TRUE(killed_while_writing(4096, [&] { decompile_files({rsrc}, out, QUOR_SAVE_NAMES); }));
	EXPECT_EQ(read_file(out), "old script\n");
	EXPECT_EQ(read_file(out + ".h"), "old header\n");
	EXPECT_EQ(folder_entries(dir.path()),
		(std::vector<std::string>{"big.rsrc", "big.script", "old.script", "old.script.h"}));
}

// Through a link the file it names is replaced and the link stays; a
// failed run leaves both as they were.
TEST_F(Outputs, LinksAreFollowedToTheFileTheyName)
{
	std::string target = dir.file("target.script"), link = dir.file("link.script");
	write_file(target, "old\n");
	ASSERT_EQ(symlink("target.script", link.c_str()), 0);
	ASSERT_EQ(decompile_files({rsrc}, link), B_OK);
	struct stat info;
	ASSERT_EQ(lstat(link.c_str(), &info), 0);
	EXPECT_TRUE(S_ISLNK(info.st_mode));
	std::string written = read_file(target);
	EXPECT_NE(written.find("resource(19999, \"name 19999\")"), std::string::npos);

	write_file(dir.file("garbage.rsrc"), "not a resource file");
	EXPECT_EQ(decompile_files({rsrc, dir.file("garbage.rsrc")}, link), QUOR_NO_RESOURCES);
	ASSERT_EQ(lstat(link.c_str(), &info), 0);
	EXPECT_TRUE(S_ISLNK(info.st_mode));
	EXPECT_EQ(read_file(target), written);
}

// Two runs into one script: the script is one of the two, whole.
TEST_F(Outputs, TwoDecompilesIntoOneScriptDoNotInterleave)
{
	std::string other = dir.file("other.rsrc");
	std::string other_script = dir.file("other.script");
	write_file(other_script, "resource(100000) \"" + std::string(100000, 'x') + "\";\n" + big_script());
	ASSERT_EQ(compile_files({other_script}, other).status, B_OK);
	std::string first = dir.file("first.script"), second = dir.file("second.script");
	ASSERT_EQ(decompile_files({rsrc}, first), B_OK);
	ASSERT_EQ(decompile_files({other}, second), B_OK);
	std::string out = dir.file("shared.script");
	for (int round = 0; round < 5; round++) {
		pid_t pids[2];
		for (int i = 0; i < 2; i++) {
			pids[i] = fork();
			if (pids[i] == 0)
				_exit(decompile_files({i == 0 ? rsrc : other}, out) == B_OK ? 0 : 1);
		}
		for (pid_t pid : pids) {
			int status = 1;
			waitpid(pid, &status, 0);
			EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
		}
		std::string text = read_file(out);
		EXPECT_TRUE(text == read_file(first) || text == read_file(second)) << round;
	}
}

}  // namespace
