// The command and pictures: PNG files imported as icons.
#include <gtest/gtest.h>

#include "host/command_fixture.h"

using namespace quor_test;

namespace {

const std::string pictures_dir = std::string(QUOR_TEST_DIR) + "/cases/values/pictures";

class PicturesTest : public CommandTest {
protected:
	// Copies the picture into the test's folder under its own name, so that scripts can import it
	// without a path and the messages show just that name.
	void copy_picture(const std::string& name)
	{
		write(name, read_file(pictures_dir + "/" + name));
	}
};

// The command converts by default; --raw-imports keeps the file's bytes.
TEST_F(PicturesTest, ImportedPngBecomesAnIconUnlessRaw)
{
	SKIP_WITHOUT_PICTURES();
	copy_picture("colours.png");
	write("app.script", "resource(1, \"BEOS:M:STD_ICON\") mini_icon import \"colours.png\";\n");
	command_result_t converted = run({"-o", "icon.rsrc", "app.script"});
	ASSERT_EQ(converted.status, 0) << converted.err;
	EXPECT_EQ(list("icon.rsrc"), "'MICN' 1 256 \"BEOS:M:STD_ICON\" icon 16x16\n");
	// Column 49 is the opening quote of the file name in the import. The count is out of 16 x 16 =
	// 256 pixels, each stored as one byte, which is also the size listed above.
	EXPECT_NE(converted.err.find("app.script:1:49: warning: colours.png: 239 of 256 pixels are not in "
		"the system palette and take the nearest colour"), std::string::npos) << converted.err;

	write("raw.script", "resource(1) #'MICN' import \"colours.png\";\n");
	command_result_t raw = run({"--raw-imports", "-o", "raw.rsrc", "raw.script"});
	ASSERT_EQ(raw.status, 0) << raw.err;
	// Unconverted, the resource has the PNG file's own 838 bytes, and the listing calls it a PNG
	// although its type is MICN. No pixel was matched to the palette, so there is no warning.
	EXPECT_EQ(list("raw.rsrc"), "'MICN' 1 838 \"\" image PNG 16x16\n");
	EXPECT_EQ(raw.err, "");
}

TEST_F(PicturesTest, PngOfTheWrongSizeIsAnErrorAtTheImport)
{
	copy_picture("wide.png");
	// The import stands on the second line so that the message proves its position: 2:10 is the
	// file name, not the start of the statement.
	write("app.script", "resource large_icon\n  import \"wide.png\";\n");
	command_result_t result = run({"-o", "app.rsrc", "app.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.err.find("app.script:2:10: error: wide.png is 48x40 pixels; a large icon must be 32x32"),
		std::string::npos) << result.err;
	EXPECT_FALSE(exists("app.rsrc"));
}

}  // namespace

namespace {

const std::string data_dir = std::string(QUOR_TEST_DIR) + "/data";

// -l says what each picture is after the line it always printed; bytes
// that only look like a picture get nothing.
TEST_F(PicturesTest, ListingNamesEachPicture)
{
	SKIP_WITHOUT_PICTURES();
	write("icon01.ncif", read_file(data_dir + "/icons/icon01.ncif"));
	write("shot.png", read_file(data_dir + "/icons/icon01.png"));
	write("app.script",
		"resource vector_icon import \"icon01.ncif\";\n"
		"resource(2, \"shot\") #'PNG ' import \"shot.png\";\n"
		"resource large_icon array { $\"00\" };\n"
		"resource(3) #'VICN' $\"6E63696601\";\n"
		"resource(4) #'ICON' $\"00\";\n");
	ASSERT_EQ(run({"--raw-imports", "-o", "app.rsrc", "app.script"}).status, 0);
	// The last two resources carry icon types but too few bytes, 5 and 1, so their lines end after
	// the name. A large icon needs 32 x 32 = 1024.
	EXPECT_EQ(list("app.rsrc"),
		"'VICN' 101 562 \"BEOS:ICON\" vector icon 64x64, 8 shapes\n"
		"'PNG ' 2 15222 \"shot\" image PNG 128x128\n"
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\" icon 32x32\n"
		"'VICN' 3 5 \"\"\n"
		"'ICON' 4 1 \"\"\n");
	std::string bitmaps = list(data_dir + "/bitmaps/toolbar.rsrc");
	// One bitmap for each of three colour spaces. The sizes fit the pixels plus 147 bytes of
	// message around them: 32 x 32 x 1 + 147 = 1171, 32 x 32 x 4 + 147 = 4243 and 8 x 18 x 4 + 147
	// = 723.
	for (const char* line : {"'BBMP' 21 1171 \"BMP:SENDMESSAGE\" message 1BOF bitmap 32x32 B_CMAP8\n",
		     "'BBMP' 22 4243 \"BMP:INVITATION\" message 1BOF bitmap 32x32 B_RGBA32\n",
		     "'BBMP' 23 723 \"BMP:BARBERPOLE\" message 1BOF bitmap 8x18 B_RGB32\n"})
		EXPECT_NE(bitmaps.find(line), std::string::npos) << line << bitmaps;
}

}  // namespace
