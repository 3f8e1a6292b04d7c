// quor -x: a file per resource by what it is, the index, names that stay
// inside the folder, whole replacement, --size and --raw, and palette
// icons that come back through the import byte for byte.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/command_fixture.h"
#include "host/index_reader.h"
#include "images/images.h"

using namespace quor_test;
namespace images = quor::images;

namespace {

const std::string data_dir = std::string(QUOR_TEST_DIR) + "/data";
const std::string platform_dir = data_dir + "/platform";

class ExtractTest : public CommandTest {
protected:
	// Compiles script into name.rsrc with the files it imports copied in.
	void make_file(const std::string& name, const std::string& script)
	{
		write("icon01.ncif", read_file(data_dir + "/icons/icon01.ncif"));
		write("shot.png", read_file(data_dir + "/icons/icon01.png"));
		write(name + ".script", script);
		command_result_t made = run({"--raw-imports", "-o", name + ".rsrc", name + ".script"});
		ASSERT_EQ(made.status, 0) << made.err;
	}

	std::vector<index_entry_t> index(const std::string& folder)
	{
		return read_index(read(folder + "/index.json"));
	}

	images::decoded_png png(const std::string& path)
	{
		std::string bytes = read(path);
		images::decoded_png picture;
		std::string why;
		EXPECT_TRUE(images::decode_png((const uint8_t*)bytes.data(), bytes.size(), 1 << 22, &picture, &why))
			<< path << ": " << why;
		return picture;
	}
};

const char* const every_kind_script =
	"resource vector_icon import \"icon01.ncif\";\n"
	"resource(2, \"shot\") #'PNG ' import \"shot.png\";\n"
	"resource(3, \"greeting\") \"Hello\";\n"
	"resource(4) message('abcd') { \"count\" = 3 };\n"
	"resource(5) #'RAWT' $\"00FF10\";\n"
	"resource(6) #'VICN' $\"6E63696601\";\n"
	"resource large_icon array { $\"3F\" };\n";

TEST_F(ExtractTest, EveryKindGetsItsFilesAndItsEntry)
{
	SKIP_WITHOUT_PICTURES();
	make_file("app", every_kind_script);
	command_result_t result = run({"-x", "out", "app.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	struct row {
		const char* kind;
		std::vector<std::string> files;
		const char* width;
	};
	const row rows[] = {
		{"vector icon", {"VICN_101_BEOS_ICON.ncif", "VICN_101_BEOS_ICON.svg", "VICN_101_BEOS_ICON-64.png"}, "64"},
		{"image", {"PNG__2_shot.png"}, "128"},
		{"text", {"CSTR_3_greeting.txt"}, nullptr},
		{"message", {"MSGG_4.script"}, nullptr},
		{"data", {"RAWT_5.bin"}, nullptr},
		{"data", {"VICN_6.bin"}, nullptr},
		{"icon", {"ICON_101_BEOS_L_STD_ICON.png"}, "32"},
	};
	std::vector<index_entry_t> entries = index("out");
	ASSERT_EQ(entries.size(), std::size(rows));
	for (size_t i = 0; i < entries.size(); i++) {
		SCOPED_TRACE(rows[i].kind);
		EXPECT_EQ(entries[i]["kind"], rows[i].kind);
		EXPECT_EQ(entries[i]["file"], "app.rsrc");
		EXPECT_EQ(entries[i].files, rows[i].files);
		EXPECT_EQ(entries[i].has("width"), rows[i].width != nullptr);
		if (rows[i].width != nullptr)
			EXPECT_EQ(entries[i]["width"], rows[i].width);
		for (const std::string& file : rows[i].files)
			EXPECT_TRUE(exists("out/" + file)) << file;
	}
	EXPECT_EQ(entries[2]["type"], "CSTR");
	EXPECT_EQ(entries[2]["type_code"], "1129534546");
	EXPECT_EQ(entries[2]["name"], "greeting");
	EXPECT_EQ(entries[2]["size"], "6");
	EXPECT_EQ(read("out/CSTR_3_greeting.txt"), "Hello");
	EXPECT_EQ(read("out/MSGG_4.script"), "resource(4) message('abcd')\n{\n\t\"count\" = 3\n};\n");
	EXPECT_EQ(read("out/RAWT_5.bin"), std::string("\x00\xFF\x10", 3));
	EXPECT_EQ(read("out/PNG__2_shot.png"), read("shot.png"));
	EXPECT_EQ(read("out/VICN_101_BEOS_ICON.ncif"), read("icon01.ncif"));
	EXPECT_NE(read("out/VICN_101_BEOS_ICON.svg").find("viewBox=\"0 0 64 64\""), std::string::npos);
	EXPECT_EQ(png("out/VICN_101_BEOS_ICON-64.png").width, 64);
	// The icon that only looks like a vector icon is data, with a warning.
	EXPECT_NE(result.err.find("quor: warning: app.rsrc: 'VICN' 6 \"\": "), std::string::npos) << result.err;
	EXPECT_NE(result.err.find("; written as data"), std::string::npos) << result.err;
}

// A bitmap in a colour space that is not drawn, or whose rows do not fit
// its data, is written as data with a warning; the run still succeeds.
TEST_F(ExtractTest, BitmapsThatCannotBeDrawnAreData)
{
	SKIP_WITHOUT_PICTURES();
	make_file("bitmaps",
		"resource(1, \"odd\") #'BBMP' archive BBitmap { \"_frame\" = rect { 0, 0, 1, 1 }, \"_cspace\" = 0x1234,"
		" \"_rowbytes\" = 8, \"_data\" = $\"00000000000000000000000000000000\" };\n"
		"resource(2, \"cut\") #'BBMP' archive BBitmap { \"_frame\" = rect { 0, 0, 15, 15 }, \"_cspace\" = 4,"
		" \"_rowbytes\" = 16, \"_data\" = $\"0000\" };\n"
		"resource(3, \"fine\") #'BBMP' archive BBitmap { \"_frame\" = rect { 0, 0, 1, 1 }, \"_cspace\" = 4,"
		" \"_rowbytes\" = 2, \"_data\" = $\"3F002AFF\" };\n");
	command_result_t result = run({"-x", "out", "bitmaps.rsrc"});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_EQ(result.err,
		"quor: warning: bitmaps.rsrc: 'BBMP' 1 \"odd\": its colour space 0x1234 is not one drawn; written as data\n"
		"quor: warning: bitmaps.rsrc: 'BBMP' 2 \"cut\": 16 rows of 16 bytes do not fit its 2 bytes of _data;"
		" written as data\n");
	std::vector<index_entry_t> entries = index("out");
	ASSERT_EQ(entries.size(), 3u);
	EXPECT_EQ(entries[0].files, std::vector<std::string>{"BBMP_1_odd.bin"});
	EXPECT_EQ(entries[1].files, std::vector<std::string>{"BBMP_2_cut.bin"});
	EXPECT_EQ(entries[0]["kind"], "data");
	EXPECT_EQ(entries[1]["kind"], "data");
	EXPECT_EQ(entries[2]["kind"], "bitmap");
	images::decoded_png fine = png("out/BBMP_3_fine.png");
	EXPECT_EQ(fine.indices, (std::vector<uint8_t>{0x3F, 0x00, 0x2A, 0xFF}));
	EXPECT_EQ(run({"-x", "quiet", "-w", "bitmaps.rsrc"}).err, "");
	// For editors and build tools they are warnings of the diagnostics.
	std::string json = run({"-x", "json", "--diagnostics-format=json", "bitmaps.rsrc"}).err;
	EXPECT_NE(json.find("\"severity\": \"warning\",\n    \"message\": \"bitmaps.rsrc: 'BBMP' 1"),
		std::string::npos) << json;
	EXPECT_EQ(json.find("\"severity\": \"note\""), std::string::npos) << json;
}

// Messages are decompiled aside; where that cannot be done they are data,
// with a warning, and everything else is extracted as ever.
TEST_F(ExtractTest, MessagesThatCannotBeDecompiledAreData)
{
	SKIP_WITHOUT_PICTURES();
	make_file("app", every_kind_script);
	command_result_t result = run({"-x", "out", "app.rsrc"}, {"TMPDIR=" + dir.file("absent")});
	ASSERT_EQ(result.status, 0) << result.err;
	EXPECT_NE(result.err.find("quor: warning: app.rsrc: its messages are written as data: "), std::string::npos)
		<< result.err;
	std::vector<index_entry_t> entries = index("out");
	ASSERT_EQ(entries.size(), 7u);
	EXPECT_EQ(entries[3]["kind"], "data");
	EXPECT_EQ(entries[3].files, std::vector<std::string>{"MSGG_4.bin"});
	EXPECT_EQ(entries[0]["kind"], "vector icon");
}

TEST_F(ExtractTest, SizesAndRawBytes)
{
	SKIP_WITHOUT_PICTURES();
	make_file("app", every_kind_script);
	ASSERT_EQ(run({"-x", "sized", "--size", "16,128,16", "app.rsrc"}).status, 0);
	EXPECT_EQ(index("sized")[0].files, (std::vector<std::string>{"VICN_101_BEOS_ICON.ncif",
		"VICN_101_BEOS_ICON.svg", "VICN_101_BEOS_ICON-16.png", "VICN_101_BEOS_ICON-128.png"}));
	EXPECT_EQ(png("sized/VICN_101_BEOS_ICON-16.png").width, 16);
	EXPECT_EQ(png("sized/VICN_101_BEOS_ICON-128.png").height, 128);

	ASSERT_EQ(run({"--extract", "raw", "--raw", "app.rsrc"}).status, 0);
	std::vector<index_entry_t> entries = index("raw");
	ASSERT_EQ(entries.size(), 7u);
	const char* const raw_files[] = {"VICN_101_BEOS_ICON.ncif", "PNG__2_shot.png", "CSTR_3_greeting.bin",
		"MSGG_4.bin", "RAWT_5.bin", "VICN_6.bin", "ICON_101_BEOS_L_STD_ICON.bin"};
	for (size_t i = 0; i < entries.size(); i++)
		EXPECT_EQ(entries[i].files, std::vector<std::string>{raw_files[i]});
	EXPECT_EQ(read("raw/CSTR_3_greeting.bin"), std::string("Hello", 6));
	EXPECT_EQ(entries[6]["kind"], "icon");
}

TEST_F(ExtractTest, BadSizesAreUsageErrors)
{
	for (const char* sizes : {"0", "1025", "64,", "x", "-5", "99999"}) {
		command_result_t result = run({"-x", "out", "--size", sizes, "a.rsrc"});
		EXPECT_EQ(result.status, 2) << sizes;
		EXPECT_NE(result.err.find("--size takes pixel sizes from 1 to 1024"), std::string::npos) << result.err;
	}
	EXPECT_EQ(run({"--size", "16", "a.rsrc"}).status, 2);
	EXPECT_EQ(run({"-l", "--raw", "a.rsrc"}).status, 2);
}

// Whatever a name holds, the files are made in the folder alone; one
// already there is replaced whole, and a link of its name is replaced,
// not followed.
TEST_F(ExtractTest, NamesStayInsideTheFolder)
{
	SKIP_WITHOUT_PICTURES();
	make_file("names",
		"resource(1, \"../../escape\") #'RAWT' $\"01\";\n"
		"resource(2, \"/etc/passwd\") #'RAWT' $\"02\";\n"
		"resource(3, \".hidden/x\") #'RAWT' $\"03\";\n"
		"resource(4, \"a\\nb\") #'RAWT' $\"04\";\n"
		"resource(5, \"same\") #'RAW ' $\"05\";\n"
		"resource(5, \"same\") #'RAW_' $\"06\";\n");
	ASSERT_EQ(mkdir(dir.file("out").c_str(), 0755), 0);
	write("outside", "keep");
	ASSERT_EQ(symlink("../outside", dir.file("out/RAWT_1__._.._escape.bin").c_str()), 0);
	write("out/RAWT_2__etc_passwd.bin", "old");
	ASSERT_EQ(link(dir.file("out/RAWT_2__etc_passwd.bin").c_str(), dir.file("old-copy").c_str()), 0);
	ASSERT_EQ(run({"-x", "out", "names.rsrc"}).status, 0);
	EXPECT_EQ(folder_entries(dir.path()), (std::vector<std::string>{"icon01.ncif", "names.rsrc", "names.script",
		"old-copy", "out", "outside", "shot.png"}));
	EXPECT_EQ(folder_entries(dir.file("out")), (std::vector<std::string>{"RAWT_1__._.._escape.bin",
		"RAWT_2__etc_passwd.bin", "RAWT_3__hidden_x.bin", "RAWT_4_a_b.bin", "RAW__5_same-2.bin",
		"RAW__5_same.bin", "index.html", "index.json"}));
	EXPECT_EQ(read("outside"), "keep");
	EXPECT_EQ(read("out/RAWT_1__._.._escape.bin"), "\x01");
	EXPECT_EQ(read("out/RAWT_2__etc_passwd.bin"), "\x02");
	EXPECT_EQ(read("old-copy"), "old");
	EXPECT_EQ(read("out/RAW__5_same-2.bin"), "\x06");
}

// Several files share one folder, one index and one page; a file that
// cannot be read is an error as for -l, and the others are extracted.
TEST_F(ExtractTest, SeveralFilesAndOneUnreadable)
{
	SKIP_WITHOUT_PICTURES();
	make_hello();
	command_result_t result = run({"-x", "out", "hello.rsrc", "absent.rsrc", platform_dir + "/Clock.rsrc"});
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.err.find("quor: absent.rsrc: No such file or directory"), std::string::npos) << result.err;
	std::vector<index_entry_t> entries = index("out");
	ASSERT_EQ(entries.size(), 2u + 17u);
	EXPECT_EQ(entries[0].files, std::vector<std::string>{"hello_CSTR_1_greeting.txt"});
	EXPECT_EQ(entries[2]["file"], platform_dir + "/Clock.rsrc");
	EXPECT_EQ(entries[2].files, std::vector<std::string>{"Clock_PICT_13_picture.bin"});
	std::string page = read("out/index.html");
	EXPECT_NE(page.find("<title>hello.rsrc, absent.rsrc, " + platform_dir + "/Clock.rsrc</title>"),
		std::string::npos);
	EXPECT_EQ(page.find("<script"), std::string::npos);
}

// A folder the user may not write to: each file is refused with the
// system's reason, nothing is left in it, and the run fails.
TEST_F(ExtractTest, AFolderThatCannotBeWrittenFailsTheRun)
{
	SKIP_WITHOUT_PICTURES();
	make_hello();
	ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
	ASSERT_EQ(mkdir(dir.file("locked").c_str(), 0755), 0);
	run_as_t how;
	how.unprivileged = true;
	command_result_t result = run({"-x", "locked", "hello.rsrc"}, {}, how);
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.err.find("quor: locked/CSTR_1_greeting.txt: Permission denied\n"), std::string::npos)
		<< result.err;
	EXPECT_NE(result.err.find("quor: locked: Permission denied\n"), std::string::npos) << result.err;
	EXPECT_TRUE(folder_entries(dir.file("locked")).empty());
	command_result_t nested = run({"-x", "locked/deeper/out", "hello.rsrc"}, {}, how);
	EXPECT_EQ(nested.status, 1);
	EXPECT_NE(nested.err.find("quor: locked/deeper/out: Permission denied\n"), std::string::npos) << nested.err;
}

