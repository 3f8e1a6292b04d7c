// quor -l --json: one JSON array for programs, read back here with
// Python's json module, so that what is checked is what a program parsing
// it gets.
#include <cstdio>

#include "host/command_fixture.h"

namespace quor_test {
namespace {

// Each element of the array in the file, one line each, as Python's
// json.dumps writes it with sorted keys and ASCII escapes; "invalid: ..."
// when the text does not parse.
std::string parsed_by_python(const std::string& path)
{
	// The program stands in single quotes for the shell, and so does the path, which therefore
	// must not contain one. ValueError covers both malformed JSON and bytes that are not UTF-8, as
	// Python's errors for the two derive from it. A top level that is no list fails the assertion,
	// whose message goes to standard error, so the result is then empty, just as for an empty
	// array.
	std::string command = "python3 -c 'import json, sys\n"
		"try:\n"
		"    data = json.load(open(sys.argv[1], encoding=\"utf-8\"))\n"
		"except ValueError as e:\n"
		"    print(\"invalid:\", e); sys.exit(0)\n"
		"assert isinstance(data, list)\n"
		"for item in data: print(json.dumps(item, sort_keys=True))\n' '" + path + "'";
	return run_shell(command).out;
}

// Runs the listing, saves its standard output in the test's folder and hands that file to Python.
// Sorted keys make the expected texts independent of the order in which the command writes its
// members.
class JsonListingTest : public CommandTest {
protected:
	// The listing of the files, parsed.
	std::string listed(const std::vector<std::string>& args, int status = 0)
	{
		std::vector<std::string> all = {"-l", "--json"};
		all.insert(all.end(), args.begin(), args.end());
		command_result_t result = run(all);
		EXPECT_EQ(result.status, status) << result.err;
		write("listing.json", result.out);
		raw = result.out;
		return parsed_by_python(dir.file("listing.json"));
	}
	// The last listing as the command wrote it, for checks that parsing would hide: how a
	// character was escaped, or whether an empty result really was an empty array.
	std::string raw;
};

TEST_F(JsonListingTest, EveryRecordKindHasItsValue)
{
	// Known types get a value and others leave the member out, as LONG 6 and the plain message 7
	// do. The second app_flags adds a bit without a name: 0x100 + 5 = 261 keeps it in the number,
	// while names lists two flags. Variety 9 has no name either and stays a number. Resource 9 is
	// a CSTR with a NUL in the middle of its data, so it gets no value. Resource -2147483648 has
	// the lowest id an int32_t holds.
	write("all.script",
		"resource app_signature \"application/x-vnd.test\";\n"
		"resource app_flags B_EXCLUSIVE_LAUNCH | B_ARGV_ONLY;\n"
		"resource(2, \"BEOS:APP_FLAGS\") app_flags B_MULTIPLE_LAUNCH | B_BACKGROUND_APP | 0x100;\n"
		"resource app_version { major = 2, middle = 0, minor = 1, variety = B_APPV_FINAL,"
		" internal = 7, short_info = \"T 2\", long_info = \"Test \\\"2\\\"\" };\n"
		"resource(3, \"BEOS:APP_VERSION\") app_version { variety = 9 };\n"
		"resource file_types message { \"types\" = \"text/plain\", \"types\" = \"image/png\" };\n"
		"resource(5, \"greeting\") \"Hello\\tthere\";\n"
		"resource(6) 42;\n"
		"resource(7) message(1234) { \"a\" = 1 };\n"
		"resource(8) #0x01020304 \"code\";\n"
		"resource(9) #'CSTR' $\"616200626300\";\n"
		"resource(-2147483648) #'WSET' (uint8)1;\n"
		"resource(10) #'MIMS' \"text/plain\";\n");
	ASSERT_EQ(run({"-o", "all.rsrc", "all.script"}).status, 0);
	// The objects come in the script's order, one line each. The type_code is the type's four
	// characters as one big-endian number: 0x01020304 is 16909060, and its unprintable characters
	// appear escaped in type.
	EXPECT_EQ(listed({"all.rsrc"}),
		"{\"file\": \"all.rsrc\", \"id\": 1, \"layout\": null, \"name\": \"BEOS:APP_SIG\", \"size\": 23,"
		" \"type\": \"MIMS\", \"type_code\": 1296649555, \"value\": \"application/x-vnd.test\"}\n"
		"{\"file\": \"all.rsrc\", \"id\": 1, \"layout\": null, \"name\": \"BEOS:APP_FLAGS\", \"size\": 4,"
		" \"type\": \"APPF\", \"type_code\": 1095782470, \"value\": {\"names\": [\"B_EXCLUSIVE_LAUNCH\","
		" \"B_ARGV_ONLY\"], \"value\": 10}}\n"
		"{\"file\": \"all.rsrc\", \"id\": 2, \"layout\": null, \"name\": \"BEOS:APP_FLAGS\", \"size\": 4,"
		" \"type\": \"APPF\", \"type_code\": 1095782470, \"value\": {\"names\": [\"B_MULTIPLE_LAUNCH\","
		" \"B_BACKGROUND_APP\"], \"value\": 261}}\n"
		"{\"file\": \"all.rsrc\", \"id\": 1, \"layout\": null, \"name\": \"BEOS:APP_VERSION\", \"size\": 340,"
		" \"type\": \"APPV\", \"type_code\": 1095782486, \"value\": {\"internal\": 7, \"long_info\":"
		" \"Test \\\"2\\\"\", \"major\": 2, \"middle\": 0, \"minor\": 1, \"short_info\": \"T 2\","
		" \"variety\": \"B_APPV_FINAL\"}}\n"
		"{\"file\": \"all.rsrc\", \"id\": 3, \"layout\": null, \"name\": \"BEOS:APP_VERSION\", \"size\": 340,"
		" \"type\": \"APPV\", \"type_code\": 1095782486, \"value\": {\"internal\": 0, \"long_info\":"
		" \"\", \"major\": 0, \"middle\": 0, \"minor\": 0, \"short_info\": \"\", \"variety\": 9}}\n"
		"{\"file\": \"all.rsrc\", \"id\": 1, \"layout\": \"1BOF\", \"name\": \"BEOS:FILE_TYPES\", \"size\": 63,"
		" \"type\": \"MSGG\", \"type_code\": 1297303367, \"value\": [\"text/plain\", \"image/png\"]}\n"
		"{\"file\": \"all.rsrc\", \"id\": 5, \"layout\": null, \"name\": \"greeting\", \"size\": 12,"
		" \"type\": \"CSTR\", \"type_code\": 1129534546, \"value\": \"Hello\\tthere\"}\n"
		"{\"file\": \"all.rsrc\", \"id\": 6, \"layout\": null, \"name\": \"\", \"size\": 4,"
		" \"type\": \"LONG\", \"type_code\": 1280265799}\n"
		"{\"file\": \"all.rsrc\", \"id\": 7, \"layout\": \"1BOF\", \"name\": \"\", \"size\": 34,"
		" \"type\": \"MSGG\", \"type_code\": 1297303367}\n"
		"{\"file\": \"all.rsrc\", \"id\": 8, \"layout\": null, \"name\": \"\", \"size\": 5,"
		" \"type\": \"\\u0001\\u0002\\u0003\\u0004\", \"type_code\": 16909060}\n"
		"{\"file\": \"all.rsrc\", \"id\": 9, \"layout\": null, \"name\": \"\", \"size\": 6,"
		" \"type\": \"CSTR\", \"type_code\": 1129534546}\n"
		"{\"file\": \"all.rsrc\", \"id\": -2147483648, \"layout\": null, \"name\": \"\", \"size\": 1,"
		" \"type\": \"WSET\", \"type_code\": 1465075028}\n"
		"{\"file\": \"all.rsrc\", \"id\": 10, \"layout\": null, \"name\": \"\", \"size\": 11,"
		" \"type\": \"MIMS\", \"type_code\": 1296649555, \"value\": \"text/plain\"}\n");
}

TEST_F(JsonListingTest, NamesAndTextsOfAnyBytesStayValidJson)
{
	// Control characters, a quote and a backslash, a byte that is no
	// UTF-8 (its Latin-1 reading, U+00E9) beside a real U+00E9, and a
	// string of bytes above 0x7F.
	write("odd.script",
		"resource(1, \"c\\x01\\x1f\\x7f\\n\\\"\\\\ \\xe9 \\xc3\\xa9\") \"\\xff\\xfe \\x02\";\n");
	ASSERT_EQ(run({"-o", "odd.rsrc", "odd.script"}).status, 0);
	EXPECT_EQ(listed({"odd.rsrc"}),
		"{\"file\": \"odd.rsrc\", \"id\": 1, \"layout\": null, \"name\":"
		" \"c\\u0001\\u001f\\u007f\\n\\\"\\\\ \\u00e9 \\u00e9\", \"size\": 5, \"type\": \"CSTR\","
		" \"type_code\": 1129534546, \"value\": \"\\u00ff\\u00fe \\u0002\"}\n");
	// Only the raw text tells the two apart: the lone byte is written as an escape, while the
	// valid UTF-8 pair goes through unchanged.
	EXPECT_NE(raw.find("\\u00e9 \xc3\xa9"), std::string::npos) << raw;
}

TEST_F(JsonListingTest, OneArrayForAllFilesWithSelectionAndFailures)
{
	write("a.script", "resource(1) \"a\";\nresource(2) 2;\n");
	write("b.script", "resource(3) \"b\";\n");
	ASSERT_EQ(run({"-o", "a.rsrc", "a.script"}).status, 0);
	ASSERT_EQ(run({"-o", "b.rsrc", "b.script"}).status, 0);
	// The missing file in the middle makes the status 1 but neither ends the array nor keeps
	// b.rsrc out of it. Resource 2 of a.rsrc is a LONG, so --skip drops it.
	EXPECT_EQ(listed({"--skip", "LONG", "a.rsrc", "missing.rsrc", "b.rsrc"}, 1),
		"{\"file\": \"a.rsrc\", \"id\": 1, \"layout\": null, \"name\": \"\", \"size\": 2,"
		" \"type\": \"CSTR\", \"type_code\": 1129534546, \"value\": \"a\"}\n"
		"{\"file\": \"b.rsrc\", \"id\": 3, \"layout\": null, \"name\": \"\", \"size\": 2,"
		" \"type\": \"CSTR\", \"type_code\": 1129534546, \"value\": \"b\"}\n");
	// A selection that matches nothing is no failure, so the status stays 0. Python prints nothing
	// here, which alone would not prove an empty array; the raw text does.
	EXPECT_EQ(listed({"--only", "ICON", "a.rsrc"}), "");
	EXPECT_EQ(raw, "[]\n");
}

TEST_F(JsonListingTest, PicturesSayWhatTheyAreAndTheirSize)
{
	SKIP_WITHOUT_PICTURES();
	const std::string data_dir = std::string(QUOR_TEST_DIR) + "/data";
	write("icon01.ncif", read_file(data_dir + "/icons/icon01.ncif"));
	write("shot.png", read_file(data_dir + "/icons/icon01.png"));
	// The large icon is given as one byte yet listed with 1024, one for each of its 32 x 32
	// pixels. Resource 3 has the type of a vector icon but just five bytes, so it must come out
	// without kind, width and height.
	write("app.script",
		"resource vector_icon import \"icon01.ncif\";\n"
		"resource(2, \"shot\") #'PNG ' import \"shot.png\";\n"
		"resource large_icon array { $\"00\" };\n"
		"resource(3) #'VICN' $\"6E63696601\";\n");
	ASSERT_EQ(run({"--raw-imports", "-w", "-o", "app.rsrc", "app.script"}).status, 0);
	// The selection mixes whole types with BBMP:21, a type and an id, which picks a single bitmap
	// of the toolbar file. The blank in "PNG " belongs to the four-character type. The file member
	// repeats the path as given on the command line, so data_dir is pasted into the expected text
	// and must hold nothing that JSON would escape.
	EXPECT_EQ(listed({"app.rsrc", data_dir + "/bitmaps/toolbar.rsrc", "--only", "VICN,PNG ,ICON,BBMP:21"}),
		"{\"file\": \"app.rsrc\", \"height\": 64, \"id\": 101, \"kind\": \"vector icon\","
		" \"layout\": null, \"name\": \"BEOS:ICON\", \"size\": 562, \"type\": \"VICN\","
		" \"type_code\": 1447641934, \"width\": 64}\n"
		"{\"file\": \"app.rsrc\", \"height\": 128, \"id\": 2, \"kind\": \"image\", \"layout\": null,"
		" \"name\": \"shot\", \"size\": 15222, \"type\": \"PNG \", \"type_code\": 1347307296, \"width\": 128}\n"
		"{\"file\": \"app.rsrc\", \"height\": 32, \"id\": 101, \"kind\": \"icon\", \"layout\": null,"
		" \"name\": \"BEOS:L:STD_ICON\", \"size\": 1024, \"type\": \"ICON\", \"type_code\": 1229147982,"
		" \"width\": 32}\n"
		"{\"file\": \"app.rsrc\", \"id\": 3, \"layout\": null, \"name\": \"\", \"size\": 5,"
		" \"type\": \"VICN\", \"type_code\": 1447641934}\n"
		"{\"file\": \"" + data_dir + "/bitmaps/toolbar.rsrc\", \"height\": 32, \"id\": 21,"
		" \"kind\": \"bitmap\", \"layout\": \"1BOF\", \"name\": \"BMP:SENDMESSAGE\", \"size\": 1171,"
		" \"type\": \"BBMP\", \"type_code\": 1111641424, \"width\": 32}\n");
}

}  // namespace
}  // namespace quor_test
