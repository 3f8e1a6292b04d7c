// The tolerant reader on hand-built files: what the platform's tools are
// known to write is read, what does not parse is refused, and nothing is
// read outside the bytes given, truncated files included.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "builders.h"
#include "platform/resource_reader.h"

using namespace platform_test;

namespace {

constexpr uint32_t type_a = 0x41414141;  // 'AAAA'
constexpr uint32_t type_b = 0x42424242;  // 'BBBB'

// type id "name" size, one line per resource found, or the failure.
std::string read_all(const std::string& bytes)
{
	std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
	memcpy(copy.get(), bytes.data(), bytes.size());
	found_list_t found;
	status_t status = read_resource_file(copy.get(), bytes.size(), &found);
	if (status != B_OK)
		return status == B_NOT_A_RESOURCE_FILE ? "not a resource file" : "other error";
	std::string out;
	for (const found_resource_t& entry : found) {
		std::string name(entry.name, strnlen(entry.name, entry.name_size));
		out += std::string(word(entry.type, true)) + " " + std::to_string(entry.id) + " \""
			+ name + "\" " + std::string(entry.data, entry.size) + "\n";
	}
	return out;
}

// Three resources, two of type AAAA, with the infos in index order.
table_builder plain_table(bool big = false)
{
	table_builder table;
	table.big = big;
	table.type(type_a).info(1, 1, "one").info(3, 3, "three").sep();
	table.type(type_b).info(2, 2, "").sep();
	return table;
}

const std::vector<std::string> plain_data = {"first", "second", "third"};
const std::string plain_listing = "AAAA 1 \"one\" first\nBBBB 2 \"\" second\nAAAA 3 \"three\" third\n";

std::string plain_file()
{
	return rs_file(build_block(plain_data, plain_table().with_checksum()));
}

}  // namespace

TEST(ResourceReading, ReadsAPlainFile)
{
	EXPECT_EQ(read_all(plain_file()), plain_listing);
	EXPECT_EQ(read_all(""), "");
}

TEST(ResourceReading, WalksByInfoIndexWhateverTheTableOrder)
{
	table_builder table;
	table.type(type_b).info(2, 2, "").sep();
	table.type(type_a).info(3, 3, "three").info(1, 1, "one").sep();
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, table.with_checksum()))), plain_listing);
}

TEST(ResourceReading, ToleratesWhatOtherToolsWrite)
{
	struct row_t {
		const char* what;
		void (*change)(std::string* file);
	} rows[] = {
		{"file magic bytes 2 and 3", [](std::string* f) { (*f)[2] = 'x'; (*f)[3] = 'y'; }},
		{"count too small", [](std::string* f) { set_word(f, 4 + 4, 1); }},
		{"count too large", [](std::string* f) { set_word(f, 4 + 4, 90); }},
		{"header pad words", [](std::string* f) { set_word(f, 4 + 24, 0x3FEE4776); }},
		{"index header filler", [](std::string* f) { set_word(f, 4 + 76, 0x12345678); }},
		{"unknown section", [](std::string* f) { set_word(f, 4 + 1700, 0xDEADBEEF); }},
	};
	for (const row_t& row : rows) {
		std::string file = plain_file();
		row.change(&file);
		EXPECT_EQ(read_all(file), plain_listing) << row.what;
	}
}

TEST(ResourceReading, TableWithoutChecksumAndTerminator)
{
	std::string table = plain_table().bytes;
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, table))), plain_listing);
	// A table that simply stops after its last info.
	table.resize(table.size() - 8);
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, table))), plain_listing);
}

TEST(ResourceReading, InfosOutOfRangeOrRepeatedAndEntriesWithoutInfo)
{
	table_builder table;
	table.type(type_a).info(1, 1, "one").info(7, 1, "again").info(8, 0, "zero").sep();
	table.type(type_b).info(3, 3, "").info(9, 4, "past").sep();
	// Entry 2 has no info: left out.
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, table.with_checksum()))),
		"AAAA 1 \"one\" first\nBBBB 3 \"\" third\n");
}

TEST(ResourceReading, DataAnywhereAndOfNoBytes)
{
	// The data moved after the table, in reverse order, one entry empty.
	std::string table = plain_table().with_checksum();
	std::string block = build_block({"", "", ""}, table);
	uint32_t offset = (uint32_t)block.size();
	block += "thirdXsecondYfirst";
	set_word(&block, 200, offset + 13);
	set_word(&block, 204, 5);
	set_word(&block, 212, offset + 6);
	set_word(&block, 216, 0);
	set_word(&block, 224, offset);
	set_word(&block, 228, 5);
	EXPECT_EQ(read_all(rs_file(block)),
		"AAAA 1 \"one\" first\nBBBB 2 \"\" \nAAAA 3 \"three\" third\n");
}

TEST(ResourceReading, BigEndianPowerPcFile)
{
	std::string block = build_block(plain_data, plain_table(true).with_checksum(), true);
	std::string header = "Joy!resf" + std::string(32, '\0');
	EXPECT_EQ(read_all(header + block), plain_listing);
}

// The block's own magic gives its byte order, whatever holds it.
TEST(ResourceReading, ByteOrderOfTheBlockFromItsMagic)
{
	std::string ppc_header = "Joy!resf" + std::string(32, '\0');
	std::string little = build_block(plain_data, plain_table().with_checksum());
	std::string big = build_block(plain_data, plain_table(true).with_checksum(), true);
	EXPECT_EQ(read_all(ppc_header + little), plain_listing);
	EXPECT_EQ(read_all(rs_file(big)), plain_listing);
	// The magic in neither order.
	set_word(&little, 0, 0x00104F45);
	EXPECT_EQ(read_all(ppc_header + little), "not a resource file");
}

