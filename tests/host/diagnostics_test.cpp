// The compiler form of errors, plain and in colour, the quoted line and
// its caret, the system's reason for a file that cannot be opened, and
// --check.
#include <sys/stat.h>
#include <unistd.h>

#include "diagnostic.h"
#include "host/command_fixture.h"

namespace quor_test {
namespace {

// One file text and the line to read from it. The loop compares `shown` only when `found` is true,
// so the empty string in the other rows is a filler and not an expected result.
struct source_case_t {
	const char* text;
	int32_t line;
	bool found;
	const char* shown;
};

TEST(DiagnosticSource, ReadsTheLineWithoutItsEnd)
{
	const source_case_t cases[] = {
		{"one\ntwo\nthree\n", 2, true, "two"},
		{"one\ntwo\nthree\n", 3, true, "three"},
		{"one\ntwo", 2, true, "two"},           // no line end after the last
		{"one\r\ntwo\r\n", 1, true, "one"},     // CRLF
		{"one\n\nthree\n", 2, true, ""},        // an empty line is there
		{"one\ntwo\n", 3, false, ""},           // past the end
		{"one\n", 0, false, ""},
		{"", 1, false, ""},
	};
	TempDir dir;
	for (const source_case_t& row : cases) {
		write_file(dir.file("s"), row.text);
		// The old content proves that a found line replaces the string. Without it, the row with
		// the empty line would pass even if the function left its argument untouched.
		std::string text = "stale";
		EXPECT_EQ(quor::read_source_line(dir.file("s"), row.line, text), row.found)
			<< row.text << " line " << row.line;
		// What the string holds after a failed read is not checked, so callers can rely only on
		// the returned bool.
		if (row.found)
			EXPECT_EQ(text, row.shown) << row.text << " line " << row.line;
	}
	std::string text;
	EXPECT_FALSE(quor::read_source_line(dir.file("absent"), 1, text));
	// A folder can often be opened like a file and fails only when read, so this covers a
	// different failure from the absent name above.
	EXPECT_FALSE(quor::read_source_line(dir.path(), 1, text));
	// Opening a FIFO for reading normally blocks until something opens it for writing, so a
	// mistake here would hang the test instead of failing it. The result of mkfifo is asserted
	// because a missing FIFO would make the next check pass for the wrong reason.
	ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
	EXPECT_FALSE(quor::read_source_line(dir.file("fifo"), 1, text));  // no wait for a writer
}

// The column counts bytes from 1, as the diagnostics print it. The expected caret line has no line
// end.
struct caret_case_t {
	const char* text;
	int32_t column;
	const char* caret;
};

TEST(DiagnosticSource, CaretLinesUpWithTabsAndWideCharacters)
{
	// Tabs before the column are copied, so the caret lines up at whatever tab width the terminal
	// uses, and a multibyte character takes one space. In the fifth row x is byte 9: the 8 bytes
	// before it hold two 2-byte characters and four single ones, which makes six spaces. A column
	// beyond the text is held to its end, so column 9 of "ab" gives the same two spaces as column
	// 3.
	const caret_case_t cases[] = {
		{"resource(1) x;", 1, "^"},
		{"resource(1) x;", 13, "            ^"},
		{"\tresource(1) x;", 3, "\t ^"},
		{"\t\tx", 3, "\t\t^"},
		{"\"\xc3\xa9t\xc3\xa9\" x", 9, "      ^"},  // two 2-byte characters before
		{"ab", 3, "  ^"},                           // just past the last byte
		{"ab", 9, "  ^"},                           // past it: at the end
		{"", 1, "^"},
	};
	for (const caret_case_t& row : cases)
		EXPECT_EQ(quor::caret_line(row.text, row.column), row.caret)
			<< row.text << " column " << row.column;
}

TEST(DiagnosticSource, ControlCharactersShowAsOneMarkEach)
{
	// The escape byte, DEL, the carriage return and byte 1 each become one question mark, which
	// keeps the caret columns right, and the tab stays because the caret line copies it. The
	// literal is split after \x7f because the d that follows would otherwise be read as another
	// hex digit.
	EXPECT_EQ(quor::shown_source("a\033[2Jb\tc\x7f" "d\r\x01"), "a?[2Jb\tc?d??");
	// Bytes above 0x7f are not control characters here, so UTF-8 text passes through whole.
	EXPECT_EQ(quor::shown_source("\xc3\xa9"), "\xc3\xa9");
}

struct format_case_t {
	quor::diagnostic_kind kind;
	int32_t line;
	int32_t column;
	bool colour;
	const char* text;
};

// Each kind, with and without a known line and column, plain and coloured.
TEST(DiagnosticForm, LocationKindMessageLineAndCaret)
{
	using quor::diagnostic_kind;
	const format_case_t cases[] = {
		{diagnostic_kind::error, 2, 13, false, "s:2:13: error: m\nresource(2) \"abc\n            ^\n"},
		{diagnostic_kind::warning, 2, 13, false, "s:2:13: warning: m\nresource(2) \"abc\n            ^\n"},
		{diagnostic_kind::note, 2, 13, false, "s:2:13: note: m\nresource(2) \"abc\n            ^\n"},
		{diagnostic_kind::error, 2, 0, false, "s:2: error: m\nresource(2) \"abc\n"},
		{diagnostic_kind::error, 0, 0, false, "s: error: m\n"},
		{diagnostic_kind::error, 9, 1, false, "s:9:1: error: m\n"},  // no such line
		{diagnostic_kind::error, 2, 13, true,
			"\033[1ms:2:13:\033[0m \033[1;31merror:\033[0m m\nresource(2) \"abc\n"
			"\033[1;32m            ^\033[0m\n"},
		{diagnostic_kind::warning, 1, 1, true,
			"\033[1ms:1:1:\033[0m \033[1;35mwarning:\033[0m m\nresource(1) 1;\n\033[1;32m^\033[0m\n"},
		{diagnostic_kind::note, 0, 0, true, "\033[1ms:\033[0m \033[1;36mnote:\033[0m m\n"},
		{diagnostic_kind::error, 2, 0, true,
			"\033[1ms:2:\033[0m \033[1;31merror:\033[0m m\nresource(2) \"abc\n"},
	};
	TempDir dir;
	write_file(dir.file("s"), "resource(1) 1;\nresource(2) \"abc\n");
	for (const format_case_t& row : cases) {
		// The file is named "s" without a folder so that the expected location is short and the
		// same in each run. The formatter reads the line again by that name, so it has to run
		// inside the temporary folder.
		std::string text = in_directory(dir.path(), [&] {
			return quor::format_diagnostic(row.kind, "s", row.line, row.column, "m", row.colour);
		});
		EXPECT_EQ(text, row.text) << row.line << ":" << row.column;
	}
	// A note at the place just quoted is not quoted again.
	std::string unquoted = in_directory(dir.path(), [&] {
		// The last argument turns off both the quoted line and the caret, though line and column
		// are known and still printed.
		return quor::format_diagnostic(diagnostic_kind::note, "s", 2, 13, "m", false, false);
	});
	EXPECT_EQ(unquoted, "s:2:13: note: m\n");
}

// The string opened on line 2 runs into its line's end, which the scanner
// reports on the next line.
constexpr const char* BAD_SCRIPT = "resource(1) 1;\nresource(2) \"abc\nresource(3) 3;\n";
// Both the colour test and the --check test expect this exact text for BAD_SCRIPT, so the script
// and the two expected forms have to change together.
constexpr const char* PLAIN_ERROR = "bad.script:3:1: error: string not terminated\n"
	"resource(3) 3;\n^\n"
	"bad.script:2:13: note: the string starts here\n"
	"resource(2) \"abc\n            ^\n";
// With its escape sequences removed this is PLAIN_ERROR, which shows that colour changes no
// wording and no caret position.
constexpr const char* COLOURED_ERROR =
	"\033[1mbad.script:3:1:\033[0m \033[1;31merror:\033[0m string not terminated\n"
	"resource(3) 3;\n\033[1;32m^\033[0m\n"
	"\033[1mbad.script:2:13:\033[0m \033[1;36mnote:\033[0m the string starts here\n"
	"resource(2) \"abc\n\033[1;32m            ^\033[0m\n";

// One run: the options, the NAME=value entries added to its environment, whether it gets a
// terminal, and its whole standard error.
struct colour_case_t {
	std::vector<std::string> options;
	std::vector<std::string> env;
	bool terminal;
	const char* err;
};

TEST_F(CommandTest, ColourOnlyOnATerminalOrWhenAskedFor)
{
	write("bad.script", BAD_SCRIPT);
	// The rows fix an order of precedence. An explicit always or never decides alone, so
	// --color=always colours even with NO_COLOR=1. Without an option, a NO_COLOR that is not empty
	// turns colour off on a terminal, and otherwise the terminal decides.
	const colour_case_t cases[] = {
		{{}, {}, false, PLAIN_ERROR},
		{{}, {}, true, COLOURED_ERROR},
		{{}, {"NO_COLOR=1"}, true, PLAIN_ERROR},
		{{}, {"NO_COLOR="}, true, COLOURED_ERROR},  // set but empty: no request
		{{"--color=auto"}, {}, true, COLOURED_ERROR},
		{{"--color=auto"}, {}, false, PLAIN_ERROR},
		{{"--color=never"}, {}, true, PLAIN_ERROR},
		{{"--color", "never"}, {}, true, PLAIN_ERROR},
		{{"--color=always"}, {}, false, COLOURED_ERROR},
		{{"--color=always"}, {"NO_COLOR=1"}, false, COLOURED_ERROR},
		{{"--color=never", "--color=always"}, {}, false, COLOURED_ERROR},  // the last wins
	};
	for (const colour_case_t& row : cases) {
		// The label collects the terminal state, options and environment, since a failed check
		// inside the loop would not otherwise tell which row it came from.
		std::string shown = std::string(row.terminal ? "terminal" : "file");
		std::vector<std::string> args = row.options;
		for (const std::string& arg : row.options)
			shown += " " + arg;
		for (const std::string& entry : row.env)
			shown += " " + entry;
		args.insert(args.end(), {"-o", "bad.rsrc", "bad.script"});
		run_as_t how;
		how.terminal = row.terminal;
		command_result_t result = run(args, row.env, how);
		EXPECT_EQ(result.status, 1) << shown;
		EXPECT_EQ(result.out, "") << shown;
		EXPECT_EQ(result.err, row.err) << shown;
	}
}

// The quoted line is the one named, also in an included file; a control
// character in it cannot act on the terminal.
TEST_F(CommandTest, TheQuotedLineIsTheNamedLineOfTheNamedFile)
{
	ASSERT_EQ(mkdir(dir.file("inc").c_str(), 0755), 0);
	// The escape byte sits in a trailing comment, so it has no part in the error and reaches the
	// output only through the quoted line.
	write("inc/defs.h", "enum { A = 1 };\n\tresource(A) $\"0a0\"; // \033[31mred\n");
	write("main.script", "resource(1) 1;\n#include \"defs.h\"\n");
	command_result_t result = run({"-I", "inc", "-o", "m.rsrc", "main.script"});
	EXPECT_EQ(result.status, 1);
	// Column 18 is the third digit: the tab is byte 1, "resource(A)" ends at 12, and the digits
	// start at 16 after the space, the dollar sign and the quote. The caret line is therefore the
	// tab and 16 spaces.
	EXPECT_EQ(result.err, "inc/defs.h:2:18: error: number of characters must be even\n"
		"\tresource(A) $\"0a0\"; // ?[31mred\n"
		"\t                ^\n");
}

// A file in a folder where only the owner may go: what the unprivileged
// user meets.
class UnreadableTest : public CommandTest {
protected:
	void SetUp() override
	{
		// The unprivileged user must reach the folder to be refused inside it.
		ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
	}

