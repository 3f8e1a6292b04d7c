// How the command fails: the FILE:LINE: error: and "quor: FILE:" forms, exit
// status 1 for failed work and 2 for usage errors, and the outputs it
// refuses to touch.
#include <sys/stat.h>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

// The message leaves out the closing hint about --help, which the loop adds to each row.
struct usage_case_t {
	std::vector<std::string> args;
	const char* message;  // the first line on standard error
};

TEST_F(CommandTest, UsageErrorsExitWithTwo)
{
	write("a.script", "resource(1) 1;\n");
	// No row creates a.rsrc, so the rows naming it also show that the options are judged before
	// any input is opened; a missing file would give status 1 instead. An unknown long option is
	// reported without its value, so --bogus=1 is shown as --bogus. A suggestion comes for a near
	// misspelling but not for --ver, which begins both --verbose and --version.
	const usage_case_t cases[] = {
		{{"-q", "a.script"}, "quor: unknown option -q"},
		{{"--bogus", "a.script"}, "quor: unknown option --bogus"},
		{{"--bogus=1", "a.script"}, "quor: unknown option --bogus"},
		{{"--verison"}, "quor: unknown option --verison; did you mean --version?"},
		{{"--ouptut=x", "a.script"}, "quor: unknown option --ouptut; did you mean --output?"},
		{{"--decompiel", "a.rsrc"}, "quor: unknown option --decompiel; did you mean --decompile?"},
		{{"--no-preprocessor", "a.script"},
			"quor: unknown option --no-preprocessor; did you mean --no-preprocess?"},
		{{"--jsn", "-l", "a.rsrc"}, "quor: unknown option --jsn; did you mean --json?"},
		{{"--ver", "a.script"}, "quor: unknown option --ver"},
		{{"--colour=never", "a.script"}, "quor: unknown option --colour; did you mean --color?"},
		{{"a.script", "-o"}, "quor: option -o needs an argument"},
		{{"a.script", "--include"}, "quor: option --include needs an argument"},
		{{}, "quor: no input files"},
		{{"-d"}, "quor: no input files"},
		{{"-d", "-l", "a.rsrc"}, "quor: -d and -l cannot be used together"},
		{{"--list", "--decompile", "a.rsrc"}, "quor: -d and -l cannot be used together"},
		{{"-o", "-", "a.script"},
			"quor: a resource file is binary and cannot be written to standard output;"
			" give -o FILE"},
		{{"-d", "-s", "-o", "-", "a.rsrc"},
			"quor: -s writes a header beside the script, which needs -o FILE, not -o -"},
		{{"-o", "", "a.script"}, "quor: the output name given with -o is empty"},
		{{"-l", "-o", "x", "a.rsrc"}, "quor: -o cannot be used with -l"},
		{{"-l", "-s", "a.rsrc"}, "quor: -s cannot be used with -l"},
		{{"-d", "-m", "a.rsrc"}, "quor: -m applies only when compiling"},
		{{"-d", "-I", ".", "a.rsrc"}, "quor: -I applies only when compiling"},
		{{"-d", "--depfile", "d", "a.rsrc"}, "quor: --depfile applies only when compiling"},
		{{"-d", "-"}, "quor: a resource file cannot be read from standard input; name the file"
			" (./- for a file called -)"},
		{{"/"}, "quor: cannot derive an output name from '/'; give -o FILE"},
		{{"--color=sometimes", "a.script"},
			"quor: --color takes auto, always or never, not 'sometimes'"},
		{{"--color"}, "quor: option --color needs an argument"},
		{{"--check", "-o", "x.rsrc", "a.script"},
			"quor: --check writes nothing, so -o cannot be used with it"},
		{{"--check", "--depfile", "d", "a.script"},
			"quor: --check writes nothing, so --depfile cannot be used with it"},
		{{"-d", "--check", "a.rsrc"}, "quor: --check applies only when compiling"},
		{{"-l", "--check", "a.rsrc"}, "quor: --check cannot be used with -l"},
		{{"-Wall", "a.script"}, "quor: unknown option -Wall"},
		{{"-l", "-w", "a.rsrc"}, "quor: -w cannot be used with -l"},
		{{"-l", "-Werror", "a.rsrc"}, "quor: -Werror cannot be used with -l"},
		{{"--raw-messages", "a.script"}, "quor: --raw-messages applies only when decompiling"},
		{{"-l", "--raw-messages", "a.rsrc"}, "quor: --raw-messages cannot be used with -l"},
		{{"-d", "--raw-imports", "a.rsrc"}, "quor: --raw-imports applies only when compiling"},
		{{"-l", "--raw-imports", "a.rsrc"}, "quor: --raw-imports cannot be used with -l"},
		{{"--files", "art", "a.script"}, "quor: --files applies only when decompiling"},
		{{"-l", "--files", "art", "a.rsrc"}, "quor: --files cannot be used with -l"},
		{{"-d", "--files", "", "a.rsrc"}, "quor: the folder given with --files is empty"},
		{{"-d", "a.rsrc", "--files"}, "quor: option --files needs an argument"},
	};
	for (const usage_case_t& row : cases) {
		std::string shown;
		// Brackets keep an empty argument visible in the label: the row with an empty output name
		// shows as [-o] [] [a.script].
		for (const std::string& arg : row.args)
			shown += " [" + arg + "]";
		command_result_t result = run(row.args);
		EXPECT_EQ(result.status, 2) << shown;
		EXPECT_EQ(result.out, "") << shown;
		// The whole of standard error is compared, so a second complaint or a full help text after
		// the hint would fail the row.
		EXPECT_EQ(result.err, std::string(row.message)
			+ "\nTry 'quor --help' for more information.\n") << shown;
	}
	// These run after the loop because the rows share one folder. They catch a refused command
	// that still wrote an output, including a file really called "-".
	EXPECT_FALSE(exists("a.rsrc"));
	EXPECT_FALSE(exists("-"));
}

