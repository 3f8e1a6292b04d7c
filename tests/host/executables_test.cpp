// Resources compiled into real executables: a program and a shared
// library built here with the system's C compiler, which must still run,
// load and read the same afterwards, and stay whole when a compile fails.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "host/command_fixture.h"
#include "resource_listing.h"

namespace quor_test {
namespace {

const char PROGRAM_SOURCE[] =
	"#include <stdio.h>\n"
	"int main(int argc, char** argv) { printf(\"args %d\\n\", argc); return 7; }\n";
const char LIBRARY_SOURCE[] = "int answer(void) { return 42; }\n";

const char SMALL_SCRIPT[] = "resource(1, \"greeting\") \"Hello\";\n";
const char SMALL_LISTING[] = "'CSTR' 1 6 \"greeting\"\n";

// Forty resources of 100 bytes: a block larger than the small one's.
std::string large_script()
{
	std::string text;
	for (int id = 1; id <= 40; id++)
		text += "resource(" + std::to_string(id) + ") array { $\"" + std::string(200, 'a') + "\" };\n";
	return text;
}

bool have_tool(const std::string& name)
{
	return run_shell("command -v " + name + " >/dev/null 2>&1").status == 0;
}

class ExecutableTest : public CommandTest {
protected:
	void SetUp() override
	{
		if (!have_tool("cc"))
			GTEST_SKIP() << "no C compiler to build executables with";
		write("prog.c", PROGRAM_SOURCE);
		write("lib.c", LIBRARY_SOURCE);
		ASSERT_EQ(shell("cc -o prog prog.c && cc -shared -fPIC -o libanswer.so lib.c").status, 0);
		program = read("prog");
		library = read("libanswer.so");
		ran = shell("./prog one two");
		ASSERT_EQ(ran.status, 7);
		ASSERT_EQ(ran.out, "args 3\n");
	}

	program_result_t shell(const std::string& command)
	{
		return run_shell("cd '" + dir.path() + "' && " + command);
	}

	// The program runs as it did when it was built.
	void expect_runs_as_built()
	{
		program_result_t now = shell("./prog one two");
		EXPECT_EQ(now.status, ran.status);
		EXPECT_EQ(now.out, ran.out);
	}

	// The file starts with the bytes it was built with.
	void expect_elf_bytes_kept(const std::string& name, const std::string& built)
	{
		std::string now = read(name);
		ASSERT_GE(now.size(), built.size());
		EXPECT_TRUE(now.compare(0, built.size(), built) == 0) << name << ": its own bytes changed";
	}

	void compile(const std::vector<std::string>& args)
	{
		command_result_t result = run(args);
		ASSERT_EQ(result.status, 0) << result.err;
		ASSERT_EQ(result.err, "");
	}