	// The mode is cleared after writing, because an ordinary user could not open the file for
	// writing afterwards. A failed ASSERT returns only from this helper, and the calling test goes
	// on.
	void write_unreadable(const std::string& name, const std::string& text)
	{
		write(name, text);
		ASSERT_EQ(chmod(dir.file(name).c_str(), 0), 0);
	}

	// Root is not held back by permission bits, so without this switch the refusals would not
	// happen when the tests run as root.
	command_result_t run_unprivileged(const std::vector<std::string>& args)
	{
		run_as_t how;
		how.unprivileged = true;
		return run(args, {}, how);
	}
};

TEST_F(UnreadableTest, ScriptsAndResourceFilesGetTheSystemsReason)
{
	write_unreadable("secret.script", HELLO_SCRIPT);
	command_result_t compile = run_unprivileged({"--check", "secret.script"});
	EXPECT_EQ(compile.status, 1);
	EXPECT_EQ(compile.err, "quor: secret.script: Permission denied\n");

	// The resource file has to be built before its mode is cleared.
	make_hello();
	ASSERT_EQ(chmod(dir.file("hello.rsrc").c_str(), 0), 0);
	command_result_t decompile = run_unprivileged({"-d", "hello.rsrc"});
	EXPECT_EQ(decompile.status, 1);
	EXPECT_EQ(decompile.out, "");
	EXPECT_EQ(decompile.err, "quor: hello.rsrc: Permission denied\n");
}

TEST_F(UnreadableTest, IncludesAndImportsNameTheFileAndTheReason)
{
	ASSERT_EQ(mkdir(dir.file("inc").c_str(), 0755), 0);
	write_unreadable("inc/defs.h", "enum { A = 1 };\n");
	write_unreadable("inc/icon.bin", "\x01\x02");
	write("include.script", "resource(1) 1;\n#include \"defs.h\"\n");
	write("import.script", "resource(1) import \"icon.bin\";\n");
	command_result_t include = run_unprivileged({"-I", "inc", "--check", "include.script"});
	EXPECT_EQ(include.status, 1);
	// The include error points at column 11, the first letter of the name, while the import error
	// below points at column 20, the opening quote. The notes list "." before the folder given
	// with -I.
	EXPECT_EQ(include.err, "include.script:2:11: error: cannot open include defs.h:"
		" inc/defs.h: Permission denied\n#include \"defs.h\"\n          ^\n"
		"include.script:2:11: note: folders searched: \".\", \"inc\"\n");
	command_result_t import = run_unprivileged({"-I", "inc", "--check", "import.script"});
	EXPECT_EQ(import.status, 1);
	EXPECT_EQ(import.err, "import.script:1:20: error: cannot import icon.bin:"
		" inc/icon.bin: Permission denied\nresource(1) import \"icon.bin\";\n"
		"                   ^\n"
		"import.script:1:20: note: folders searched: \".\", \"inc\"\n");
}

TEST_F(CommandTest, FoldersGivenAsFilesAreSaidToBeFolders)
{
	// The order matters: "inc" must exist before the folders inside it can be made.
	for (const char* folder : {"folder.script", "inc", "inc/defs.h", "inc/icon.bin"})
		ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0);
	write("include.script", "#include \"defs.h\"\n");
	write("import.script", "resource(1) import \"icon.bin\";\n");
	command_result_t script = run({"--check", "folder.script"});
	EXPECT_EQ(script.status, 1);
	// A script that is a folder gets the compiler form at 1:1 with no quoted line, as there is no
	// text to quote. The same folder given to -d gets the "quor:" form.
	EXPECT_EQ(script.err, "folder.script:1:1: error: cannot read folder.script: Is a directory\n");
	command_result_t resources = run({"-d", "folder.script"});
	EXPECT_EQ(resources.status, 1);
	EXPECT_EQ(resources.err, "quor: folder.script: Is a directory\n");
	command_result_t include = run({"-I", "inc", "--check", "include.script"});
	EXPECT_EQ(include.status, 1);
	EXPECT_EQ(include.err, "include.script:1:11: error: cannot open include defs.h: inc/defs.h: Is a directory\n"
		"#include \"defs.h\"\n"
		"          ^\n"
		"include.script:1:11: note: folders searched: \".\", \"inc\"\n");
	command_result_t import = run({"-I", "inc", "--check", "import.script"});
	EXPECT_EQ(import.status, 1);
	EXPECT_EQ(import.err, "import.script:1:20: error: cannot import icon.bin: inc/icon.bin:"
		" Is a directory\nresource(1) import \"icon.bin\";\n                   ^\n"
		"import.script:1:20: note: folders searched: \".\", \"inc\"\n");
}

TEST_F(CommandTest, CheckReportsErrorsAndWritesNothing)
{
	// A separate TMPDIR makes temporary files left behind visible, apart from those in the working
	// folder.
	TempDir tmp;
	const std::vector<std::string> env = {"TMPDIR=" + tmp.path()};
	write("hello.script", HELLO_SCRIPT);
	write("bad.script", BAD_SCRIPT);
	write("hello.rsrc", "an older output, kept");
	// The list is taken after the last input is written, so a later difference can come only from
	// the runs.
	std::vector<std::string> before = folder_entries(dir.path());

	command_result_t good = run({"--check", "hello.script"}, env);
	EXPECT_EQ(good.status, 0);
	EXPECT_EQ(good.out + good.err, "");
	command_result_t merged = run({"--check", "-m", "-s", "hello.script", "hello.script"}, env);
	EXPECT_EQ(merged.status, 0) << merged.err;
	// Without -m the second copy of each resource is a duplicate.
	command_result_t twice = run({"--check", "hello.script", "hello.script"}, env);
	EXPECT_EQ(twice.status, 1);
	// The second copy's statement is where the first one is, in the same
	// file: the note does not quote the line again.
	EXPECT_EQ(twice.err, "hello.script:1:1: error: duplicate resource of type 'CSTR' and id 1\n"
		"resource(1, \"greeting\") \"Hello\";\n"
		"^\n"
		"hello.script:1:1: note: the first resource of type 'CSTR' and id 1 is here\n");
	// The sound script before the bad one adds no output of its own, and one bad input is enough
	// to fail the run.
	command_result_t bad = run({"--check", "hello.script", "bad.script"}, env);
	EXPECT_EQ(bad.status, 1);
	EXPECT_EQ(bad.out, "");
	EXPECT_EQ(bad.err, PLAIN_ERROR);

	EXPECT_EQ(folder_entries(dir.path()), before);
	// An unchanged list of names does not prove unchanged contents, so the old output is read back
	// too. It also has to outlive the failed runs, where a real compile that fails removes its
	// output.
	EXPECT_EQ(read("hello.rsrc"), "an older output, kept");
	EXPECT_TRUE(folder_entries(tmp.path()).empty());
}

}  // namespace
}  // namespace quor_test
