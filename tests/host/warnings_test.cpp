// Notes beside errors whose cause lies elsewhere, the library's warnings
// in the compiler form, -w, and -Werror, which fails the run and keeps no
// output.
#include "host/command_fixture.h"

namespace quor_test {
namespace {

struct note_case_t {
	const char* script;
	const char* err;
};

TEST_F(CommandTest, NotesPointAtWhatWasLeftOpen)
{
	const note_case_t cases[] = {
		{"resource(1) 1;\n  /* open\nresource(2) 2;\n",
			"s.script:4:1: error: forgot to close /*..*/ comment\n"
			"s.script:2:3: note: the comment starts here\n"
			"  /* open\n"
			"  ^\n"},
		{"resource(1) $\"00\n  ff\";\n",
			"s.script:2:1: error: raw data not terminated\n"
			"  ff\";\n"
			"^\n"
			"s.script:1:13: note: the raw data starts here\n"
			"resource(1) $\"00\n"
			"            ^\n"},
		// The include's folders are named at the place already quoted.
		{"\t#include \"none.h\"\n",
			"s.script:1:12: error: cannot open include none.h\n"
			"\t#include \"none.h\"\n"
			"\t          ^\n"
			"s.script:1:12: note: folders searched: \".\", \"inc\"\n"},
	};
	for (const note_case_t& row : cases) {
		write("s.script", row.script);
		command_result_t result = run({"-I", ".", "-I", "inc", "--check", "s.script"});
		EXPECT_EQ(result.status, 1) << row.script;
		EXPECT_EQ(result.err, row.err) << row.script;
	}
}

TEST_F(CommandTest, NotesAreColouredLikeTheirKind)
{
	write("s.script", "/* open\n");
	command_result_t result = run({"--color=always", "--check", "s.script"});
	EXPECT_EQ(result.err,
		"\033[1ms.script:2:1:\033[0m \033[1;31merror:\033[0m forgot to close /*..*/ comment\n"
		"\033[1ms.script:1:1:\033[0m \033[1;36mnote:\033[0m the comment starts here\n"
		"/* open\n"
		"\033[1;32m^\033[0m\n");
}

// Two warnings: a cast that cuts its constant, a string cut to its field.
constexpr const char* LOSSY_SCRIPT =
	"resource(1) (uint8)300;\n"
	"type #'ABCD' t { string s[2] };\n"
	"resource(2) t { \"hello\" };\n";
constexpr const char* LOSSY_WARNINGS =
	"lossy.script:1:20: warning: 300 does not fit in uint8 and becomes 44\n"
	"resource(1) (uint8)300;\n"
	"                   ^\n"
	"lossy.script:3:25: warning: string cut to 2 bytes\n"
	"resource(2) t { \"hello\" };\n"
	"                        ^\n";
constexpr const char* LOSSY_LISTING = "'UBYT' 1 1 \"\"\n'ABCD' 2 2 \"\"\n";
constexpr const char* WERROR_SAYS = "quor: -Werror: the warnings are errors, so no output is kept\n";

TEST_F(CommandTest, WarningsAreShownAndChangeNothing)
{
	write("lossy.script", LOSSY_SCRIPT);
	command_result_t shown = run({"-o", "shown.rsrc", "lossy.script"});
	EXPECT_EQ(shown.status, 0);
	EXPECT_EQ(shown.out, "");
	EXPECT_EQ(shown.err, LOSSY_WARNINGS);
	command_result_t quiet = run({"-w", "-o", "quiet.rsrc", "lossy.script"});
	EXPECT_EQ(quiet.status, 0);
	EXPECT_EQ(quiet.err, "");
	EXPECT_EQ(list("shown.rsrc"), LOSSY_LISTING);
	EXPECT_EQ(read("shown.rsrc"), read("quiet.rsrc"));

	command_result_t coloured = run({"--color=always", "-o", "c.rsrc", "lossy.script"});
	EXPECT_EQ(coloured.err.substr(0, coloured.err.find('\n')),
		"\033[1mlossy.script:1:20:\033[0m \033[1;35mwarning:\033[0m 300 does not fit in uint8"
		" and becomes 44");

	command_result_t checked = run({"--check", "lossy.script"});
	EXPECT_EQ(checked.status, 0);
	EXPECT_EQ(checked.err, LOSSY_WARNINGS);
}

TEST_F(CommandTest, WerrorFailsTheRunAndKeepsNoOutput)
{
	write("lossy.script", LOSSY_SCRIPT);
	write("clean.script", "resource(9) 9;\n");
	// The run replaces an older output; the failure removes it, as any
	// failed compile does.
	write("out.rsrc", "older");
	command_result_t result = run({"-Werror", "-o", "out.rsrc", "--depfile", "out.d",
		"lossy.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, std::string(LOSSY_WARNINGS) + WERROR_SAYS);
	EXPECT_FALSE(exists("out.rsrc"));
	EXPECT_FALSE(exists("out.d"));

	// Merging would change the file in place: it is left as it was.
	ASSERT_EQ(run({"-o", "kept.rsrc", "clean.script"}).status, 0);
	std::string before = read("kept.rsrc");
	command_result_t merged = run({"-Werror", "-m", "-o", "kept.rsrc", "lossy.script"});
	EXPECT_EQ(merged.status, 1);
	EXPECT_EQ(merged.err, std::string(LOSSY_WARNINGS) + WERROR_SAYS);  // each warning once
	EXPECT_EQ(read("kept.rsrc"), before);

	command_result_t checked = run({"-Werror", "--check", "lossy.script"});
	EXPECT_EQ(checked.status, 1);
	EXPECT_EQ(checked.err, std::string(LOSSY_WARNINGS) + WERROR_SAYS);

	// -w leaves nothing to fail on; without warnings -Werror changes nothing.
	EXPECT_EQ(run({"-w", "-Werror", "-o", "w.rsrc", "lossy.script"}).status, 0);
	EXPECT_EQ(list("w.rsrc"), LOSSY_LISTING);
	command_result_t clean = run({"-Werror", "-m", "-o", "kept.rsrc", "clean.script"});
	EXPECT_EQ(clean.status, 0);
	EXPECT_EQ(clean.err, "");
	EXPECT_EQ(list("kept.rsrc"), "'LONG' 9 4 \"\"\n");
}

// Two files that each hold resource 1 decompile into a script that
// cannot compile.
TEST_F(CommandTest, DecompileWarnsOfATypeAndIdGivenTwice)
{
	write("one.script", "resource(1) 7;\n");
	ASSERT_EQ(run({"-o", "a.rsrc", "one.script"}).status, 0);
	ASSERT_EQ(run({"-o", "b.rsrc", "one.script"}).status, 0);
	const std::string warning =
		"b.rsrc: warning: a second resource of type 'LONG' and id 1: the script does not compile\n";
	command_result_t shown = run({"-d", "a.rsrc", "b.rsrc"});
	EXPECT_EQ(shown.status, 0);
	EXPECT_EQ(shown.out, "\nresource(1) 7;\n\nresource(1) 7;\n");
	EXPECT_EQ(shown.err, warning);
	command_result_t quiet = run({"-d", "-w", "a.rsrc", "b.rsrc"});
	EXPECT_EQ(quiet.err, "");
	EXPECT_EQ(quiet.out, shown.out);

	command_result_t to_stdout = run({"-d", "-Werror", "a.rsrc", "b.rsrc"});
	EXPECT_EQ(to_stdout.status, 1);
	EXPECT_EQ(to_stdout.out, "");
	EXPECT_EQ(to_stdout.err, warning + WERROR_SAYS);
	command_result_t to_file = run({"-d", "-s", "-Werror", "-o", "x.script", "a.rsrc", "b.rsrc"});
	EXPECT_EQ(to_file.status, 1);
	EXPECT_EQ(to_file.err, warning + WERROR_SAYS);
	EXPECT_FALSE(exists("x.script"));
	EXPECT_FALSE(exists("x.script.h"));
	// A script the user already has stays as it was, as after any failed
	// decompile; without warnings -Werror writes it as usual.
	write("kept.script", "hand written\n");
	write("kept.script.h", "enum {};\n");
	command_result_t kept = run({"-d", "-s", "-Werror", "-o", "kept.script", "a.rsrc", "b.rsrc"});
	EXPECT_EQ(kept.status, 1);
	EXPECT_EQ(kept.err, warning + WERROR_SAYS);  // each warning once
	EXPECT_EQ(read("kept.script"), "hand written\n");
	EXPECT_EQ(read("kept.script.h"), "enum {};\n");
	EXPECT_EQ(run({"-d", "-Werror", "-o", "kept.script", "a.rsrc"}).status, 0);
	EXPECT_EQ(read("kept.script"), "\nresource(1) 7;\n");
}

}  // namespace
}  // namespace quor_test