// Every palette icon of the platform's files goes out as an indexed PNG
// and comes back in through the import as the same bytes.
TEST_F(ExtractTest, PaletteIconsComeBackThroughTheImport)
{
	SKIP_WITHOUT_PICTURES();
	for (const char* fixture : {"Clock.rsrc", "CrayonPicker.rsrc", "HelloWorld-ppc.rsrc", "MediaPlayer.rsrc",
		     "TrackerAddon.rsrc", "letters_addon.rsrc", "pot.rsrc"}) {
		SCOPED_TRACE(fixture);
		std::string folder = std::string("out-") + fixture;
		ASSERT_EQ(run({"-x", folder, "--only", "ICON,MICN", platform_dir + "/" + fixture}).status, 0);
		std::string script;
		std::vector<index_entry_t> entries = index(folder);
		for (const index_entry_t& entry : entries) {
			if (entry["kind"] != "icon")
				continue;
			EXPECT_EQ(png(folder + "/" + entry.files[0]).indices.size(), entry["type"] == "ICON" ? 1024u : 256u);
			script += "resource(" + entry["id"] + ", \"" + entry["name"] + "\") #'" + entry["type"]
				+ "' import \"" + folder + "/" + entry.files[0] + "\";\n";
		}
		write("back.script", script);
		command_result_t back = run({"-o", "back.rsrc", "back.script"});
		ASSERT_EQ(back.status, 0) << back.err;
		EXPECT_EQ(back.err, "");
		EXPECT_EQ(run({"-d", "back.rsrc"}).out,
			run({"-d", "--only", "ICON,MICN", platform_dir + "/" + fixture}).out);
	}
}

