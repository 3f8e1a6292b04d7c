// Warnings of the decompiler: a script it writes that would not compile.
#include <gtest/gtest.h>

#include "../platform/builders.h"
#include "builders.h"
#include "support/support.h"

using namespace decompile_test;
using quor_test::TempDir;
using quor_test::WarningLog;
using quor_test::decompile_files;
using quor_test::read_file;

namespace {

TEST(DecompileWarnings, TwoResourcesOfOneTypeAndIdAreNamed)
{
	// Other tools may store two resources of one type and id in a file.
	platform_test::table_builder table;
	table.type(code("LONG")).info(1, 1, "").info(1, 2, "").info(2, 3, "").sep();
	table.type(0x01020304).info(7, 4, "").sep();
	TempDir dir;
	std::string first = dir.file("first.rsrc"), second = dir.file("second.rsrc");
	quor_test::write_file(first, platform_test::rs_file(platform_test::build_block(
		{bytes_of<int32_t>(1), bytes_of<int32_t>(2), bytes_of<int32_t>(3), "x"}, table.with_checksum())));
	write_resources(second, {{code("LONG"), 2, "", bytes_of<int32_t>(4)},
		{code("LONG"), 3, "", bytes_of<int32_t>(5)}, {0x01020304, 7, "", "y"}});
	ASSERT_EQ(decompile_files({first, second}, dir.file("quiet.script")), 0);
	WarningLog log;
	ASSERT_EQ(decompile_files({first, second}, dir.file("warned.script")), 0);
	EXPECT_EQ(log.text(),
		first + ":0:0: a second resource of type 'LONG' and id 1: the script does not compile\n" +
		second + ":0:0: a second resource of type 'LONG' and id 2: the script does not compile\n" +
		second + ":0:0: a second resource of type 0x01020304 and id 7: the script does not compile\n");
	EXPECT_EQ(read_file(dir.file("warned.script")), read_file(dir.file("quiet.script")));

	// Each run starts afresh.
	WarningLog again;
	ASSERT_EQ(decompile_files({second}, dir.file("again.script")), 0);
	EXPECT_EQ(again.text(), "");
}

}  // namespace
