// The command and pictures: PNG files imported as icons.
#include <gtest/gtest.h>

#include "host/command_fixture.h"

using namespace quor_test;

namespace {

const std::string pictures_dir = std::string(QUOR_TEST_DIR) + "/cases/values/pictures";

class PicturesTest : public CommandTest {
protected:
	void copy_picture(const std::string& name)
	{
		write(name, read_file(pictures_dir + "/" + name));
	}
};

// The command converts by default; --raw-imports keeps the file's bytes.
TEST_F(PicturesTest, ImportedPngBecomesAnIconUnlessRaw)
{
	copy_picture("colours.png");
	write("app.script", "resource(1, \"BEOS:M:STD_ICON\") mini_icon import \"colours.png\";\n");
	command_result_t converted = run({"-o", "icon.rsrc", "app.script"});
	ASSERT_EQ(converted.status, 0) << converted.err;
	EXPECT_EQ(list("icon.rsrc"), "'MICN' 1 256 \"BEOS:M:STD_ICON\"\n");
	EXPECT_NE(converted.err.find("app.script:1:49: warning: colours.png: 239 of 256 pixels are not in "
		"the system palette and take the nearest colour"), std::string::npos) << converted.err;

	write("raw.script", "resource(1) #'MICN' import \"colours.png\";\n");
	command_result_t raw = run({"--raw-imports", "-o", "raw.rsrc", "raw.script"});
	ASSERT_EQ(raw.status, 0) << raw.err;
	EXPECT_EQ(list("raw.rsrc"), "'MICN' 1 838 \"\"\n");
	EXPECT_EQ(raw.err, "");
}

TEST_F(PicturesTest, PngOfTheWrongSizeIsAnErrorAtTheImport)
{
	copy_picture("wide.png");
	write("app.script", "resource large_icon\n  import \"wide.png\";\n");
	command_result_t result = run({"-o", "app.rsrc", "app.script"});
	EXPECT_EQ(result.status, 1);
	EXPECT_NE(result.err.find("app.script:2:10: error: wide.png is 48x40 pixels; a large icon must be 32x32"),
		std::string::npos) << result.err;
	EXPECT_FALSE(exists("app.rsrc"));
}

}  // namespace