TEST(ResourceReading, TypeBlocksWithoutInfosAddNothing)
{
	table_builder table;
	table.type(0x4D494D53).sep();  // 'MIMS'
	table.type(type_a).info(1, 1, "one").info(3, 3, "three").sep();
	table.type(0x4D534747).sep().type(0x41505056).sep();  // 'MSGG', 'APPV'
	table.type(type_b).info(2, 2, "").sep();
	table.type(0x41505046).sep();  // 'APPF'
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, table.with_checksum()))), plain_listing);
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, table.bytes))), plain_listing);

	table_builder only_empty;
	only_empty.type(type_a).sep().type(type_b).sep();
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, only_empty.with_checksum()))), "");
	// A type code that ends the table is no block.
	only_empty.type(type_a);
	EXPECT_EQ(read_all(rs_file(build_block(plain_data, only_empty.bytes))),
		"not a resource file");
}

// The plain file with its index section moved behind the table, sized to
// hold just its entries; the old place is overwritten.
std::string file_with_index_moved(uint32_t index_size)
{
	std::string block = build_block(plain_data, plain_table().with_checksum());
	uint32_t moved = (uint32_t)block.size();
	block += block.substr(68, index_size);
	set_word(&block, 8, moved);
	set_word(&block, moved, moved);
	set_word(&block, moved + 4, index_size);
	block.replace(68, 200, std::string(200, '\x5A'));
	return rs_file(block);
}

TEST(ResourceReading, IndexSectionWhereTheHeaderSays)
{
	// 168 bytes: no multiple of 1536, and the admin size no longer agrees.
	EXPECT_EQ(read_all(file_with_index_moved(132 + 3 * 12)), plain_listing);
	// Room for two of the three entries: the third resource has none.
	EXPECT_EQ(read_all(file_with_index_moved(132 + 2 * 12 + 4)),
		"AAAA 1 \"one\" first\nBBBB 2 \"\" second\n");
	EXPECT_EQ(read_all(file_with_index_moved(100)), "not a resource file");
}

// The plain file with its table shift bytes after (or, negative, before)
// the place the index gives; junk fills the gap.
std::string file_with_table_shifted(int shift, const std::string& table)
{
	std::string block = build_block(plain_data, table);
	size_t stated = block.size() - table.size();
	if (shift > 0) {
		block.insert(stated, (size_t)shift, 'J');
	} else {
		block.append((size_t)-shift, 'J');
		set_word(&block, 188, (uint32_t)(stated - shift));
	}
	return rs_file(block);
}

TEST(ResourceReading, TableAFewBytesFromItsOffsetWithAnAgreeingChecksum)
{
	std::string table = plain_table().with_checksum();
	for (int shift : {1, 4, 8, -1, -3, -8})
		EXPECT_EQ(read_all(file_with_table_shifted(shift, table)), plain_listing) << shift;

	std::string wrong_checksum = table;
	set_word(&wrong_checksum, table.size() - 8, 0x12345678);
	std::string no_terminator = table.substr(0, table.size() - 4);
	struct row_t {
		const char* what;
		int shift;
		std::string table;
	} refused[] = {
		{"nine bytes after", 9, table},
		{"nine bytes before", -9, table},
		{"wrong checksum", 2, wrong_checksum},
		{"no checksum", 2, plain_table().bytes},
		{"no 0 word after the checksum", 2, no_terminator},
	};
	for (const row_t& row : refused)
		EXPECT_EQ(read_all(file_with_table_shifted(row.shift, row.table)), "not a resource file")
			<< row.what;
}

TEST(ResourceReading, RefusesWhatDoesNotParse)
{
	std::string good = plain_file();
	size_t table_at = 4 + 1964 + 16;
	struct row_t {
		const char* what;
		size_t offset;
		uint32_t value;
	} rows[] = {
		{"wrong block magic", 4, 0x444F1001},
		{"index section past the end", 4 + 8, 0x7FFFFFF0},
		{"index size past the end", 4 + 72, 0xFFFFFF00},
		{"entry offset past the end", 4 + 200, 0xFFFFFFF0},
		{"entry size past the end", 4 + 204, 0x10000},
		{"table offset past the end", 4 + 188, 0xFFFFFFFF},
		{"table size past the end", 4 + 192, 0x1000},
		{"wrong checksum", good.size() - 8, 0x12345678},
		{"name size past the table", table_at + 4 + 8, 0x0000FFFF},
	};
	for (const row_t& row : rows) {
		std::string bad = good;
		set_word(&bad, row.offset, row.value);
		EXPECT_EQ(read_all(bad), "not a resource file") << row.what;
	}
	EXPECT_EQ(read_all("XS\0\0" + good.substr(4)), "not a resource file");
	EXPECT_EQ(read_all("RS"), "not a resource file");
}

TEST(ResourceReading, TruncatedAtEveryOffset)
{
	std::string whole = plain_file();
	for (size_t length = 1; length < whole.size(); length++) {
		std::string result = read_all(whole.substr(0, length));
		EXPECT_NE(result, plain_listing) << length;
	}
}

// Hostile offsets near 2^32 must not wrap around into the file.
TEST(ResourceReading, OffsetsThatWouldWrapAreRefused)
{
	std::string good = plain_file();
	std::string bad = good;
	set_word(&bad, 4 + 200, 0xFFFFFFFF);
	set_word(&bad, 4 + 204, 2);
	EXPECT_EQ(read_all(bad), "not a resource file");
	bad = good;
	set_word(&bad, 4 + 8, 0xFFFFFFF0);
	EXPECT_EQ(read_all(bad), "not a resource file");
}
