// Where a compile's text comes from: a script on standard input ("-"),
// and #include <file>, which searches the include folders only, with the
// preprocessor and without it.
#include <sys/stat.h>
#include <unistd.h>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

class InputsTest : public CommandTest {
protected:
	// The run gets a pointer to the text, not a copy, so the string must live until run returns; a
	// reference parameter does, even when the caller passes a literal.
	command_result_t run_with_input(const std::vector<std::string>& args, const std::string& text)
	{
		run_as_t how;
		how.standard_input = &text;
		return run(args, {}, how);
	}
};

struct stdin_case_t {
	const char* name;
	std::vector<std::string> args;
	std::string script;
	int status;
	std::string err;
	std::string listing;  // of out.rsrc, when the run succeeds
};

TEST_F(InputsTest, AScriptFromStandardInput)
{
	write("defs.h", "resource(1, \"beside\") \"here\";\n");
	write("a.script", "resource(9) 9;\n");
	::mkdir(dir.file("inc").c_str(), 0755);
	write("inc/other.h", "resource(2) 2;\n");
	// Sizes tell which text was compiled: "here" and its closing NUL make the 5 bytes of the
	// second row, a plain number 4. Columns count from 1, so nope, after the 12 characters of
	// "resource(2) ", is at 13. The cast's 300 is at 20, after 7 more for (uint8), and keeps 300 -
	// 256 = 44.
	const stdin_case_t cases[] = {
		{"alone", {"-o", "out.rsrc", "-"}, "resource(3) \"x\";\n", 0, "", "'CSTR' 3 2 \"\"\n"},
		{"includes beside it are looked for in the current folder", {"-o", "out.rsrc", "-"},
			"#include \"defs.h\"\n", 0, "", "'CSTR' 1 5 \"beside\"\n"},
		{"and then in the include folders", {"-I", "inc", "-o", "out.rsrc", "-"},
			"#include \"other.h\"\n", 0, "", "'LONG' 2 4 \"\"\n"},
		{"among other scripts, in order", {"-o", "out.rsrc", "a.script", "-"},
			"resource(3) 3;\n", 0, "", "'LONG' 9 4 \"\"\n'LONG' 3 4 \"\"\n"},
		{"an error names <stdin> and quotes its line", {"-o", "out.rsrc", "-"},
			"resource(1) 1;\nresource(2) nope;\n", 1,
			"<stdin>:2:13: error: unknown define nope\nresource(2) nope;\n            ^\n", ""},
		{"a warning too", {"--check", "-"}, "resource(1) (uint8)300;\n", 0,
			"<stdin>:1:20: warning: 300 does not fit in uint8 and becomes 44\n"
			"resource(1) (uint8)300;\n                   ^\n", ""},
		{"empty", {"-o", "out.rsrc", "-"}, "", 0, "", ""},
	};
	// The output of the row before is removed first; otherwise a failing row would find that old
	// file and seem to have written one.
	for (const stdin_case_t& row : cases) {
		::unlink(dir.file("out.rsrc").c_str());
		command_result_t result = run_with_input(row.args, row.script);
		EXPECT_EQ(result.status, row.status) << row.name << ": " << result.err;
		EXPECT_EQ(result.err, row.err) << row.name;
		// An empty listing on a successful row means that the output is not looked at, as for
		// --check and for the empty script.
		if (row.status == 0 && !row.listing.empty())
			EXPECT_EQ(list("out.rsrc"), row.listing) << row.name;
		if (row.status != 0)
			EXPECT_FALSE(exists("out.rsrc")) << row.name;
	}
	// The dash stands for a stream, so it must not turn up as a file name, neither as it is nor
	// with the output suffix added.
	EXPECT_FALSE(exists("-"));
	EXPECT_FALSE(exists("-.rsrc"));
}

TEST_F(InputsTest, StandardInputIsLeftOutOfTheDependencyFile)
{
	write("defs.h", "resource(1) 1;\n");
	command_result_t result = run_with_input({"-o", "out.rsrc", "--depfile", "out.d", "-"},
		"#include \"defs.h\"\n");
	ASSERT_EQ(result.status, 0) << result.err;
	// Only defs.h is a prerequisite, since standard input has no path that make could look up. The
	// rule for defs.h without prerequisites keeps make from stopping when that header is later
	// deleted.
	EXPECT_EQ(read("out.d"), "out.rsrc: \\\n  defs.h\n\ndefs.h:\n");
}

