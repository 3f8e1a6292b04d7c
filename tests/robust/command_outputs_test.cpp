// The command attacked from its own command line and its surroundings: a
// file-size limit, signals while it runs, a dependency file named where it
// would destroy something, and script text that would drive the terminal.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "host/command_fixture.h"

using namespace quor_test;

namespace {

std::string many_resources()
{
	std::string text;
	for (int i = 0; i < 5000; i++)
		text += "resource(" + std::to_string(i) + ") \"resource text " + std::to_string(i) + "\";\n";
	return text;
}

using CommandOutputs = CommandTest;

// A file-size limit is a full disk: an error with the system's reason and
// status 1, the old output whole, and nothing else left.
TEST_F(CommandOutputs, AFileSizeLimitIsAWriteErrorNotAKill)
{
	write("big.script", many_resources());
	write("old.rsrc", "");
	write("old.script", "old\n");
	run_as_t limited;
	limited.file_size_limit = 4096;
	struct case_t {
		std::vector<std::string> args;
		const char* output;
	};
	const case_t cases[] = {
		{{"-o", "new.rsrc", "big.script"}, "new.rsrc"},
		{{"-d", "-o", "old.script", "-s", "old.rsrc"}, nullptr},
	};
	ASSERT_EQ(run({"-o", "old.rsrc", "big.script"}).status, 0);
	std::string old_listing = list("old.rsrc");
	for (const case_t& c : cases) {
		command_result_t result = run(c.args, {}, limited);
		EXPECT_EQ(result.signal, 0) << c.args[1];
		EXPECT_EQ(result.status, 1) << c.args[1];
		EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
		if (c.output != nullptr)
			EXPECT_FALSE(exists(c.output));
	}
	// The decompile was refused before replacing anything.
	EXPECT_EQ(read("old.script"), "old\n");
	EXPECT_EQ(list("old.rsrc"), old_listing);
	EXPECT_EQ(folder_entries(dir.path()),
		(std::vector<std::string>{"big.script", "old.rsrc", "old.script"}));
}

// Interrupted, terminated or hung up while it reads its script (a pipe
// that holds it), the command ends by that signal and leaves no output.
TEST_F(CommandOutputs, SignalsEndTheRunWithNoOutputLeft)
{
	ASSERT_EQ(mkfifo(dir.file("pipe.script").c_str(), 0600), 0);
	for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
		run_as_t how;
		std::string pipe_path = dir.file("pipe.script");
		how.while_running = [&](pid_t pid) {
			// Waits for the command to open the script, which it does only
			// once it has settled its output.
			int writer = open(pipe_path.c_str(), O_WRONLY);
			kill(pid, signal_number);
			close(writer);
		};
		command_result_t result = run({"-o", "out.rsrc", "pipe.script"}, {}, how);
		EXPECT_EQ(result.signal, signal_number);
		EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"pipe.script"}))
			<< signal_number;
	}
}

// The dependency file is checked like the output before anything is
// written: it is neither an input nor the output, nor anything but a
// regular file.
TEST_F(CommandOutputs, ADependencyFileThatWouldDestroySomethingIsRefused)
{
	write("a.script", "resource(1) 1;\n");
	ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
	ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
	ASSERT_EQ(symlink("/dev/null", dir.file("device").c_str()), 0);
	ASSERT_EQ(symlink("a.script", dir.file("link.script").c_str()), 0);
	struct case_t {
		const char* depfile;
		const char* error;
	};
	const case_t cases[] = {
		{"a.script", "quor: a.script: is also an input (a.script); give another --depfile\n"},
		{"link.script", "quor: link.script: is also an input (a.script); give another --depfile\n"},
		{"out.rsrc", "quor: out.rsrc: is also the output; give another --depfile\n"},
		{"./out.rsrc", "quor: ./out.rsrc: is also the output; give another --depfile\n"},
		{"folder", "quor: folder: not a regular file; refusing to write it\n"},
		{"pipe", "quor: pipe: not a regular file; refusing to write it\n"},
		{"device", "quor: device: not a regular file; refusing to write it\n"},
	};
	for (const case_t& c : cases) {
		for (bool old_output : {false, true}) {
			if (old_output)
				ASSERT_EQ(run({"-o", "out.rsrc", "a.script"}).status, 0);
			else
				unlink(dir.file("out.rsrc").c_str());
			std::string before = old_output ? read("out.rsrc") : "";
			command_result_t result = run({"-o", "out.rsrc", "--depfile", c.depfile, "a.script"});
			EXPECT_EQ(result.status, 1) << c.depfile;
			EXPECT_EQ(result.err, c.error) << c.depfile;
			EXPECT_EQ(read("a.script"), "resource(1) 1;\n") << c.depfile;
			EXPECT_EQ(exists("out.rsrc"), old_output) << c.depfile;
			if (old_output)
				EXPECT_EQ(read("out.rsrc"), before) << c.depfile;
		}
	}
}

