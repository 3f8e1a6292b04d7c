// Options in their short, long and attached forms, and the output names
// used when -o is left out.
#include <sys/stat.h>

#include "host/command_fixture.h"
#include "options.h"

namespace quor_test {
namespace {

// Checks the command line at two levels: the function that derives an output name is called
// directly on a table of paths, while the fixture tests write scripts, run the command and judge
// it by exit status, message text and the listing of the resource file produced. A listing row
// gives type, id, size in bytes and name, so tests give competing inputs different ids and read
// from the id which one was used. Status 1 stands for a failed compile or a bad definition, 2 for
// options that cannot be combined.
struct default_case_t {
	const char* input;
	const char* expected;
};

TEST(DefaultOutput, ReplacesTheExtensionInTheCurrentFolder)
{
	const default_case_t cases[] = {
		{"app.script", "app.rsrc"},
		{"app.rsrc", "app.rsrc"},
		{"src/ui/app.script", "app.rsrc"},
		{"noext", "noext.rsrc"},
		{"a.b.c", "a.b.rsrc"},
		{".hidden", ".hidden.rsrc"},
		{"dir.d/file", "file.rsrc"},
		{"trailing/", "trailing.rsrc"},
		{"/", ""},
		{"..", ""},
	};
	for (const default_case_t& row : cases)
		EXPECT_EQ(quor::default_output(row.input), row.expected) << row.input;
}

TEST_F(CommandTest, WithoutOutputTheNamesComeFromTheFirstInput)
{
	ASSERT_EQ(mkdir(dir.file("src").c_str(), 0755), 0);
	write("src/app.script", HELLO_SCRIPT);
	write("src/other.script", "resource(5) 5;\n");
	ASSERT_EQ(run({"src/app.script", "src/other.script"}).status, 0);
	// Both scripts go into one file named after the first; the second adds the last row, id 5 with
	// 4 bytes and no name.
	EXPECT_EQ(list("app.rsrc"), std::string(HELLO_LISTING) + "'LONG' 5 4 \"\"\n");
	EXPECT_FALSE(exists("src/app.rsrc"));
}

// A script beside the resource file may be the one it was built from.
TEST_F(CommandTest, DecompileWithoutOutputWritesStandardOutputAndNoFile)
{
	make_hello();
	write("hello.script", "// hand-written\n");
	command_result_t result = run({"-d", "hello.rsrc"});
	EXPECT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.out, HELLO_DECOMPILED);
	EXPECT_EQ(result.err, "");
	EXPECT_EQ(read("hello.script"), "// hand-written\n");
	EXPECT_FALSE(exists("hello.h"));

