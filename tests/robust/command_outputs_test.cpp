// The command attacked from its own command line and its surroundings: a
// file-size limit, signals while it runs, a dependency file named where it
// would destroy something, and script text that would drive the terminal.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "host/command_fixture.h"
#include "probe.h"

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

// A script read from standard input is kept in a private folder while
// the run lasts; a signal then ends the run and removes that folder, so
// no copy of the script is left in the temporary folder.
TEST_F(CommandOutputs, SignalsLeaveNoCopyOfAScriptFromStandardInput)
{
	ASSERT_EQ(mkfifo(dir.file("stdin.pipe").c_str(), 0600), 0);
	ASSERT_EQ(mkdir(dir.file("tmp").c_str(), 0700), 0);
	for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
		run_as_t how;
		how.standard_input_file = dir.file("stdin.pipe");
		std::string pipe_path = how.standard_input_file, tmp = dir.file("tmp");
		bool seen = false;
		how.while_running = [&](pid_t pid) {
			int writer = open(pipe_path.c_str(), O_WRONLY);
			std::string text = "resource(1) \"secret\";\n";
			EXPECT_EQ(::write(writer, text.data(), text.size()), (ssize_t)text.size());
			// The folder is made before standard input is read to its end,
			// which the open pipe holds off: wait for it (a bounded wait).
			for (int i = 0; i < 500 && !seen; i++) {
				seen = !folder_entries(tmp).empty();
				if (!seen)
					usleep(10000);
			}
			kill(pid, signal_number);
			close(writer);
		};
		command_result_t result = run({"-o", "out.rsrc", "-"}, {"TMPDIR=" + tmp}, how);
		EXPECT_TRUE(seen) << signal_number;
		EXPECT_EQ(result.signal, signal_number);
		EXPECT_EQ(folder_entries(tmp), std::vector<std::string>{}) << signal_number;
		EXPECT_FALSE(exists("out.rsrc"));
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

namespace {

// Resources first..last, of 100 bytes each.
std::string numbered_resources(int first, int last)
{
	std::string text;
	for (int id = first; id <= last; id++)
		text += "resource(" + std::to_string(id) + ") array { $\"" + std::string(200, '7') + "\" };\n";
	return text;
}

size_t lines_of(const std::string& text)
{
	return (size_t)std::count(text.begin(), text.end(), '\n');
}

}  // namespace

// Two merges into one file at once take turns over the whole read, merge
// and replace, so that neither loses what the other merged. Into a file
// that does not exist yet they cannot: the second to finish fails saying
// why, and the file holds the first one's resources.
TEST_F(CommandOutputs, MergesAtOnceTakeTurns)
{
	const int count = 20000;
	write("big1.script", numbered_resources(1, count));
	write("big2.script", numbered_resources(count + 1, 2 * count));
	write("base.script", "resource(0) 0;\n");
	for (int round = 0; round < 6; round++) {
		bool exists = round % 3 != 2;
		SCOPED_TRACE(std::to_string(round) + (exists ? "" : ", into no file"));
		unlink(dir.file("base.rsrc").c_str());
		if (exists)
			ASSERT_EQ(run({"-o", "base.rsrc", "base.script"}).status, 0);
		command_result_t second;
		run_as_t how;
		how.while_running = [&](pid_t) {
			second = run({"-m", "-o", "base.rsrc", "big2.script"});
		};
		command_result_t first = run({"-m", "-o", "base.rsrc", "big1.script"}, {}, how);
		size_t resources = lines_of(list("base.rsrc"));
		if (first.status == 0 && second.status == 0) {
			EXPECT_EQ(resources, 2u * count + exists) << first.err << second.err;
			continue;
		}
		EXPECT_FALSE(exists) << first.err << second.err;
		EXPECT_EQ(first.status + second.status, 1);
		EXPECT_EQ(resources, (size_t)count);
		EXPECT_EQ(first.err + second.err, "quor: base.rsrc: another run made this file while this one "
			"compiled a merge into it; nothing was replaced, merge again\n");
	}
	EXPECT_EQ(folder_entries(dir.path()),
		(std::vector<std::string>{"base.rsrc", "base.script", "big1.script", "big2.script"}));
}

// A deletion and a merge into one file at once take turns in the same
// way: whichever goes second reads what the first one wrote, so the
// merged resources are all there and the deleted ones all gone.
TEST_F(CommandOutputs, ADeleteAndAMergeAtOnceTakeTurns)
{
	const int count = 20000;
	write("base.script", numbered_resources(1, count));
	write("more.script", numbered_resources(count + 1, 2 * count));
	for (int round = 0; round < 6; round++) {
		SCOPED_TRACE(round);
		ASSERT_EQ(run({"-o", "base.rsrc", "base.script"}).status, 0);
		command_result_t merged;
		run_as_t how;
		how.while_running = [&](pid_t) {
			merged = run({"-m", "-o", "base.rsrc", "more.script"});
		};
		command_result_t deleted = run({"--delete", "RAWT:1-10000", "base.rsrc"}, {}, how);
		EXPECT_EQ(deleted.status, 0) << deleted.err;
		EXPECT_EQ(merged.status, 0) << merged.err;
		std::string listing = list("base.rsrc");
		EXPECT_EQ(lines_of(listing), (size_t)count + 10000);
		EXPECT_EQ(listing.find("'RAWT' 10000 "), std::string::npos);
		EXPECT_NE(listing.find("'RAWT' 10001 "), std::string::npos);
		EXPECT_NE(listing.find("'RAWT' 40000 "), std::string::npos);
	}
	EXPECT_EQ(folder_entries(dir.path()),
		(std::vector<std::string>{"base.rsrc", "base.script", "more.script"}));
}

// Killed at any moment, with /proc or without, a compile or a decompile
// leaves its output as it was or whole and new, never a half-written
// file; a whole temporary left in the last instant is gone after the
// next run on the same output.
TEST_F(CommandOutputs, KilledAtAnyMomentARunLeavesNoHalfWrittenFile)
{
	write("big.bin", std::string(8 << 20, 'b'));
	write("big.script", "resource(1) import \"big.bin\";\n");
	write("small.script", "resource(1) 1;\n");
	ASSERT_EQ(run({"-o", "big.rsrc", "big.script"}).status, 0);
	ASSERT_EQ(run({"-o", "small.rsrc", "small.script"}).status, 0);
	const std::vector<std::string> inputs = {"big.bin", "big.rsrc", "big.script", "small.rsrc",
		"small.script"};
	const struct {
		const char* what;
		std::vector<std::string> old_run, new_run;
		const char* output;
	} rows[] = {
		{"compile", {"-o", "out.rsrc", "small.script"}, {"-o", "out.rsrc", "big.script"}, "out.rsrc"},
		{"decompile", {"-d", "-o", "out.script", "small.rsrc"}, {"-d", "-o", "out.script", "big.rsrc"},
			"out.script"},
	};
	srand(26);
	for (bool without_proc : {false, true}) {
		// Hiding /proc needs root, and a sanitized command cannot run
		// without it (its runtime reads its options and threads there).
		if (without_proc && (geteuid() != 0 || sanitized()))
			continue;
		for (const auto& row : rows) {
			SCOPED_TRACE(std::string(row.what) + (without_proc ? " without /proc" : ""));
			run_as_t how;
			how.without_proc = without_proc;
			ASSERT_EQ(run(row.new_run, {}, how).status, 0);
			const std::string whole = read(row.output);
			auto started = std::chrono::steady_clock::now();
			ASSERT_EQ(run(row.old_run, {}, how).status, 0);
			const std::string old = read(row.output);
			// The run is killed anywhere from its start to a little past the
			// time a whole run takes.
			long span = (long)std::chrono::duration_cast<std::chrono::microseconds>(
				std::chrono::steady_clock::now() - started).count() * 3 + 20000;
			for (int kill_number = 0; kill_number < 30; kill_number++) {
				how.while_running = [&](pid_t pid) {
					usleep((useconds_t)(rand() % span));
					kill(pid, SIGKILL);
				};
				run(row.new_run, {}, how);
				std::string now = read(row.output);
				EXPECT_TRUE(now == old || now == whole) << "the output is half-written";
				for (const std::string& entry : folder_entries(dir.path()))
					if (entry != row.output && std::find(inputs.begin(), inputs.end(), entry) == inputs.end())
						EXPECT_TRUE(read(entry) == whole) << entry << " is half-written";
			}
			how.while_running = nullptr;
			ASSERT_EQ(run(row.old_run, {}, how).status, 0);
			std::vector<std::string> left = inputs;
			left.push_back(row.output);
			std::sort(left.begin(), left.end());
			EXPECT_EQ(folder_entries(dir.path()), left);
			unlink(dir.file(row.output).c_str());
		}
	}
}

// What a killed run may leave beside an output, a dot, the output's name,
// a dot and six letters or digits, is removed by the next run on that
// output, unless a run still writing it holds it; other names are
// someone's files, and stay.
TEST_F(CommandOutputs, TheNextRunRemovesTheTemporariesLeftBesideItsOutput)
{
	make_hello();
	const struct {
		const char* name;
		bool removed;
	} rows[] = {
		{".out.rsrc.Ab12Cd", true},
		{".out.rsrc.zzzzzz", true},
		{".out.rsrc.Ab12C", false},
		{".out.rsrc.Ab12Cde", false},
		{".out.rsrc.Ab-2Cd", false},
		{".out.rsrcs.Ab12Cd", false},
		{"out.rsrc.Ab12Cd", false},
		{".other.rsrc.Ab12Cd", false},
		{".out.script.Ab12Cd", true},
		{".out.script.h.Ab12Cd", true},
	};
	for (bool held : {false, true}) {
		SCOPED_TRACE(held ? "held by a run" : "left");
		// Descriptors kept in an array: a vector of int instantiated here
		// would be the one the test framework's own vectors take.
		int holds[sizeof rows / sizeof rows[0]];
		size_t holding = 0;
		for (const auto& row : rows) {
			write(row.name, "left");
			if (held) {
				holds[holding] = open(dir.file(row.name).c_str(), O_RDONLY);
				EXPECT_EQ(flock(holds[holding++], LOCK_EX), 0);
			}
		}
		ASSERT_EQ(run({"-o", "out.rsrc", "hello.script"}).status, 0);
		ASSERT_EQ(run({"-d", "-s", "-o", "out.script", "out.rsrc"}).status, 0);
		for (const auto& row : rows)
			EXPECT_EQ(exists(row.name), held || !row.removed) << row.name;
		for (size_t i = 0; i < holding; i++)
			close(holds[i]);
	}
}