// A dependency file that cannot be written fails the run, found before
// anything is written: no output is made, and an old one stays as it was.
TEST_F(CommandOutputs, ADependencyFileThatCannotBeWrittenFailsTheRunFirst)
{
	write("a.script", "resource(1) 1;\n");
	for (bool old_output : {false, true}) {
		if (old_output)
			write("out.rsrc", "old output");
		command_result_t result = run({"-o", "out.rsrc", "--depfile", "missing/out.d", "a.script"});
		EXPECT_EQ(result.status, 1);
		EXPECT_EQ(result.err, "quor: missing/out.d: No such file or directory\n");
		std::vector<std::string> left = {"a.script"};
		if (old_output)
			left.push_back("out.rsrc");
		EXPECT_EQ(folder_entries(dir.path()), left);
		if (old_output)
			EXPECT_EQ(read("out.rsrc"), "old output");
	}
}

// The dependency file replaces the old one whole, through a link to it.
TEST_F(CommandOutputs, ADependencyFileIsReplacedWholeThroughALink)
{
	write("a.script", "resource(1) 1;\n");
	write("real.d", std::string(10000, 'x'));
	ASSERT_EQ(symlink("real.d", dir.file("out.d").c_str()), 0);
	ASSERT_EQ(run({"-o", "out.rsrc", "--depfile", "out.d", "a.script"}).status, 0);
	struct stat info;
	ASSERT_EQ(lstat(dir.file("out.d").c_str(), &info), 0);
	EXPECT_TRUE(S_ISLNK(info.st_mode));
	EXPECT_EQ(read("real.d"), "out.rsrc: \\\n  a.script\n");
}

// Bytes of the script and of file names that would act on a terminal are
// printed escaped.
TEST_F(CommandOutputs, ControlCharactersFromInputArePrintedEscaped)
{
	write("a.script", "#include \"defs\x1b[2J.h\"\n");
	command_result_t compiled = run({"-o", "out.rsrc", "a.script"});
	EXPECT_EQ(compiled.status, 1);
	EXPECT_EQ(compiled.err.find('\x1b'), std::string::npos) << compiled.err;
	EXPECT_NE(compiled.err.find("\\x1B"), std::string::npos) << compiled.err;

	std::string name = "bad\x1b]0;title\x07.script";
	command_result_t missing = run({"-o", "out.rsrc", name});
	EXPECT_EQ(missing.status, 1);
	EXPECT_EQ(missing.err.find('\x1b'), std::string::npos) << missing.err;
	EXPECT_NE(missing.err.find("bad\\x1B]0;title\\x07.script"), std::string::npos) << missing.err;

	write("c1.script", "#include \"defs\xc2\x9b" "31m.h\"\n");
	command_result_t c1 = run({"-o", "out.rsrc", "c1.script"});
	EXPECT_EQ(c1.err.find("\xc2\x9b"), std::string::npos) << c1.err;

	command_result_t usage = run({"--\x1b[31m"});
	EXPECT_EQ(usage.status, 2);
	EXPECT_EQ(usage.err.find('\x1b'), std::string::npos) << usage.err;
}

}  // namespace
