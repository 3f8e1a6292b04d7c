// Choosing resources: --only and --skip for -l and -d, in every form a
// selector takes, and --delete, which removes them in place.
#include <sys/stat.h>
#include <unistd.h>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

// Resources of every kind a selector tells apart: negative ids, names
// with a blank, a colon and a comma, a code with a blank, a code that is
// a built-in type's name, a code given in hex, and built-in records.
const char PICKED_SCRIPT[] =
	"resource(-5, \"minus five\") \"m5\";\n"
	"resource(-1) \"m1\";\n"
	"resource(1, \"a b\") \"one\";\n"
	"resource(2, \"x:y\") \"two\";\n"
	"resource(4, \"a,b\") \"four\";\n"
	"resource(7) #'PNG ' $\"89504E47\";\n"
	"resource(1) #'rect' 5;\n"
	"resource rect { 1, 2, 3, 4 };\n"
	"resource app_signature \"application/x-test\";\n"
	"resource(9) #0x00000001 5;\n"
	"resource(10) 42;\n";

// Each row is a line that -l prints: type, id, size in bytes and name. A string's size counts its
// closing zero, so "m5" takes 3 bytes and "application/x-test" 18 + 1 = 19. The tests name rows by
// the number at the right, so a new row belongs at the end.
const char* const PICKED_LINES[] = {
	"'CSTR' -5 3 \"minus five\"\n",  // 0
	"'CSTR' -1 3 \"\"\n",            // 1
	"'CSTR' 1 4 \"a b\"\n",          // 2
	"'CSTR' 2 4 \"x:y\"\n",          // 3
	"'CSTR' 4 5 \"a,b\"\n",          // 4
	"'PNG ' 7 4 \"\"\n",             // 5
	"'rect' 1 4 \"\"\n",             // 6
	"'RECT' 1 16 \"\"\n",            // 7
	"'MIMS' 1 19 \"BEOS:APP_SIG\"\n",  // 8
	"0x00000001 9 4 \"\"\n",         // 9
	"'LONG' 10 4 \"\"\n",            // 10
};

// Joins the rows in the order given. The result is compared with the whole listing, so the numbers
// must follow the order of the resources in the file. Nothing checks them: each must be from 0 to
// 10.
std::string lines(std::initializer_list<int> which)
{
	std::string text;
	for (int i : which)
		text += PICKED_LINES[i];
	return text;
}

