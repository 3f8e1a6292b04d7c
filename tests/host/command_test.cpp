// The command's main jobs end to end: compile, list, decompile to a file
// and to standard output, round trips, merging, and what it prints.
#include "host/command_fixture.h"

#include <sys/stat.h>

namespace quor_test {
namespace {

// The listing comes from a second run of the command, since list() runs it with -l and fails the
// test by itself when the file cannot be read. Both streams of the compile are checked before
// that, so nothing the listing prints can mix with them.
TEST_F(CommandTest, CompileWritesTheResourcesSilently)
{
	write("hello.script", HELLO_SCRIPT);
	command_result_t result = run({"-o", "hello.rsrc", "hello.script"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.out, "");
	EXPECT_EQ(result.err, "");
	EXPECT_EQ(list("hello.rsrc"), HELLO_LISTING);
}

// The ids fall from 7 to 3, so an output sorted by id would fail: the resources must stand in the
// order of the script arguments. The sizes are 2 for "a" with its NUL and 4 for an int32.
TEST_F(CommandTest, CompilesSeveralScriptsInOrderIntoOneFile)
{
	write("a.script", "resource(7) \"a\";\n");
	write("b.script", "resource(3) 1;\n");
	ASSERT_EQ(run({"-o", "out.rsrc", "a.script", "b.script"}).status, 0);
	EXPECT_EQ(list("out.rsrc"), "'CSTR' 7 2 \"\"\n'LONG' 3 4 \"\"\n");
}

// With more than one file each listing gets a "## name" line, and an empty line parts it from the
// one before. A single file, as list() passes, gets neither, which is why the other tests compare
// its result without a header.
TEST_F(CommandTest, ListsSeveralFilesUnderHeaderLines)
{
	make_hello();
	write("one.script", "resource(9) 1;\n");
	ASSERT_EQ(run({"-o", "one.rsrc", "one.script"}).status, 0);
	command_result_t result = run({"-l", "hello.rsrc", "one.rsrc"});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.out, std::string("## hello.rsrc\n") + HELLO_LISTING
		+ "\n## one.rsrc\n'LONG' 9 4 \"\"\n");
}

// The missing file is given first, so the failure has to survive the later success and still end
// in status 1. It leaves no header and no empty line in the output; its message goes to standard
// error alone.
TEST_F(CommandTest, ListingGoesOnPastAFileItCannotRead)
{
	make_hello();
	command_result_t result = run({"-l", "missing.rsrc", "hello.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, std::string("## hello.rsrc\n") + HELLO_LISTING);
	EXPECT_EQ(result.err, "quor: missing.rsrc: No such file or directory\n");
}

TEST_F(CommandTest, DecompileWritesTheScript)
{
	make_hello();
	command_result_t result = run({"-d", "-o", "back.script", "hello.rsrc"});
	EXPECT_EQ(result.status, 0);
	// Joined, the two streams are empty only when both are, so one comparison covers them.
	EXPECT_EQ(result.out + result.err, "");
	EXPECT_EQ(read("back.script"), HELLO_DECOMPILED);
}

TEST_F(CommandTest, DecompileWithSaveNamesWritesTheHeaderBeside)
{
	write("named.script", "resource(4, \"title\") \"T\";\n");
	ASSERT_EQ(run({"-o", "named.rsrc", "named.script"}).status, 0);
	// The header's name is the script's whole name with ".h" added, so app.src gives app.src.h and
	// its suffix is not replaced. The symbol R_CSTR_title is made of the type code and the
	// resource's name.
	ASSERT_EQ(run({"-d", "-s", "-o", "app.src", "named.rsrc"}).status, 0);
	EXPECT_EQ(read("app.src"),
		"\n#include \"app.src.h\"\n\nresource(R_CSTR_title, \"title\") \"T\";\n");
	EXPECT_EQ(read("app.src.h"), "\nenum\n{\n\tR_CSTR_title = 4,\n};\n");
	// Compiled back with or without -s, the resource keeps its name.
	ASSERT_EQ(run({"-I", ".", "-o", "plain.rsrc", "app.src"}).status, 0);
	// An explicit name wins over the symbol: -s would otherwise store "R_CSTR_title" here, as it
	// stores "R_Answer" for a resource without a name in SaveNamesNamesResourcesAfterTheirSymbol.
	ASSERT_EQ(run({"-I", ".", "-s", "-o", "named_back.rsrc", "app.src"}).status, 0);
	EXPECT_EQ(list("plain.rsrc"), "'CSTR' 4 2 \"title\"\n");
	EXPECT_EQ(list("named_back.rsrc"), "'CSTR' 4 2 \"title\"\n");
}

// The header lies beside the script wherever the script goes, and the
// include names it as it is found from there: each script compiles back,
// from where it was decompiled and without -I, to the same bytes.
TEST_F(CommandTest, DecompiledScriptFindsItsHeaderFromAnyFolder)
{
	struct header_case {
		const char* name;
		const char* cwd;     // below the test's folder
		const char* script;  // as given to -o; "@" stands for the test's folder
	};
	const header_case cases[] = {
		{"current folder", ".", "app.script"},
		{"subfolder", ".", "sub/app.script"},
		{"two folders down", ".", "sub/deep/app.script"},
		{"absolute path", ".", "@/abs/app.script"},
		{"through ..", "work", "../up/app.script"},
	};
	// mkdir makes one level at a time, so "sub" has to come before "sub/deep".
	for (const char* folder : {"sub", "sub/deep", "abs", "work", "up"})
		ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0) << folder;
	write("named.script", "resource(4, \"title\") \"T\";\nresource(5) 5;\n");
	ASSERT_EQ(run({"-o", "named.rsrc", "named.script"}).status, 0);
	for (const header_case& c : cases) {
		SCOPED_TRACE(c.name);
		std::string cwd = dir.file(c.cwd);
		// Adding 1 skips the "@" and keeps the slash, so "@/abs/app.script" becomes the test's
		// folder followed by "/abs/app.script".
		std::string script = c.script[0] == '@' ? dir.path() + (c.script + 1) : c.script;
		command_result_t decompiled =
			run_quor(cwd, {"-d", "-s", "-o", script, dir.file("named.rsrc")});
		ASSERT_EQ(decompiled.status, 0) << decompiled.err;
		// Without a slash rfind gives npos, and npos + 1 wraps to 0, so "app.script" is taken
		// whole; "../up/app.script" is cut to "app.script". The include must hold this bare name
		// and no folder.
		std::string header = script.substr(script.rfind('/') + 1) + ".h";
		// A relative script path counts from the command's folder, not from that of the test
		// process, so it is joined to cwd before the test reads the file.
		std::string written = script[0] == '/' ? script : cwd + "/" + script;
		// The 13 characters around the header's name are the leading newline, the ten of #include
		// with its space and opening quote, the closing quote and the last newline.
		EXPECT_EQ(read_file(written).substr(0, 13 + header.size()),
			"\n#include \"" + header + "\"\n");
		// The output path is absolute, so that back.rsrc lands in the test's folder, where read()
		// looks, whatever cwd the case uses. Each case writes it anew.
		command_result_t back = run_quor(cwd, {"-o", dir.file("back.rsrc"), script});
		ASSERT_EQ(back.status, 0) << back.err;
		EXPECT_EQ(read("back.rsrc"), read("named.rsrc"));
	}
}

TEST_F(CommandTest, DecompileToStandardOutputLeavesNoFileBehind)
{
	make_hello();
	TempDir tmp;
	std::vector<std::string> before = folder_entries(dir.path());
	// TMPDIR points to a folder of its own, so a temporary file left behind shows up there as an
	// entry.
	command_result_t result = run({"-d", "-o", "-", "hello.rsrc"}, {"TMPDIR=" + tmp.path()});
	EXPECT_EQ(result.status, 0);
	EXPECT_EQ(result.out, HELLO_DECOMPILED);
	EXPECT_EQ(result.err, "");
	EXPECT_EQ(folder_entries(dir.path()), before);  // no file named "-"
	EXPECT_TRUE(folder_entries(tmp.path()).empty());
}

// The same job in the long option forms, with an input that does not exist: the error is reported
// once, and neither the temporary folder nor the current one keeps a trace.
TEST_F(CommandTest, FailedDecompileToStandardOutputPrintsNothingAndCleansUp)
{
	TempDir tmp;
	command_result_t result = run({"--decompile", "--output=-", "missing.rsrc"},
		{"TMPDIR=" + tmp.path()});
	EXPECT_EQ(result.status, 1);
	EXPECT_EQ(result.out, "");
	EXPECT_EQ(result.err, "quor: missing.rsrc: No such file or directory\n");
	EXPECT_TRUE(folder_entries(tmp.path()).empty());
	EXPECT_FALSE(exists("-"));
}

// Compile, decompile, compile the script again: the same resources.
TEST_F(CommandTest, RoundTripGivesTheSameListing)
{
	// One script with values of several kinds: text with escapes, raw bytes, a real, a message, a
	// truth value and a string under another type code. The doubled backslashes leave the escapes
	// for the script's compiler to read.
	write("rich.script",
		"enum { ONE = 1, TWO };\n"
		"resource(ONE, \"text\") \"line\\n\\ttab\";\n"
		"resource(TWO, \"raw\") $\"00ff10\";\n"
		"resource(3) 1.5;\n"
		"resource(4, \"msg\") message('abcd') { \"x\" = 1, \"name\" = \"n\" };\n"
		"resource(5) true;\n"
		"resource(6) #'MIMS' \"text/plain\";\n");
	ASSERT_EQ(run({"-o", "first.rsrc", "rich.script"}).status, 0);
	ASSERT_EQ(run({"-d", "-o", "back.script", "first.rsrc"}).status, 0);
	command_result_t again = run({"-o", "second.rsrc", "back.script"});
	ASSERT_EQ(again.status, 0) << again.err << read("back.script");
	std::string first = list("first.rsrc");
	// The size 10 is 4 for "line", 1 each for the newline and the tab, 3 for "tab" and 1 for the
	// NUL, which shows that the escapes were stored as single characters.
	EXPECT_EQ(first.substr(0, first.find('\n')), "'CSTR' 1 10 \"text\"");
	EXPECT_EQ(list("second.rsrc"), first);
	// A listing shows type, id, size and name but not the values, so only the bytes prove that
	// these came back too.
	EXPECT_EQ(read_file(dir.file("second.rsrc")), read_file(dir.file("first.rsrc")));
}

TEST_F(CommandTest, RoundTripOfPlatformFileKeepsEveryResource)
{
	std::string fixture = std::string(QUOR_PLATFORM_DATA) + "/pot.rsrc";
	ASSERT_EQ(run({"-d", "-o", "pot.script", fixture}).status, 0);
	command_result_t again = run({"-o", "pot.rsrc", "pot.script"});
	ASSERT_EQ(again.status, 0) << again.err;
	// The expected lines are spelled out rather than taken from a listing of the fixture, so a
	// resource the lister itself dropped would be noticed.
	EXPECT_EQ(list("pot.rsrc"),
		"'MIMS' 1 32 \"BEOS:APP_SIG\"\n"
		"'MSGG' 1 46 \"BEOS:FILE_TYPES\" message 1BOF\n"
		"'APPV' 1 680 \"BEOS:APP_VERSION\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n");
}

// Values that unflatten are marked with their layout, whatever their type
// code; a value that only starts like a message is not.
TEST_F(CommandTest, ListingShowsWhichValuesAreMessagesAndTheirLayout)
{
	std::string data = std::string(QUOR_PLATFORM_DATA) + "/";
	command_result_t result = run({"-l", data + "MediaPlayer.rsrc", data + "TrackerAddon.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	// The newline at each end pins a whole line. For the 'APPF' entry this also proves that no
	// layout follows the name. The header lines of a two-file listing ensure that a newline comes
	// before each entry.
	EXPECT_NE(result.out.find("\n'MSGG' 1 87 \"BEOS:FILE_TYPES\" message FOB1\n"),
		std::string::npos) << result.out;
	EXPECT_NE(result.out.find("\n'MSGG' 1 127 \"BEOS:FILE_TYPES\" message HMF1\n"),
		std::string::npos) << result.out;
	EXPECT_NE(result.out.find("\n'APPF' 1 4 \"BEOS:APP_FLAGS\"\n"), std::string::npos);

	// The type code does not decide: a 'DATA' value holding a message is marked, while a 'MSGG'
	// value of only the four bytes "1BOF" is not, nor is the same text as a string, 5 bytes with
	// its NUL.
	write("kinds.script",
		"resource(1) message('abcd') { \"n\" = 1 };\n"
		"resource(2) #'DATA' message;\n"
		"resource(3) #'MSGG' $\"31424F46\";\n"
		"resource(4) \"1BOF\";\n");
	ASSERT_EQ(run({"-o", "kinds.rsrc", "kinds.script"}).status, 0);
	EXPECT_EQ(list("kinds.rsrc"),
		"'MSGG' 1 34 \"\" message 1BOF\n"
		"'DATA' 2 18 \"\" message 1BOF\n"
		"'MSGG' 3 4 \"\"\n"
		"'CSTR' 4 5 \"\"\n");
}

// With --raw-messages every value comes back byte for byte, messages in
// the other layouts included; without it those are messages again.
TEST_F(CommandTest, RawMessagesGiveAByteExactCopy)
{
	std::string fixture = std::string(QUOR_PLATFORM_DATA) + "/TrackerAddon.rsrc";
	ASSERT_EQ(run({"-d", "--raw-messages", "-o", "raw.script", fixture}).status, 0);
	// The raw data starts with the bytes of "HMF1", the mark of the layout the fixture's message
	// is stored in.
	EXPECT_NE(read("raw.script").find("\nresource(1, \"BEOS:FILE_TYPES\") #'MSGG' array\n{\n\t$\"484D4631"),
		std::string::npos) << read("raw.script");
	ASSERT_EQ(run({"-o", "raw.rsrc", "raw.script"}).status, 0);
	std::string listing = list("raw.rsrc");
	EXPECT_NE(listing.find("'MSGG' 1 127 \"BEOS:FILE_TYPES\" message HMF1\n"), std::string::npos)
		<< listing;

	ASSERT_EQ(run({"-d", "-o", "plain.script", fixture}).status, 0);
	EXPECT_EQ(read("plain.script").find("484D4631"), std::string::npos);
	ASSERT_EQ(run({"-o", "plain.rsrc", "plain.script"}).status, 0);
	listing = list("plain.rsrc");
	// The plain route reads the message and writes it in the 1BOF layout, so the same content
	// shrinks from 127 bytes to 62. The search text has no leading newline, because a single
	// file's listing has no header and the entry could be its first line.
	EXPECT_NE(listing.find("'MSGG' 1 62 \"BEOS:FILE_TYPES\" message 1BOF\n"), std::string::npos)
		<< listing;
}

// A decompile writes each message as the message it is, whatever its type
// code, and the file-types record alone as the built-in type.
TEST_F(CommandTest, DecompileWritesMessagesAsTheyAre)
{
	write("app.script",
		"resource file_types message { \"types\" = \"text/plain\" };\n"
		"resource(200, \"window prefs\") message('WPRF') { \"title\" = \"Notes\" };\n");
	ASSERT_EQ(run({"-o", "app.rsrc", "app.script"}).status, 0);
	// Without -o the script goes to standard output, so it is compared there in full.
	command_result_t result = run({"-d", "app.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.out,
		"\nresource file_types message\n{\n\t\"types\" = \"text/plain\"\n};\n"
		"\nresource(200, \"window prefs\") message('WPRF')\n{\n\t\"title\" = \"Notes\"\n};\n");

	std::string bitmaps = std::string(QUOR_TEST_DIR) + "/data/bitmaps/toolbar.rsrc";
	result = run({"-d", bitmaps});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_NE(result.out.find("\nresource(1, \"BMP:CONNECT\") #'BBMP' archive BBitmap\n{\n"
		"\t\"_frame\" = rect { 0.00000, 0.00000, 15.0000, 15.0000 },\n"), std::string::npos)
		<< result.out;
	// No message may be left as raw data; one that was would start with these four bytes, the mark
	// of the 1BOF layout.
	EXPECT_EQ(result.out.find("$\"31424F46"), std::string::npos) << result.out;
}

// With --files the icons and images go into the folder and the script
// imports them: relative to the current folder for standard output, to
// the script's folder otherwise; either compiles back byte for byte.
TEST_F(CommandTest, FilesBesideTheScriptCompileBack)
{
	// The text passes through a std::string made from a literal, which ends at the first NUL, so
	// the binary samples must not contain one.
	write("icon", "ncif\x01\x02");
	write("logo.png", "\x89PNG\r\n\x1a\n-picture-");
	// The mini icon is 510 digits and 2 more, 512 in all, which makes 256 bytes: 255 of FF and a
	// last one of 3F.
	write("app.script",
		"resource vector_icon import \"icon\";\n"
		"resource(1, \"logo\") #'PNG ' import \"logo.png\";\n"
		"resource(2, \"greeting\") \"Hi\";\n"
		"resource mini_icon $\"" + std::string(510, 'F') + "3F\";\n");
	ASSERT_EQ(run({"-o", "app.rsrc", "app.script"}).status, 0);

	command_result_t result = run({"-d", "--files", "art", "app.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	// The string stays in the script. The mini icon, given as raw bytes, goes out as a PNG, so
	// compiling has to turn the picture back into the same 256 bytes.
	EXPECT_EQ(result.out,
		"\nresource vector_icon import \"art/BEOS_ICON\";\n"
		"\nresource(1, \"logo\") #'PNG ' import \"art/logo.png\";\n"
		"\nresource(2, \"greeting\") \"Hi\";\n"
		"\nresource mini_icon import \"art/BEOS_M_STD_ICON.png\";\n");
	EXPECT_EQ(read("art/logo.png"), read("logo.png"));
	// The script is saved in the folder the command ran in, since its "art/" paths count from
	// there.
	write("out.script", result.out);
	ASSERT_EQ(run({"-o", "out.rsrc", "out.script"}).status, 0);
	EXPECT_EQ(read("out.rsrc"), read("app.rsrc"));

	ASSERT_EQ(mkdir(dir.file("sub").c_str(), 0755), 0);
	// With -Werror a warning would fail the run, so status 0 also means there was none. The test
	// makes "sub" itself but leaves "pictures" to the command.
	result = run({"-d", "-Werror", "--files", "pictures", "-o", "sub/app.script", "app.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_NE(read("sub/app.script").find("import \"../pictures/BEOS_ICON\";"), std::string::npos)
		<< read("sub/app.script");
	// folder_entries() sorts by byte value, so the names in capitals come before "logo.png".
	EXPECT_EQ(folder_entries(dir.file("pictures")),
		(std::vector<std::string>{"BEOS_ICON", "BEOS_M_STD_ICON.png", "logo.png"}));
	ASSERT_EQ(run({"-o", "sub.rsrc", "sub/app.script"}).status, 0);
	EXPECT_EQ(read("sub.rsrc"), read("app.rsrc"));
}

TEST_F(CommandTest, MergeKeepsTheResourcesAlreadyThere)
{
	make_hello();
	write("more.script", "resource(9) 7;\n");
	ASSERT_EQ(run({"-m", "-o", "hello.rsrc", "more.script"}).status, 0);
	EXPECT_EQ(list("hello.rsrc"), std::string(HELLO_LISTING) + "'LONG' 9 4 \"\"\n");
	// Merging the same script again leaves one resource 9, not two: a type and id already in the
	// file is not added a second time.
	ASSERT_EQ(run({"--merge", "-o", "hello.rsrc", "more.script"}).status, 0);
	EXPECT_EQ(list("hello.rsrc"), std::string(HELLO_LISTING) + "'LONG' 9 4 \"\"\n");
	// Without -m the output is written afresh, and the two resources of make_hello() are gone.
	ASSERT_EQ(run({"-o", "hello.rsrc", "more.script"}).status, 0);
	EXPECT_EQ(list("hello.rsrc"), "'LONG' 9 4 \"\"\n");
}

TEST_F(CommandTest, SaveNamesNamesResourcesAfterTheirSymbol)
{
	write("sym.script", "enum { R_Answer = 5 };\nresource(R_Answer) 1;\n");
	ASSERT_EQ(run({"-o", "plain.rsrc", "sym.script"}).status, 0);
	ASSERT_EQ(run({"-s", "-o", "short.rsrc", "sym.script"}).status, 0);
	ASSERT_EQ(run({"--save-names", "-o", "long.rsrc", "sym.script"}).status, 0);
	EXPECT_EQ(list("plain.rsrc"), "'LONG' 5 4 \"\"\n");
	EXPECT_EQ(list("short.rsrc"), "'LONG' 5 4 \"R_Answer\"\n");
	EXPECT_EQ(list("long.rsrc"), "'LONG' 5 4 \"R_Answer\"\n");
}

// The notes go to standard error in each case, so standard output stays free for the script
// itself. With -s the note names the header as well.
TEST_F(CommandTest, VerboseSaysWhatWasWritten)
{
	write("hello.script", HELLO_SCRIPT);
	command_result_t compile = run({"-v", "-o", "hello.rsrc", "hello.script"});
	EXPECT_EQ(compile.status, 0);
	EXPECT_EQ(compile.out, "");
	EXPECT_EQ(compile.err, "quor: wrote hello.rsrc\n");
	command_result_t decompile = run({"--verbose", "-d", "-s", "-o", "b.script", "hello.rsrc"});
	EXPECT_EQ(decompile.err, "quor: wrote b.script and b.script.h\n");
	command_result_t to_stdout = run({"-v", "-d", "-o", "-", "hello.rsrc"});
	EXPECT_EQ(to_stdout.out, HELLO_DECOMPILED);
	EXPECT_EQ(to_stdout.err, "quor: wrote the script to standard output\n");
}

TEST_F(CommandTest, VersionNamesToolAndInterface)
{
	command_result_t result = run({"--version"});
	EXPECT_EQ(result.status, 0);
	// The tool's version comes from the build, but the interface number is written out here, so a
	// change of it must be made in this test too.
	EXPECT_EQ(result.out, std::string("quor ") + QUOR_TOOL_VERSION
		+ "\nlibquor interface version 2\n");
	EXPECT_EQ(result.err, "");
}

TEST_F(CommandTest, HelpInBothFormsGoesToStandardOutput)
{
	for (const char* option : {"-h", "--help"}) {
		command_result_t result = run({option});
		EXPECT_EQ(result.status, 0) << option;
		// A search backwards from position 0 can match only at the very start, so the result is 0
		// or npos.
		EXPECT_EQ(result.out.rfind("Usage: quor ", 0), 0u) << option;
		EXPECT_NE(result.out.find("--save-names"), std::string::npos) << option;
		EXPECT_EQ(result.err, "") << option;
	}
}

// The bundled example compiles, and decompiles back into a script that
// compiles into the same bytes.
TEST_F(CommandTest, ExampleScriptCompilesAndRoundTrips)
{
	std::string data = std::string(QUOR_TEST_DIR) + "/host/data";
	command_result_t first = run({"-I", data, "-o", "app.rsrc", data + "/app.script"});
	ASSERT_EQ(first.status, 0) << first.err;
	ASSERT_EQ(run({"-d", "-o", "back.script", "app.rsrc"}).status, 0);
	command_result_t again = run({"-o", "again.rsrc", "back.script"});
	ASSERT_EQ(again.status, 0) << again.err;
	EXPECT_EQ(read("again.rsrc"), read("app.rsrc"));
	std::string listing = list("app.rsrc");
	std::string message_line = "'MSGG' 6 ";
	size_t message_at = listing.find(message_line);
	// This has to stop the test: with npos the search for the line's end would also give npos,
	// npos + 1 would wrap to 0, and the last check would compare the whole listing.
	ASSERT_NE(message_at, std::string::npos) << listing;
	// The listing is checked in two parts around the message's line, whose size and name are left
	// open; the lines before and after it must match exactly.
	EXPECT_EQ(listing.substr(0, message_at),
		"'CSTR' 1 13 \"greeting\"\n"
		"'LONG' 2 4 \"answer\"\n"
		"'FLOT' 3 4 \"ratio\"\n"
		"'ULNG' 4 4 \"mask\"\n"
		"'RAWT' 5 4 \"bytes\"\n");
	EXPECT_EQ(listing.substr(listing.find('\n', message_at) + 1),
		"'RAWT' 7 8 \"icon\"\n"
		"'MIMS' 8 30 \"\"\n");
}

}  // namespace
}  // namespace quor_test
