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

TEST(DecompileWarnings, SecondResourcesFoundWhereverTheirIdsFall)
{
	// Ids on both sides of every boundary of 64, runs of one type left and
	// taken up again, and type and id pairs that would meet if either's
	// bits were taken for the other's.
	struct pair_t {
		type_code type;
		int32_t id;
	};
	const pair_t first[] = {{code("LONG"), 63}, {code("LONG"), 64}, {code("LONG"), 0},
		{code("LONG"), -1}, {code("LONG"), -64}, {code("LONG"), -65}, {code("LONG"), INT32_MAX},
		{code("LONG"), INT32_MIN}, {code("TEXT"), 63}, {0, INT32_MIN}, {1, 0}, {0x80000000, 5},
		{code("LONG"), 127}, {code("LONG"), 96}};
	const pair_t second[] = {{code("LONG"), 128}, {code("LONG"), 65}, {code("LONG"), 63},
		{code("TEXT"), 64}, {code("LONG"), 127}, {code("TEXT"), 63}, {code("LONG"), -63},
		{code("LONG"), -65}, {1, INT32_MIN}, {0, 0}, {1, 0}, {0, 5}, {code("LONG"), INT32_MIN},
		{code("LONG"), 129}};
	TempDir dir;
	std::vector<resource_t> resources;
	for (const pair_t& p : first)
		resources.push_back({p.type, p.id, "", "x"});
	write_resources(dir.file("first.rsrc"), resources);
	resources.clear();
	for (const pair_t& p : second)
		resources.push_back({p.type, p.id, "", "y"});
	write_resources(dir.file("second.rsrc"), resources);
	WarningLog log;
	ASSERT_EQ(decompile_files({dir.file("first.rsrc"), dir.file("second.rsrc")},
		dir.file("out.script")), 0);
	std::string second_file = dir.file("second.rsrc") + ":0:0: a second resource of type ";
	EXPECT_EQ(log.text(),
		second_file + "'LONG' and id 63: the script does not compile\n" +
		second_file + "'LONG' and id 127: the script does not compile\n" +
		second_file + "'TEXT' and id 63: the script does not compile\n" +
		second_file + "'LONG' and id -65: the script does not compile\n" +
		second_file + "0x00000001 and id 0: the script does not compile\n" +
		second_file + "'LONG' and id -2147483648: the script does not compile\n");

	// The next run starts afresh, also where it begins beside the ids the
	// last one ended with.
	WarningLog again;
	ASSERT_EQ(decompile_files({dir.file("second.rsrc")}, dir.file("again.script")), 0);
	EXPECT_EQ(again.text(), "");
}

}  // namespace