class SelectionTest : public CommandTest {
protected:
	// Googletest runs this before each test, and a failed ASSERT here keeps the test's body from
	// running.
	void SetUp() override
	{
		write("picked.script", PICKED_SCRIPT);
		command_result_t made = run({"-o", "picked.rsrc", "picked.script"});
		ASSERT_EQ(made.status, 0) << made.err;
		// The full listing is checked first, so a wrong row later on comes from the selection and
		// not from the file.
		ASSERT_EQ(list("picked.rsrc"), lines({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
	}
};

// For -l, listing holds what the command prints. The extraction test puts the "TYPE ID" lines of
// extracted() there instead.
struct pick_case_t {
	std::vector<std::string> options;
	std::string listing;
};

// A type may be a bare or quoted code, a built-in name or hex. A code of four characters wins over
// a built-in name: rect picks the resource of code 'rect' (row 6), and the built-in rect is
// reached as 'RECT' (row 7). The hex form ignores case: 0X504e4720 is P, N, G and a blank, so it
// picks row 5.
TEST_F(SelectionTest, SelectorsOfEveryFormChooseWhatIsListed)
{
	// After the first colon comes an id, a range or a name, so CSTR:x:y means the name "x:y". Both
	// ends of a range count and either may be negative: CSTR:-5--1 runs from -5 to -1, and
	// CSTR:-1-2 takes ids -1, 1 and 2. A comma may belong to a name (CSTR:a,b) or part two
	// selectors (CSTR:1,CSTR:2). Repeated options add up, and --skip takes away from what --only
	// chose, whichever comes first.
	const pick_case_t cases[] = {
		{{"--only", "CSTR"}, lines({0, 1, 2, 3, 4})},
		{{"--only", "CSTR:-5"}, lines({0})},
		{{"--only", "CSTR:+2"}, lines({3})},
		{{"--only", "CSTR:-5--1"}, lines({0, 1})},
		{{"--only", "CSTR:-1-2"}, lines({1, 2, 3})},
		{{"--only", "CSTR:a b"}, lines({2})},
		{{"--only", "CSTR:x:y"}, lines({3})},
		{{"--only", "CSTR:minus five"}, lines({0})},
		{{"--only", "CSTR:a,b"}, lines({4})},
		{{"--only", "CSTR:1,CSTR:2"}, lines({2, 3})},
		{{"--only", "CSTR:2", "--only", "LONG"}, lines({3, 10})},
		{{"--only", "'PNG '"}, lines({5})},
		{{"--only", "PNG :7"}, lines({5})},
		{{"--only", "rect"}, lines({6})},
		{{"--only", "'RECT'"}, lines({7})},
		{{"--only", "int32"}, lines({10})},
		{{"--only", "app_signature"}, lines({8})},
		{{"--only", "app_signature:BEOS:APP_SIG"}, lines({8})},
		{{"--only", "0x00000001"}, lines({9})},
		{{"--only", "0X504e4720:7"}, lines({5})},
		{{"--skip", "CSTR"}, lines({5, 6, 7, 8, 9, 10})},
		{{"--skip", "CSTR", "--skip", "rect,RECT,LONG"}, lines({5, 8, 9})},
		{{"--only", "CSTR", "--skip", "CSTR:1-2"}, lines({0, 1, 4})},
		{{"--skip", "CSTR:1-2", "--only", "CSTR"}, lines({0, 1, 4})},
		{{"--only=CSTR:-1"}, lines({1})},
	};
	for (const pick_case_t& row : cases) {
		std::vector<std::string> args = {"-l"};
		args.insert(args.end(), row.options.begin(), row.options.end());
		args.push_back("picked.rsrc");
		command_result_t result = run(args);
		// Printed with each failure, since all rows share the same checks and the line number
		// alone would not tell which one failed.
		std::string shown = ::testing::PrintToString(row.options);
		EXPECT_EQ(result.status, 0) << shown << result.err;
		EXPECT_EQ(result.out, row.listing) << shown;
		// A selector without a match would warn here, so an empty error output also shows that
		// each one found something.
		EXPECT_EQ(result.err, "") << shown;
	}
}

// The message is only the middle of the error output; the test adds "quor: " before it and the
// hint about --help after it.
struct malformed_case_t {
	std::vector<std::string> args;
	const char* message;
};

TEST_F(SelectionTest, MalformedSelectorsAreUsageErrorsThatSayWhy)
{
	// The two ids out of range lie just past the ends of 32 bits, 2147483647 and -2147483648. An
	// unknown type in a list is reported by itself (--only bogus), an empty selector with the
	// whole list. The later rows hold sound selectors beside options that do not go with them. The
	// last row names picked.rsrc itself, and the loop adds it again, which makes two files.
	const malformed_case_t cases[] = {
		{{"-l", "--only", "xy"}, "--only xy: 'xy' is no type: give four characters ('PNG ' with"
			" its blank), 0x and eight hex digits, or a built-in type's name"},
		{{"-l", "--skip", "ICONS"}, "--skip ICONS: 'ICONS' is no type: give four characters ('PNG '"
			" with its blank), 0x and eight hex digits, or a built-in type's name"},
		{{"-l", "--only", "0x1234"}, "--only 0x1234: '0x1234' is no type: give four characters"
			" ('PNG ' with its blank), 0x and eight hex digits, or a built-in type's name"},
		{{"-d", "--only", "CSTR:"},
			"--only CSTR:: nothing after the colon (an id, FIRST-LAST or a name)"},
		{{"-l", "--only", ":5"}, "--only :5: no type before the colon"},
		{{"-l", "--only", "CSTR,,ICON"}, "--only CSTR,,ICON: an empty selector (a comma too many?)"},
		{{"-l", "--skip", ""}, "--skip : an empty selector (a comma too many?)"},
		{{"-l", "--only", "CSTR:5-1"},
			"--only CSTR:5-1: the range 5-1 is empty: its first id is above its last"},
		{{"-l", "--only", "CSTR:2147483648"}, "--only CSTR:2147483648: the id 2147483648 is out"
			" of range (ids are 32-bit signed numbers)"},
		{{"-l", "--only", "CSTR:-2147483649-0"}, "--only CSTR:-2147483649-0: the id -2147483649"
			" is out of range (ids are 32-bit signed numbers)"},
		{{"-l", "--only", "ICON,bogus"}, "--only bogus: 'bogus' is no type: give four characters"
			" ('PNG ' with its blank), 0x and eight hex digits, or a built-in type's name"},
		{{"--delete", "ICON:"}, "--delete ICON:: nothing after the colon (an id, FIRST-LAST or"
			" a name)"},
		{{"--only", "ICON"}, "--only applies only with -l, -d and -x"},
		{{"--skip", "ICON"}, "--skip applies only with -l, -d and -x"},
		{{"-d", "--json"}, "--json applies only with -l"},
		{{"--delete", "ICON", "--only", "CSTR"}, "--only cannot be used with --delete"},
		{{"--delete", "ICON", "-m"}, "-m cannot be used with --delete"},
		{{"--delete", "ICON", "-d"}, "-d and --delete cannot be used together"},
		{{"-l", "--delete", "ICON"}, "-l and --delete cannot be used together"},
		{{"--delete", "ICON", "picked.rsrc"}, "--delete changes one file at a time; name one"},
	};
	// Several rows ask for --delete on this very file, so its bytes are kept and compared once all
	// rows have run.
	std::string before = read("picked.rsrc");
	for (const malformed_case_t& row : cases) {
		std::vector<std::string> args = row.args;
		args.push_back("picked.rsrc");
		command_result_t result = run(args);
		std::string shown = ::testing::PrintToString(row.args);
		// Status 2 marks a usage error; a run that fails over its files or its warnings ends with
		// 1.
		EXPECT_EQ(result.status, 2) << shown;
		EXPECT_EQ(result.out, "") << shown;
		EXPECT_EQ(result.err, "quor: " + std::string(row.message)
			+ "\nTry 'quor --help' for more information.\n") << shown;
	}
	EXPECT_EQ(read("picked.rsrc"), before);
}

TEST_F(SelectionTest, ASelectorThatMatchesNothingInAnyFileIsAWarning)
{
	write("other.script", "resource(100) \"other\";\n");
	ASSERT_EQ(run({"-o", "other.rsrc", "other.script"}).status, 0);
	// CSTR:1 matches only in the first file and CSTR:100 only in the second, so neither may warn.
	// CSTR:200 and ICON match in neither file.
	command_result_t result = run({"-l", "--only", "CSTR:100,CSTR:200,CSTR:1",
		"--skip", "ICON", "picked.rsrc", "other.rsrc"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.out, "## picked.rsrc\n" + lines({2}) + "\n## other.rsrc\n'CSTR' 100 6 \"\"\n");
	EXPECT_EQ(result.err, "quor: warning: --only CSTR:200 matches no resource\n"
		"quor: warning: --skip ICON matches no resource\n");

	// For editors and build tools, the warnings are of the diagnostics.
	result = run({"-l", "--diagnostics-format=json", "--only", "ICON", "picked.rsrc"});
	EXPECT_EQ(result.status, 0);
	// rfind from position 0 can match only at the start, so this asks whether the output begins
	// with the text. The warning belongs to no place in a script, hence the empty file name and
	// the zeros.
	EXPECT_EQ(result.err.rfind("[\n  {\n    \"file\": \"\",\n    \"line\": 0,\n    \"column\": 0,\n"
		"    \"severity\": \"warning\",\n    \"message\": \"--only ICON matches no resource\",\n"
		"    \"notes\": []\n  }\n]\n", 0), 0u) << result.err;
}

TEST_F(SelectionTest, DecompileWritesOnlyTheChosenResources)
{
	// The range takes ids 1, 2 and 4, and the skipped name "a,b" is that of id 4, which leaves 1
	// and 2.
	command_result_t result = run({"-d", "--only", "CSTR:1-4", "--skip", "CSTR:a,b",
		"-o", "part.script", "picked.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.err, "");
	EXPECT_EQ(read("part.script"),
		"\nresource(1, \"a b\") \"one\";\n\nresource(2, \"x:y\") \"two\";\n");
	// Unmatched: a warning, which -Werror makes a failure before anything
	// is written, and -w silences.
	result = run({"-d", "--only", "ICON", "-o", "none.script", "picked.rsrc"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.err, "quor: warning: --only ICON matches no resource\n");
	EXPECT_EQ(read("none.script"), "");
	result = run({"-d", "-w", "--only", "ICON", "picked.rsrc"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.err, "");
	result = run({"-d", "-Werror", "--only", "ICON", "-o", "failed.script", "picked.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_FALSE(exists("failed.script"));
	// The same on standard output: the run fails before it prints anything.
	result = run({"-d", "-Werror", "--only", "ICON", "picked.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, "");
}

// The index of an extraction, as "TYPE ID" lines, read with Python's json.
std::string extracted(const std::string& index)
{
	// The shell sees both the program and the path in single quotes, so the path may not hold one
	// itself. The lines come in the order of the index.
	return run_shell("python3 -c 'import json, sys\n"
		"for o in json.load(open(sys.argv[1])): print(o[\"type\"], o[\"id\"])' '" + index + "'").out;
}

TEST_F(SelectionTest, ExtractWritesOnlyTheChosenResources)
{
	SKIP_WITHOUT_PICTURES();
	// 'PNG ' shows two blanks before its id: its own, and the one print puts between its
	// arguments.
	const pick_case_t cases[] = {
		{{"--only", "CSTR:-5--1,LONG"}, "CSTR -5\nCSTR -1\nLONG 10\n"},
		{{"--only", "CSTR", "--skip", "CSTR:x:y", "--skip", "CSTR:a,b"}, "CSTR -5\nCSTR -1\nCSTR 1\n"},
		{{"--skip", "CSTR,rect,RECT,0x00000001"}, "PNG  7\nMIMS 1\nLONG 10\n"},
	};
	int run_number = 0;
	for (const pick_case_t& row : cases) {
		// Each row gets a folder of its own (out1, out2, out3), so no index is read that an
		// earlier row wrote.
		std::string folder = "out" + std::to_string(++run_number);
		std::vector<std::string> args = {"-x", folder};
		args.insert(args.end(), row.options.begin(), row.options.end());
		args.push_back("picked.rsrc");
		command_result_t result = run(args);
		std::string shown = ::testing::PrintToString(row.options);
		EXPECT_EQ(result.status, 0) << shown << result.err;
		EXPECT_EQ(result.err, "") << shown;
		EXPECT_EQ(extracted(dir.file(folder + "/index.json")), row.listing) << shown;
	}
	command_result_t result = run({"-x", "none", "--only", "ICON", "picked.rsrc"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.err, "quor: warning: --only ICON matches no resource\n");
	EXPECT_EQ(extracted(dir.file("none/index.json")), "");
	result = run({"-x", "quiet", "-w", "--only", "ICON", "picked.rsrc"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.err, "");
}

// selectors is passed as one argument, commas and all; left is the listing expected afterwards.
struct delete_case_t {
	std::string selectors;
	std::string left;
};

TEST_F(SelectionTest, DeleteRemovesTheChosenResourcesInPlace)
{
	const delete_case_t cases[] = {
		{"CSTR", lines({5, 6, 7, 8, 9, 10})},
		{"CSTR:-5--1,rect", lines({2, 3, 4, 5, 7, 8, 9, 10})},
		{"CSTR:a,b", lines({0, 1, 2, 3, 5, 6, 7, 8, 9, 10})},
		{"app_signature,0x00000001", lines({0, 1, 2, 3, 4, 5, 6, 7, 10})},
	};
	std::string original = read("picked.rsrc");
	for (const delete_case_t& row : cases) {
		// The command edits the file in place, so each row starts again from the original bytes.
		write("edited.rsrc", original);
		command_result_t result = run({"--delete", row.selectors, "edited.rsrc"});
		EXPECT_EQ(result.status, 0) << row.selectors << result.err;
		EXPECT_EQ(result.err, "") << row.selectors;
		EXPECT_EQ(list("edited.rsrc"), row.left) << row.selectors;
	}
	// With --skip, and a second --delete.
	write("edited.rsrc", original);
	// Of the five strings --skip keeps ids 1 and 2, so three go; the second --delete adds the one
	// 'LONG', which makes the 4 that -v reports.
	command_result_t result = run({"--delete", "CSTR", "--skip", "CSTR:1-2", "--delete",
		"LONG", "-v", "edited.rsrc"});
	EXPECT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.err, "quor: removed 4 resources from edited.rsrc\n");
	EXPECT_EQ(list("edited.rsrc"), lines({2, 3, 5, 6, 7, 8, 9}));

	// Through a link: the file it names changes, the link stays.
	ASSERT_EQ(symlink("edited.rsrc", dir.file("link.rsrc").c_str()), 0);
	result = run({"--delete", "rect", "link.rsrc"});
	EXPECT_EQ(result.status, 0) << result.err;
	struct stat info;
	// lstat looks at the link itself, where stat would follow it to the file. Had the command put
	// a new file in the link's place, S_ISLNK would be false.
	ASSERT_EQ(lstat(dir.file("link.rsrc").c_str(), &info), 0);
	EXPECT_TRUE(S_ISLNK(info.st_mode));
	EXPECT_EQ(list("edited.rsrc"), lines({2, 3, 5, 7, 8, 9}));
}

TEST_F(SelectionTest, AFailedDeleteLeavesTheFileWhole)
{
	std::string original = read("picked.rsrc");
	// For --delete a choice that matches nothing is an error and not a warning, and the message
	// repeats the whole list.
	command_result_t result = run({"--delete", "CSTR:3,ICON", "picked.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: nothing in picked.rsrc matches CSTR:3,ICON\n");
	EXPECT_EQ(read("picked.rsrc"), original);
	result = run({"--delete", "ICON", "--diagnostics-format=json", "picked.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.err.find("\"severity\": \"error\",\n    \"message\": \"nothing in picked.rsrc"
		" matches ICON\""), std::string::npos) << result.err;

	// The new file cannot be written whole: the old one stays.
	run_as_t small;
	// The ten resources that would stay hold 66 bytes of data alone, so the new file must pass the
	// limit. SIGXFSZ would end the command by default; status 1 with a message shows that it
	// outlives the signal and reports the failed write.
	small.file_size_limit = 64;
	result = run({"--delete", "LONG", "picked.rsrc"}, {}, small);
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: picked.rsrc: File too large\n");
	EXPECT_EQ(read("picked.rsrc"), original);
	// No half-written file is left beside the old one. This has to come before the next write,
	// which adds a file to the folder.
	EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"picked.rsrc", "picked.script"}));

	write("script.script", "resource(1) 1;\n");
	result = run({"--delete", "LONG", "script.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: script.script: not a resource file\n");
	result = run({"--delete", "LONG", "missing.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.err, "quor: missing.rsrc: No such file or directory\n");
	EXPECT_FALSE(exists("missing.rsrc"));
}

}  // namespace
}  // namespace quor_test