// The command alone, without the helper that -x runs: the options are
// still checked as the command's own, and a run says where the helper was
// looked for and fails, with nothing written.
TEST_F(ExtractTest, AMissingHelperIsNamedWhereItWasLookedFor)
{
	SKIP_WITHOUT_PICTURES();
	make_hello();
	ASSERT_EQ(mkdir(dir.file("alone").c_str(), 0755), 0);
	write("alone/quor", read_file(QUOR_COMMAND));
	ASSERT_EQ(chmod(dir.file("alone/quor").c_str(), 0755), 0);
	char* real = realpath(dir.file("alone").c_str(), nullptr);
	ASSERT_NE(real, nullptr);
	const std::string folder = real;
	free(real);
	struct row {
		const char* what;
		std::vector<std::string> args;
		bool without_proc;
		int status;
		std::string err;
	};
	const std::string missing = "quor: -x needs its helper program quor-extract, which is missing (looked for ";
	const row rows[] = {
		{"beside and installed", {"-x", "out", "hello.rsrc"}, false, 1, missing + folder + "/quor-extract, "},
		{"at the configured place", {"-x", "out", "hello.rsrc"}, true, 1, missing + "/"},
		{"usage error", {"-x"}, false, 2, "quor: option -x needs an argument\n"},
	};
	for (const row& r : rows) {
		SCOPED_TRACE(r.what);
		// Hiding /proc needs root, and a sanitized command cannot run
		// without it.
		if (r.without_proc && (geteuid() != 0 || QUOR_SANITIZED))
			continue;
		run_as_t how;
		how.program = dir.file("alone/quor");
		how.without_proc = r.without_proc;
		command_result_t result = run(r.args, {}, how);
		EXPECT_EQ(result.status, r.status);
		EXPECT_EQ(result.err.rfind(r.err, 0), 0u) << result.err;
		if (r.without_proc)
			EXPECT_EQ(result.err.find(folder), std::string::npos) << result.err;
		EXPECT_FALSE(file_exists(dir.file("out")));
	}
}

}  // namespace