	// With no -o there is no script name to derive the header's name from, so the run is refused
	// before any script text reaches standard output.
	command_result_t header = run({"-d", "-s", "hello.rsrc"});
	EXPECT_EQ(header.status, 2);
	EXPECT_EQ(header.out, "");
	EXPECT_EQ(header.err, "quor: -s writes a header beside the script, which needs -o FILE\n"
		"Try 'quor --help' for more information.\n");
	EXPECT_EQ(read("hello.script"), "// hand-written\n");
}

TEST_F(CommandTest, ShortAndLongFormsDoTheSame)
{
	ASSERT_EQ(mkdir(dir.file("inc").c_str(), 0755), 0);
	write("inc/defs.h", "resource(3, \"from include\") 3;\n");
	write("main.script", "#include \"defs.h\"\n");
	// The last two forms also show that options may follow the input, that a missing include
	// folder is passed over, and that -- ends the options.
	const std::vector<std::vector<std::string>> forms = {
		{"-I", "inc", "-o", "out.rsrc", "main.script"},
		{"-Iinc", "-oout.rsrc", "main.script"},
		{"--include", "inc", "--output", "out.rsrc", "main.script"},
		{"--include=inc", "--output=out.rsrc", "main.script"},
		{"main.script", "-I", "inc", "-o", "out.rsrc"},
		{"-I", "missing", "-I", "inc", "-o", "out.rsrc", "--", "main.script"},
	};
	for (const std::vector<std::string>& args : forms) {
		// Without this, a form that wrote nothing could pass the listing check on the file left by
		// the form before it.
		unlink(dir.file("out.rsrc").c_str());
		command_result_t result = run(args);
		EXPECT_EQ(result.status, 0) << args[0] << " " << args[1] << ": " << result.err;
		EXPECT_EQ(list("out.rsrc"), "'LONG' 3 4 \"from include\"\n") << args[0];
	}
}

TEST_F(CommandTest, IncludeDirectoriesAreSearchedInOrderAfterTheScriptsFolder)
{
	ASSERT_EQ(mkdir(dir.file("first").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("second").c_str(), 0755), 0);
	write("first/defs.h", "resource(1) 1;\n");
	write("second/defs.h", "resource(2) 2;\n");
	write("defs.h", "resource(3) 3;\n");
	write("main.script", "#include \"defs.h\"\n");
	// The script's own folder wins over both -I folders, hence id 3; once it is excluded below,
	// swapping the -I order changes the id from 2 to 1.
	ASSERT_EQ(run({"-I", "second", "-I", "first", "-o", "d.rsrc", "main.script"}).status, 0);
	EXPECT_EQ(list("d.rsrc"), "'LONG' 3 4 \"\"\n");
	ASSERT_EQ(run({"--no-local-includes", "-I", "second", "-I", "first", "-o", "a.rsrc",
		"main.script"}).status, 0);
	EXPECT_EQ(list("a.rsrc"), "'LONG' 2 4 \"\"\n");
	ASSERT_EQ(run({"--no-local-includes", "-I", "first", "-I", "second", "-o", "b.rsrc",
		"main.script"}).status, 0);
	EXPECT_EQ(list("b.rsrc"), "'LONG' 1 4 \"\"\n");
	// Without the script's folder, the current folder is searched only when named.
	command_result_t none = run({"--no-local-includes", "-o", "c.rsrc", "main.script"});
	EXPECT_EQ(none.status, 1);
	EXPECT_EQ(none.err, "main.script:1:11: error: cannot open include defs.h\n"
		"#include \"defs.h\"\n          ^\n"
		"main.script:1:11: note: no include folders to search\n");
}

// A header's own includes and imports are looked for beside it first;
// the note names the folders in the order searched.
TEST_F(CommandTest, IncludesAreFoundBesideTheFileThatNamesThem)
{
	ASSERT_EQ(mkdir(dir.file("src").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("src/ui").c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("inc").c_str(), 0755), 0);
	write("src/app.script", "#include \"ui/menus.h\"\n");
	write("src/ui/menus.h", "#include \"ids.h\"\nresource(ID) import \"icon.bin\";\n");
	write("src/ui/ids.h", "enum { ID = 7 };\n");
	write("inc/ids.h", "enum { ID = 8 };\n");
	write("src/ui/icon.bin", "ncif");
	// The header's folder is tried before inc, so ID is 7 and not 8; the 4 bytes of icon.bin are
	// found there too.
	ASSERT_EQ(run({"-I", "inc", "-o", "app.rsrc", "src/app.script"}).status, 0);
	EXPECT_EQ(list("app.rsrc"), "'RAWT' 7 4 \"\"\n");
	write("src/ui/menus.h", "#include \"none.h\"\n");
	// src/ui is both the header's own folder and an -I folder, yet the note names it once, at its
	// first place in the search.
	command_result_t missing = run({"-I", "inc", "-I", "src/ui", "-o", "app.rsrc", "src/app.script"});
	EXPECT_EQ(missing.status, 1);
	EXPECT_NE(missing.err.find("src/ui/menus.h:1:11: note: folders searched: \"src/ui\", \"inc\"\n"),
		std::string::npos) << missing.err;
}

TEST_F(CommandTest, DecompileAndListInLongForms)
{
	make_hello();
	command_result_t listing = run({"--list", "hello.rsrc"});
	EXPECT_EQ(listing.out, HELLO_LISTING);
	ASSERT_EQ(run({"--decompile", "--save-names", "--output", "n.script", "hello.rsrc"}).status, 0);
	EXPECT_TRUE(exists("n.script.h"));
	// Short flags can be joined, and -o takes the rest of its argument as the file name.
	ASSERT_EQ(run({"-ds", "-on2.script", "hello.rsrc"}).status, 0);
	EXPECT_TRUE(exists("n2.script.h"));
	std::string first = read("n.script");
	std::string second = read("n2.script");
	// Searching backwards from position 0 can only match at the start, so this is a prefix test.
	EXPECT_EQ(second.rfind("\n#include \"n2.script.h\"\n", 0), 0u);
	// The two scripts name different headers in their include line; comparing from the end of that
	// name onwards leaves out the one expected difference.
	EXPECT_EQ(second.substr(second.find(".h\"\n")), first.substr(first.find(".h\"\n")));
}

}  // namespace
}  // namespace quor_test