TEST_F(CommandTest, ErrorWithALineUsesTheCompilerForm)
{
	// The string opened on line 2 runs into its line's end, which the
	// scanner reports on the next line.
	write("bad.script", "resource(1) 1;\nresource(2) \"abc\nresource(3) 3;\n");
	command_result_t result = run({"-o", "bad.rsrc", "bad.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, "");
	EXPECT_EQ(result.err, "bad.script:3:1: error: string not terminated\nresource(3) 3;\n^\n"
		"bad.script:2:13: note: the string starts here\nresource(2) \"abc\n            ^\n");
	// The first resource in the script is valid, so this shows that an error further on leaves no
	// partial output behind.
	EXPECT_FALSE(exists("bad.rsrc"));
}

TEST_F(CommandTest, ErrorInAnIncludedFileNamesItsPath)
{
	ASSERT_EQ(mkdir(dir.file("inc").c_str(), 0755), 0);
	// Three hex digits cannot be paired into bytes, which is what raises the error inside the
	// header.
	write("inc/defs.h", "enum { A = 1 };\nresource(A) $\"0a0\";\n");
	write("main.script", "#include \"defs.h\"\n");
	command_result_t result = run({"-I", "inc", "-o", "m.rsrc", "main.script"});
	EXPECT_EQ(result.status, 1);
	// The path joins the folder given with -I and the included name, so it can be opened from
	// where the command ran. Column 17 is the last of the three digits, which start at 15.
	EXPECT_EQ(result.err, "inc/defs.h:2:17: error: number of characters must be even\n"
		"resource(A) $\"0a0\";\n"
		"                ^\n");
}

TEST_F(CommandTest, IncludeFailureReportsTheIncludingLine)
{
	write("main.script", "resource(1) 1;\n#include \"nowhere.h\"\n");
	command_result_t result = run({"-I", ".", "-o", "m.rsrc", "main.script"});
	EXPECT_EQ(result.status, 1);
	// No system reason follows the name here, unlike for an include that exists but cannot be
	// opened. The folder "." appears once in the note although -I names it explicitly.
	EXPECT_EQ(result.err, "main.script:2:11: error: cannot open include nowhere.h\n"
		"#include \"nowhere.h\"\n"
		"          ^\n"
		"main.script:2:11: note: folders searched: \".\"\n");
}

TEST_F(CommandTest, MissingInputIsReportedWithoutALine)
{
	// The output has to exist beforehand, or its absence after the failed compile would prove
	// nothing.
	write("old.rsrc", "");
	command_result_t compile = run({"-o", "old.rsrc", "missing.script"});
	EXPECT_EQ(compile.status, 1);
	EXPECT_EQ(compile.out, "");
	EXPECT_EQ(compile.err, "quor: missing.script: No such file or directory\n");
	EXPECT_FALSE(exists("old.rsrc"));  // a failed compile removes its output

	// Here the output did not exist before, so the check is that a missing input does not leave a
	// new, empty script.
	command_result_t decompile = run({"-d", "-o", "x.script", "missing.rsrc"});
	EXPECT_EQ(decompile.status, 1);
	EXPECT_EQ(decompile.err, "quor: missing.rsrc: No such file or directory\n");
	EXPECT_FALSE(exists("x.script"));
}

TEST_F(CommandTest, DecompilingSomethingElseIsNotAResourceFile)
{
	write("text.rsrc", "this is not a resource file, just some text\n");
	command_result_t result = run({"-d", "-o", "x.script", "text.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: text.rsrc: not a resource file\n");
	command_result_t listing = run({"-l", "text.rsrc"});
	EXPECT_EQ(listing.status, 1);
	EXPECT_EQ(listing.out, "");
	EXPECT_EQ(listing.err, "quor: text.rsrc: not a resource file\n");
}

// A path below a regular file cannot be created, even by root.
TEST_F(CommandTest, UnwritableOutputNamesTheOutput)
{
	// This supplies valid inputs, hello.script and hello.rsrc, so that the output path is the only
	// thing that can fail in the runs below.
	make_hello();
	write("plain", "x");
	command_result_t compile = run({"-o", "plain/out.rsrc", "hello.script"});
	EXPECT_EQ(compile.status, 1);
	EXPECT_EQ(compile.err, "quor: plain/out.rsrc: Not a directory\n");

	command_result_t decompile = run({"-d", "-o", "plain/out.script", "hello.rsrc"});
	EXPECT_EQ(decompile.status, 1);
	EXPECT_EQ(decompile.err, "quor: plain/out.script: Not a directory\n");

	// The resource file's own path is writable here, so the failure comes from the dependency file
	// alone, and it is enough to fail the run. Whether ok.rsrc remains is not checked.
	command_result_t depfile = run({"-o", "ok.rsrc", "--depfile", "plain/d", "hello.script"});
	EXPECT_EQ(depfile.status, 1);
	EXPECT_EQ(depfile.err, "quor: plain/d: Not a directory\n");
}

TEST_F(CommandTest, RefusesAnOutputThatIsAnInput)
{
	write("app.script", HELLO_SCRIPT);
	// The two names are spelled differently but mean the same file, so comparing the strings alone
	// would miss it. The message gives both spellings.
	command_result_t result = run({"-o", "./app.script", "app.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: ./app.script: is also an input (app.script); give another -o\n");
	// The refusal has to come before the output is opened or removed, since either would destroy
	// the only copy of the script.
	EXPECT_EQ(read("app.script"), HELLO_SCRIPT);

	make_hello();
	command_result_t decompile = run({"-d", "-o", "hello.rsrc", "hello.rsrc"});
	EXPECT_EQ(decompile.status, 1);
	// Listing the file again shows that it is still a complete resource file with the same
	// contents.
	EXPECT_EQ(list("hello.rsrc"), HELLO_LISTING);
}

TEST_F(CommandTest, RefusesAnOutputThatIsNotARegularFile)
{
	make_hello();
	ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0755), 0);
	for (const std::vector<std::string>& args :
		{std::vector<std::string>{"-o", "folder", "hello.script"},
			std::vector<std::string>{"-d", "-o", "folder", "hello.rsrc"}}) {
		command_result_t result = run(args);
		EXPECT_EQ(result.status, 1);
		EXPECT_EQ(result.err, "quor: folder: not a regular file; refusing to write it\n");
	}
	struct stat info;
	// This is an ASSERT because info would be left unset if stat failed, and the next line reads
	// it. The check matters because a failed compile removes its output, and the folder must not
	// be lost that way.
	ASSERT_EQ(stat(dir.file("folder").c_str(), &info), 0);
	EXPECT_TRUE(S_ISDIR(info.st_mode));
}

}  // namespace
}  // namespace quor_test
