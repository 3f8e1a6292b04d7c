// The language tour's complete example: the documented text and
// examples/app.script are the same script, and it compiles into the
// application's resources.
#include <gtest/gtest.h>

#include "support/support.h"

using namespace quor_test;

namespace {

const std::string source_dir = std::string(QUOR_TEST_DIR) + "/..";

// The first fenced block after the heading of the README's example.
std::string example_block(const std::string& doc)
{
	size_t heading = doc.find("### A complete example");
	size_t start = doc.find("```\n", heading);
	size_t end = doc.find("\n```", start + 3);
	if (heading == std::string::npos || start == std::string::npos || end == std::string::npos)
		return "";
	return doc.substr(start + 4, end - start - 3);
}

TEST(LanguageExample, DocumentShowsTheExampleScript)
{
	std::string script = read_file(source_dir + "/examples/app.script");
	ASSERT_FALSE(script.empty());
	EXPECT_EQ(example_block(read_file(source_dir + "/README.md")), script);
}

TEST(LanguageExample, Compiles)
{
	TempDir dir;
	// The icons are imported from beside the script and converted, as the
	// command does.
	CompileResult r = compile_files({source_dir + "/examples/app.script"}, dir.file("app.rsrc"), {},
		QUOR_LOCAL_INCLUDES | QUOR_CONVERT_IMPORTS);
	ASSERT_EQ(r.status, 0) << r.error;
	EXPECT_EQ(list_file(dir.file("app.rsrc"), false),
		"'MIMS' 1 32 \"BEOS:APP_SIG\"\n"
		"'APPF' 1 4 \"BEOS:APP_FLAGS\"\n"
		"'APPV' 1 340 \"BEOS:APP_VERSION\"\n"
		"'VICN' 101 310 \"BEOS:ICON\"\n"
		"'ICON' 101 1024 \"BEOS:L:STD_ICON\"\n"
		"'MICN' 101 256 \"BEOS:M:STD_ICON\"\n"
		"'MSGG' 1 71 \"BEOS:FILE_TYPES\"\n"
		"'WSET' 1 53 \"default window\"\n"
		"'MSGG' 10 134 \"startup\"\n"
		"'MSGG' 2 252 \"tools view\"\n");
}

}  // namespace
