// Value records: constructors, joining into raw bytes, resizing, and the
// lists the grammar grows.
#include "tables_fixture.h"

#include "compile/driver.h"
#include "parser/actions.h"
#include "parser/emit.h"
#include "platform/storage.h"
#include "support/support.h"

using namespace quor;
using namespace quor_test;

namespace {

using Values = ParserTest;

// Checks value records at the level of their memory: the bytes, the type, and the number of live
// blocks that count_mem reports. Operations that take over their operands are measured by counting
// before and after, so the order of allocation and counting matters in these tests. The last test
// goes further and writes resources to a real output file, to see that emitting leaves no block
// behind.
TEST_F(Values, EmptyValueHasABlock)
{
	data_t d = make_data(0, get_type("raw"));
	EXPECT_NE(d.ptr, nullptr);
	EXPECT_EQ(d.size, 0u);
	size_t live = count_mem();
	free_mem(d.ptr);
	EXPECT_EQ(count_mem(), live - 1);
}

TEST_F(Values, LiteralsStartWide)
{
	// Literals keep all 64 bits until something casts them, here stored low byte first.
	data_t i = make_int(0x0102030405060708ULL);
	EXPECT_EQ(i.type.code, B_UINT64_TYPE);
	EXPECT_EQ(hex(i), "08 07 06 05 04 03 02 01");
	data_t f = make_float(1.0);
	EXPECT_EQ(f.type.code, B_DOUBLE_TYPE);
	EXPECT_EQ(hex(f), "00 00 00 00 00 00 f0 3f");
	data_t b = make_bool(true);
	EXPECT_EQ(b.type.code, B_BOOL_TYPE);
	EXPECT_EQ(hex(b), "01");
}

TEST_F(Values, ConcatJoinsAllBytesAsRaw)
{
	// Joining does not treat strings specially: the NUL of "ab" stays in the middle.
	data_t d = concat_data(string_of("ab"), string_of("cd"));
	EXPECT_STREQ(d.type.name, "raw");
	EXPECT_EQ(hex(d), "61 62 00 63 64 00");
	data_t e = concat_data(make_data(0, get_type("raw")), make_data(0, get_type("string")));
	EXPECT_STREQ(e.type.name, "raw");
	EXPECT_EQ(e.size, 0u);
}

TEST_F(Values, ConcatFreesTheOperands)
{
	data_t d = value_of("raw", "01");
	// The count is taken with d already allocated. Each round replaces two operands with one
	// result, so after 100 rounds there is still a single block, now of 1 + 100 bytes.
	size_t live = count_mem();
	for (int i = 0; i < 100; i++)
		d = concat_data(d, value_of("int8", "02"));
	EXPECT_EQ(d.size, 101u);
	EXPECT_EQ(count_mem(), live);
}

struct resize_row {
	const char* type;
	const char* bytes;
	uint32_t n;
	const char* expected;
};

TEST_F(Values, ResizeCutsPadsAndKeepsTheNul)
{
	// Only a string gets a NUL forced into its last byte when cut: "hello" cut to 4 becomes "hel"
	// and a NUL, while raw and int32 simply lose their tail. An empty string has nothing to keep
	// and is filled with zeros.
	const resize_row rows[] = {
		{"string", "68 65 6c 6c 6f 00", 4, "68 65 6c 00"},
		{"string", "68 65 6c 6c 6f 00", 8, "68 65 6c 6c 6f 00 00 00"},
		{"string", "68 65 6c 6c 6f 00", 6, "68 65 6c 6c 6f 00"},
		{"int32", "02 01 00 00", 2, "02 01"},
		{"int32", "02 01 00 00", 8, "02 01 00 00 00 00 00 00"},
		{"raw", "61 62 63 64", 2, "61 62"},
		{"string", "", 3, "00 00 00"},
	};
	for (const resize_row& row : rows) {
		data_t d = resize_data(value_of(row.type, row.bytes), row.n);
		EXPECT_EQ(hex(d), row.expected) << row.type << " " << row.bytes << " to " << row.n;
		EXPECT_STREQ(d.type.name, row.type);
	}
}

TEST_F(Values, ResizeToTheSameSizeKeepsTheBlock)
{
	data_t d = value_of("raw", "01 02");
	void* before = d.ptr;
	// A new block would make pointers taken before the call stale, so the same address is
	// required.
	EXPECT_EQ(resize_data(d, 2).ptr, before);
}

TEST_F(Values, ResizeToZeroAborts)
{
	EXPECT_EQ(abort_message([] { resize_data(value_of("raw", "01"), 0); }), "invalid size 0");
	EXPECT_EQ(quor_err, QUOR_COMPILE_ERR);
}

TEST_F(Values, ListsKeepOrderAndOneArray)
{
	size_t live = count_mem();
	list_t l = make_data_list(value_of("int8", "01"));
	// The first and last items differ from the rest, so an item lost or moved while the array
	// grows would show.
	for (int i = 2; i <= 1000; i++)
		l = concat_data_list(l, value_of("int8", i == 1000 ? "ff" : "02"));
	ASSERT_EQ(l.count, 1000);
	data_t* items = static_cast<data_t*>(l.items);
	EXPECT_EQ(hex(items[0]), "01");
	EXPECT_EQ(hex(items[1]), "02");
	EXPECT_EQ(hex(items[999]), "ff");
	// 1000 value blocks and one array.
	EXPECT_EQ(count_mem(), live + 1001);
}

TEST_F(Values, FieldListsKeepOrder)
{
	// The same f is reused for each item, which works because the list stores a copy of the
	// record, not its address.
	field_t f = {};
	f.name = tracked("a");
	list_t l = make_field_list(f);
	f.name = tracked("b");
	l = concat_field_list(l, f);
	f.name = tracked("c");
	l = concat_field_list(l, f);
	ASSERT_EQ(l.count, 3);
	field_t* items = static_cast<field_t*>(l.items);
	EXPECT_STREQ(items[0].name, "a");
	EXPECT_STREQ(items[1].name, "b");
	EXPECT_STREQ(items[2].name, "c");
}

// Each resource's bytes and the names its id took are freed once it is in
// the output, so that a compile's memory does not grow with its resources.
TEST_F(Values, EmittingFreesTheValueAndTheIdsNames)
{
	TempDir dir;
	BFile file(dir.file("out.rsrc").c_str(), B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(rsrc.SetTo(&file, true), B_OK);
	// The symbol is added before any count is taken, so its own memory is part of each baseline.
	add_symbol(tracked("SYM"), 40);
	// The ids are given as functions so that their names are allocated inside the loop, after the
	// count; otherwise freeing them would push the count below the baseline.
	const struct {
		const char* label;
		uint32_t flags;
		quor::id_t (*id)();
	} rows[] = {
		{"number", 0, [] { return number_id(1); }},
		{"number and name", 0, [] { return number_name_id(2, string_of("two")); }},
		{"name", 0, [] { return name_id(string_of("three")); }},
		{"none", 0, [] { return no_id(); }},
		{"symbol", 0, [] { return symbol_id(tracked("SYM")); }},
		{"symbol as name", QUOR_SAVE_NAMES, [] { return symbol_id(tracked("SYM")); }},
		{"symbol and name", 0, [] { return symbol_name_id(tracked("SYM"), string_of("sym")); }},
	};
	// Each row gets its own type code, since the three symbol rows share id 40 and would clash as
	// duplicates under one code.
	uint32_t code = 1;
	for (const auto& row : rows) {
		// The flags outlast a row, so each one sets its own, and they are cleared after the loop
		// for the tests that follow.
		quor_set_flags(row.flags);
		size_t live = count_mem();
		add_resource(row.id(), code++, value_of("int32", "01 00 00 00"));
		EXPECT_EQ(count_mem(), live) << row.label;
	}
	quor_set_flags(0);
	rsrc.Unset();
}

}  // namespace