namespace quor_test {
namespace {

// -D and -U in the order given, the preprocessor on unless turned off.
TEST_F(CommandTest, MacrosComeFromMinusDAndMinusUInOrder)
{
	write("app.script",
		"#ifdef PLATFORM_X\nresource(1) LEVEL;\n#else\nresource(2) 0;\n#endif\n");
	struct macro_case_t {
		std::vector<std::string> options;
		const char* listing;
	};
	// The id shows which branch was compiled. In the fourth case the macro is defined, removed and
	// defined again, so the last option decides; -DLEVEL without a value must still expand to
	// something that compiles as a 4-byte number.
	const macro_case_t cases[] = {
		{{"-D", "PLATFORM_X", "-DLEVEL=3"}, "'LONG' 1 4 \"\"\n"},
		{{"--define=PLATFORM_X", "-D", "LEVEL=(1+2)"}, "'LONG' 1 4 \"\"\n"},
		{{"-DPLATFORM_X", "-UPLATFORM_X"}, "'LONG' 2 4 \"\"\n"},
		{{"-DPLATFORM_X=1", "-U", "PLATFORM_X", "-DPLATFORM_X", "-DLEVEL"}, "'LONG' 1 4 \"\"\n"},
		{{}, "'LONG' 2 4 \"\"\n"},
	};
	for (const macro_case_t& c : cases) {
		std::vector<std::string> args = c.options;
		args.insert(args.end(), {"-o", "app.rsrc", "app.script"});
		command_result_t result = run(args);
		EXPECT_EQ(result.status, 0) << result.err;
		EXPECT_EQ(list("app.rsrc"), c.listing) << args[0];
	}
}

TEST_F(CommandTest, PreprocessorCanBeTurnedOffAndBadDefinitionsAreRefused)
{
	write("app.script", "#define ID 4\nresource(ID) 1;\n");
	command_result_t off = run({"--no-preprocess", "-o", "app.rsrc", "app.script"});
	EXPECT_EQ(off.status, 1);
	// Thirteen characters cover the file name and line number only, leaving the wording of the
	// message free.
	EXPECT_EQ(off.err.substr(0, 13), "app.script:1:");
	command_result_t bad = run({"-D", "9LIVES", "-o", "app.rsrc", "app.script"});
	EXPECT_EQ(bad.status, 1);
	EXPECT_EQ(bad.err, "quor: -D 9LIVES: not a macro definition (NAME, NAME=VALUE or NAME(PARAMS)=VALUE)\n");
	EXPECT_FALSE(exists("app.rsrc"));
	command_result_t misplaced = run({"-d", "-DX", "app.rsrc"});
	EXPECT_EQ(misplaced.status, 2);
}

}  // namespace
}  // namespace quor_test