TEST_F(InputsTest, StandardInputMisusedIsAUsageError)
{
	const struct {
		std::vector<std::string> args;
		const char* message;
	} cases[] = {
		{{"-"}, "quor: cannot derive an output name from standard input; give -o FILE"},
		{{"-o", "x.rsrc", "-", "-"}, "quor: standard input can be read only once; give - once"},
		{{"-l", "-"}, "quor: a resource file cannot be read from standard input; name the file"
			" (./- for a file called -)"},
	};
	for (const auto& row : cases) {
		command_result_t result = run_with_input(row.args, "resource(1) 1;\n");
		// Status 2 sets a wrong command line apart from a script that does not compile, which ends
		// with 1 in the other tests here.
		EXPECT_EQ(result.status, 2);
		EXPECT_EQ(result.err, std::string(row.message)
			+ "\nTry 'quor --help' for more information.\n");
	}
}

struct angle_case_t {
	const char* name;
	std::vector<std::string> options;
	std::string script;
	std::string listing;  // "" when the compile must fail
	std::string err;
};

TEST_F(InputsTest, AngleBracketsSearchTheIncludeFoldersOnly)
{
	::mkdir(dir.file("inc").c_str(), 0755);
	::mkdir(dir.file("src").c_str(), 0755);
	write("inc/defs.h", "resource(1) \"from inc\";\n");
	write("src/defs.h", "resource(2) \"beside\";\n");
	write("src/only.h", "resource(3) \"beside only\";\n");
	// A missing include is reported at the name, not at the bracket: #include and a blank fill
	// columns 1 to 9, < is 10 and the name starts at 11. An unclosed name is reported where the
	// next line starts, hence 2:1.
	const angle_case_t cases[] = {
		{"<file> skips the script's folder", {"-I", "inc"}, "#include <defs.h>\n",
			"'CSTR' 1 9 \"\"\n", ""},
		{"\"file\" looks there first", {"-I", "inc"}, "#include \"defs.h\"\n",
			"'CSTR' 2 7 \"\"\n", ""},
		{"blanks inside the brackets", {"-I", "inc"}, "#include < defs.h>\n",
			"'CSTR' 1 9 \"\"\n", ""},
		{"in the middle of a line", {"-I", "inc"}, "resource(5) 5; #include <defs.h> resource(6) 6;\n",
			"'LONG' 5 4 \"\"\n'CSTR' 1 9 \"\"\n'LONG' 6 4 \"\"\n", ""},
		{"a file beside it only is not found", {"-I", "inc"}, "#include <only.h>\n", "",
			"src/a.script:1:11: error: cannot open include only.h\n#include <only.h>\n          ^\n"
			"src/a.script:1:11: note: folders searched: \"inc\"\n"},
		{"without include folders nothing is searched", {}, "#include <defs.h>\n", "",
			"src/a.script:1:11: error: cannot open include defs.h\n#include <defs.h>\n          ^\n"
			"src/a.script:1:11: note: no include folders to search\n"},
		{"a line ending before the '>'", {"-I", "inc"}, "#include <defs.h\nresource(1) 1;\n", "",
			"src/a.script:2:1: error: error in include statement\nresource(1) 1;\n^\n"},
	};
	// Each row runs with both settings and one set of expectations, so messages and columns must
	// not depend on whether the preprocessor ran. The empty string stands for the default and adds
	// no argument.
	for (const char* preprocess : {"", "--no-preprocess"}) {
		for (const angle_case_t& row : cases) {
			std::string shown = std::string(row.name) + " " + preprocess;
			write("src/a.script", row.script);
			std::vector<std::string> args = row.options;
			if (*preprocess != '\0')
				args.push_back(preprocess);
			args.insert(args.end(), {"-o", "out.rsrc", "src/a.script"});
			command_result_t result = run(args);
			// The table has no status of its own: a row without a listing is one that must fail.
			EXPECT_EQ(result.status, row.listing.empty() ? 1 : 0) << shown << result.err;
			EXPECT_EQ(result.err, row.err) << shown;
			if (!row.listing.empty())
				EXPECT_EQ(list("out.rsrc"), row.listing) << shown;
		}
	}
}

TEST_F(InputsTest, MacrosDoNotExpandInsideAngleBrackets)
{
	::mkdir(dir.file("inc").c_str(), 0755);
	write("inc/defs.h", "resource(1) 1;\n");
	// Were the macros expanded inside the brackets, the name would become other.x, which does not
	// exist, and the compile would fail.
	write("a.script", "#define defs other\n#define h x\n#include <defs.h>\n");
	command_result_t result = run({"-I", "inc", "-o", "out.rsrc", "a.script"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(list("out.rsrc"), "'LONG' 1 4 \"\"\n");
}

}  // namespace
}  // namespace quor_test