	std::string program;
	std::string library;
	program_result_t ran;
};

TEST_F(ExecutableTest, ProgramRunsAndCarriesItsResources)
{
	write("small.script", SMALL_SCRIPT);
	std::string headers = have_tool("readelf") ? shell("readelf -h -l -S -W prog").out : "";
	compile({"-o", "prog", "small.script"});
	expect_runs_as_built();
	expect_elf_bytes_kept("prog", program);
	EXPECT_EQ(list("prog"), SMALL_LISTING);
	command_result_t decompiled = run({"-d", "-o", "-", "prog"});
	EXPECT_EQ(decompiled.status, 0) << decompiled.err;
	EXPECT_EQ(decompiled.out, "\nresource(1, \"greeting\") \"Hello\";\n");
	if (!headers.empty())
		EXPECT_EQ(shell("readelf -h -l -S -W prog").out, headers);

	// A larger set replaces the smaller one, and a smaller one the larger.
	write("large.script", large_script());
	compile({"-o", "prog", "large.script"});
	expect_runs_as_built();
	std::string listing = list("prog");
	EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 40);
	EXPECT_EQ(listing.substr(0, listing.find('\n') + 1), "'RAWT' 1 100 \"\"\n");
	compile({"-o", "prog", "small.script"});
	expect_runs_as_built();
	expect_elf_bytes_kept("prog", program);
	EXPECT_EQ(list("prog"), SMALL_LISTING);
	if (!headers.empty())
		EXPECT_EQ(shell("readelf -h -l -S -W prog").out, headers);
}

TEST_F(ExecutableTest, DeleteKeepsTheProgramRunning)
{
	write("large.script", large_script());
	compile({"-o", "prog", "large.script"});
	std::string attached = read("prog");
	struct stat built;
	ASSERT_EQ(stat(dir.file("prog").c_str(), &built), 0);
	command_result_t result = run({"--delete", "RAWT:2-40", "prog"});
	ASSERT_EQ(result.status, 0) << result.err;
	expect_runs_as_built();
	expect_elf_bytes_kept("prog", program);
	EXPECT_EQ(list("prog"), "'RAWT' 1 100 \"\"\n");
	struct stat info;
	ASSERT_EQ(stat(dir.file("prog").c_str(), &info), 0);
	EXPECT_EQ(info.st_mode & 07777, built.st_mode & 07777) << "its permission bits";

	// Nothing matched, or the file cannot grow as far as the new one:
	// the program stays byte for byte as it was.
	std::string before = read("prog");
	result = run({"--delete", "CSTR", "prog"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: nothing in prog matches CSTR\n");
	run_as_t small;
	small.file_size_limit = 4096;
	result = run({"--delete", "RAWT:1", "prog"}, {}, small);
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(read("prog"), before);
	expect_runs_as_built();
	EXPECT_NE(attached, before);
}

TEST_F(ExecutableTest, SharedLibraryStillLoads)
{
	write("small.script", SMALL_SCRIPT);
	write("large.script", large_script());
	std::string headers =
		have_tool("readelf") ? shell("readelf -h -l -S -W libanswer.so").out : "";
	for (const char* script : {"large.script", "small.script"}) {
		SCOPED_TRACE(script);
		compile({"-o", "libanswer.so", script});
		expect_elf_bytes_kept("libanswer.so", library);
		void* handle = dlopen(dir.file("libanswer.so").c_str(), RTLD_NOW | RTLD_LOCAL);
		ASSERT_NE(handle, nullptr) << dlerror();
		auto answer = (int (*)())dlsym(handle, "answer");
		ASSERT_NE(answer, nullptr);
		EXPECT_EQ(answer(), 42);
		dlclose(handle);
		if (!headers.empty())
			EXPECT_EQ(shell("readelf -h -l -S -W libanswer.so").out, headers);
	}
	EXPECT_EQ(list("libanswer.so"), SMALL_LISTING);
	command_result_t decompiled = run({"-d", "-o", "-", "libanswer.so"});
	EXPECT_EQ(decompiled.out, "\nresource(1, \"greeting\") \"Hello\";\n");
}

// Merging adds to the block the executable has, or gives it its first
// one; it used to write a bare resource file over the executable.
TEST_F(ExecutableTest, MergeAddsToTheExecutablesResources)
{
	write("small.script", SMALL_SCRIPT);
	write("more.script", "resource(2) 42;\n");
	compile({"-m", "-o", "prog", "small.script"});
	expect_runs_as_built();
	EXPECT_EQ(list("prog"), SMALL_LISTING);
	compile({"-m", "-o", "prog", "more.script"});
	expect_runs_as_built();
	expect_elf_bytes_kept("prog", program);
	EXPECT_EQ(list("prog"), std::string(SMALL_LISTING) + "'LONG' 2 4 \"\"\n");
}

// A compile that fails, a disk that fills up and a process killed while
// writing each leave the executable as it was, and nothing beside it.
TEST_F(ExecutableTest, FailuresLeaveTheExecutableAsItWas)
{
	write("small.script", SMALL_SCRIPT);
	write("broken.script", "resource(3) \"three\";\nresource(4) oops;\n");
	write("large.script", large_script());
	compile({"-o", "prog", "small.script"});
	std::string before = read("prog");
	std::vector<std::string> entries = folder_entries(dir.path());

	for (bool merge : {false, true}) {
		std::vector<std::string> args = {"-o", "prog", "small.script", "broken.script"};
		if (merge)
			args.insert(args.begin(), "-m");
		command_result_t result = run(args);
		EXPECT_EQ(result.status, 1);
		EXPECT_NE(result.err.find("broken.script:2:"), std::string::npos) << result.err;
		EXPECT_TRUE(read("prog") == before);
	}

	// Room for the executable but not for its new resources.
	size_t limit = before.size() + 1000;
	std::string prog = dir.file("prog"), large = dir.file("large.script");
	std::string full = run_with_file_limit(limit, [&] {
		return status_name(compile_files({large}, prog).status);
	});
	EXPECT_EQ(full, "QUOR_WRITE_ERR");
	EXPECT_TRUE(read("prog") == before);

	// The same limit with its signal left as it is kills the process
	// in the middle of writing.
	pid_t pid = fork();
	if (pid == 0) {
		struct rlimit rl = {limit, limit};
		setrlimit(RLIMIT_FSIZE, &rl);
		compile_files({large}, prog);
		_exit(0);
	}
	int status = 0;
	ASSERT_EQ(waitpid(pid, &status, 0), pid);
	EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
	EXPECT_TRUE(read("prog") == before);

	expect_runs_as_built();
	EXPECT_EQ(list("prog"), SMALL_LISTING);
	// Only a killed run may leave a temporary file, and only where the
	// system has no unnamed ones; the others leave none.
	std::vector<std::string> now = folder_entries(dir.path());
	EXPECT_LE(now.size(), entries.size() + 1);
}

// Whatever fails the run leaves the executable byte for byte as it was:
// a warning under -Werror, a dependency file that cannot be written
// (found before the compile, or only after it), and data after the
// program's own that are no resources, which replacing its block would
// destroy.
TEST_F(ExecutableTest, AFailedRunLeavesTheExecutableAsItWas)
{
	write("warn.script", "resource(1) (int8)300;\n");
	write("b.script", "resource(9) \"nine\";\n");
	const std::string junk = program + std::string(5000, 'j');
	const std::string foreign =
		"quor: prog: 5000 bytes after the ELF data are no resources; the file is left as it is\n";
	const struct {
		const char* what;
		std::string before;
		std::vector<std::string> args;
		std::string error;  // the end of standard error
	} rows[] = {
		{"-Werror", program, {"-Werror", "-o", "prog", "warn.script"},
			"quor: -Werror: the warnings are errors, so no output is kept\n"},
		{"-Werror merging", program, {"-Werror", "-m", "-o", "prog", "warn.script"},
			"quor: -Werror: the warnings are errors, so no output is kept\n"},
		{"a depfile in a missing folder", program, {"-o", "prog", "--depfile", "nodir/x.d", "b.script"},
			"quor: nodir/x.d: No such file or directory\n"},
		{"data after the program's", junk, {"-o", "prog", "b.script"}, foreign},
		{"data after the program's, merging", junk, {"-m", "-o", "prog", "b.script"}, foreign},
	};
	for (const auto& row : rows) {
		SCOPED_TRACE(row.what);
		write("prog", row.before);
		command_result_t result = run(row.args);
		EXPECT_EQ(result.status, 1);
		ASSERT_GE(result.err.size(), row.error.size()) << result.err;
		EXPECT_EQ(result.err.substr(result.err.size() - row.error.size()), row.error);
		EXPECT_TRUE(read("prog") == row.before);
	}

	// A dependency file found unwritable only after the compile: a link
	// into a missing folder.
	write("prog", program);
	ASSERT_EQ(symlink("nodir/x.d", dir.file("x.d").c_str()), 0);
	command_result_t late = run({"-o", "prog", "--depfile", "x.d", "b.script"});
	EXPECT_EQ(late.status, 1);
	EXPECT_EQ(late.err, "quor: x.d: No such file or directory\n");
	EXPECT_TRUE(read("prog") == program);
	expect_runs_as_built();
}

struct walked_t {
	std::string listing;  // as -l prints it
	std::string bytes;    // every resource's bytes, back to back
};

int walk_one(void* context, uint32_t type, int32_t id, const char* name, const void* data,
	size_t size)
{
	walked_t* walked = (walked_t*)context;
	quor::append_resource_line(&walked->listing, type, id, name, data, size, false,
		quor_message_layout(data, size));
	walked->bytes.append((const char*)data, size);
	return 0;
}

walked_t walk(const std::string& path)
{
	walked_t walked;
	EXPECT_EQ(quor_read_resources(path.c_str(), walk_one, &walked), 0) << path;
	return walked;
}

// A compiled resource file attached to an executable reads the same from
// both, whether listed, decompiled or walked; and resources copied out of
// an executable, or in beside a script, are the same again.
TEST_F(ExecutableTest, AttachedResourcesReadTheSameEverywhere)
{
	write("app.script", std::string(HELLO_SCRIPT)
		+ "resource(3, \"flags\") message('pref') { \"on\" = true };\n");
	compile({"-o", "app.rsrc", "app.script"});
	compile({"-o", "prog", "app.rsrc"});
	expect_runs_as_built();
	expect_elf_bytes_kept("prog", program);

	std::string listing = list("app.rsrc");
	EXPECT_EQ(listing.substr(0, strlen(HELLO_LISTING)), HELLO_LISTING);
	EXPECT_EQ(list("prog"), listing);
	command_result_t script = run({"-d", "-o", "-", "app.rsrc"});
	ASSERT_EQ(script.status, 0) << script.err;
	EXPECT_EQ(run({"-d", "-o", "-", "prog"}).out, script.out);
	walked_t from_file = walk(dir.file("app.rsrc"));
	walked_t from_program = walk(dir.file("prog"));
	EXPECT_EQ(from_file.listing, listing);
	EXPECT_EQ(from_program.listing, listing);
	EXPECT_TRUE(from_program.bytes == from_file.bytes);

	compile({"-o", "copied.rsrc", "prog"});
	EXPECT_EQ(list("copied.rsrc"), listing);
	write("extra.script", "resource(9) 9;\n");
	compile({"-o", "libanswer.so", "extra.script", "prog"});
	expect_elf_bytes_kept("libanswer.so", library);
	EXPECT_EQ(list("libanswer.so"), "'LONG' 9 4 \"\"\n" + listing);
}

// Only ELF files are written into: a PEF file is refused before anything
// changes, and any other file is treated as it always was.
TEST_F(CommandTest, OtherOutputsThanElf)
{
	write("small.script", SMALL_SCRIPT);
	std::string pef = "Joy!peffpwpc" + std::string(28, '\0') + std::string(100, 'p');
	write("app.pef", pef);
	for (const char* merge : {"-v", "-m"}) {
		command_result_t result = run({merge, "-o", "app.pef", "small.script"});
		EXPECT_EQ(result.status, 1);
		EXPECT_EQ(result.err,
			"quor: app.pef: a PEF executable's resources can be read but not written\n");
		EXPECT_EQ(read("app.pef"), pef);
	}

	const std::string text = "some text, not resources\n";
	write("notes.txt", text);
	command_result_t merged = run({"-m", "-o", "notes.txt", "small.script"});
	EXPECT_EQ(merged.status, 1);
	EXPECT_EQ(read("notes.txt"), text);
	command_result_t replaced = run({"-o", "notes.txt", "small.script"});
	EXPECT_EQ(replaced.status, 0) << replaced.err;
	EXPECT_EQ(list("notes.txt"), SMALL_LISTING);
}

}  // namespace
}  // namespace quor_test
