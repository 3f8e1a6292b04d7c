// Message and archive values against flattened bytes built here from the
// documented layout (17-byte header with its checksum, fields in order of
// first addition, variable-size items padded to 8, end byte), and imports.
#include "tables_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "parser/actions.h"
#include "parser/messages.h"
#include "support/support.h"

using namespace quor;
using namespace quor_test;

namespace {

// Builds flattened messages byte by byte, independently of the parser, and compares them with what
// make_message and make_archive return. flat_message puts the header around the records from
// flat_field, and DocumentedExamples holds both the parser and this builder to literal hex, which
// gives the later comparisons their footing. The import tests add a temporary directory to the
// include path and read files from it.
void put32(std::string& out, uint32_t v)
{
	for (int i = 0; i < 4; i++)
		out += (char)(v >> (8 * i));
}

// Each byte passes through uint8_t first, since a char above 0x7f could otherwise be sign-extended
// and spoil the higher bytes.
uint32_t big_endian(const std::string& s, size_t at)
{
	return (uint32_t)(uint8_t)s[at] << 24 | (uint32_t)(uint8_t)s[at + 1] << 16 |
		(uint32_t)(uint8_t)s[at + 2] << 8 | (uint8_t)s[at + 3];
}

// Items are the bare bytes, with a string's NUL included; flat_field adds the lengths and the
// padding.
struct field_spec {
	std::string name;
	uint32_t type;
	std::vector<std::string> items;
};

// One variable-size field record.
std::string flat_field(const field_spec& f)
{
	std::string data;
	for (const std::string& item : f.items) {
		put32(data, (uint32_t)item.size());
		data += item;
		// The padding is measured over all the data so far, so each item starts on a multiple of
		// 8. "image" with its NUL takes 4 + 6 bytes and is padded to 16.
		while (data.size() % 8 != 0)
			data += '\0';
	}
	size_t count = f.items.size();
	// The short form needs both the count and the padded data size to fit in one byte; otherwise
	// both are written in four.
	bool mini = count <= 255 && data.size() <= 255;
	// One short item gives 0x0b, two short items give 0x03.
	uint8_t flags = 0x01 | (mini ? 0x02 : 0) | (count == 1 ? 0x08 : 0);
	std::string out(1, (char)flags);
	put32(out, f.type);
	// Flag 0x08 already tells that there is one item, so the count is left out.
	if (count != 1) {
		if (mini)
			out += (char)count;
		else
			put32(out, (uint32_t)count);
	}
	if (mini)
		out += (char)data.size();
	else
		put32(out, (uint32_t)data.size());
	// The name's length has a single byte, which limits names to 255 bytes. No NUL follows the
	// name.
	out += (char)f.name.size();
	return out + f.name + data;
}

std::string flat_message(uint32_t what, const std::vector<field_spec>& fields)
{
	std::string body;
	for (const field_spec& f : fields)
		body += flat_field(f);
	body += '\0';
	std::string out = "1BOF";
	std::string tail;
	// The size covers the 17 header bytes and the body with its end byte, so a message without
	// fields has 18, or 0x12.
	put32(tail, (uint32_t)(17 + body.size()));
	put32(tail, what);
	tail += '\x01';
	// The checksum reads size and what as big-endian words although they are stored low byte
	// first. For the empty message that is 0x12000000 + 0 + 1, written as 01 00 00 12.
	uint32_t checksum = big_endian(tail, 0) + big_endian(tail, 4) + (uint8_t)tail[8];
	put32(out, checksum);
	return out + tail + body;
}

// The size is passed explicitly because the bytes contain NULs, which would end a C string early.
std::string bytes_of(const data_t& d)
{
	return std::string(static_cast<const char*>(d.ptr), d.size);
}

std::string le32(uint32_t v)
{
	std::string s;
	put32(s, v);
	return s;
}

std::string cstr(const char* text)
{
	return std::string(text, strlen(text) + 1);
}

class Messages : public ParserTest {
protected:
	// Fields as the grammar collects them: a name string and a value.
	list_t fields(std::initializer_list<data_t> values)
	{
		list_t l = empty_list();
		for (const data_t& v : values)
			l = l.count == 0 ? make_data_list(v) : concat_data_list(l, v);
		return l;
	}
	data_t field(const char* name, data_t value) { return msg_field(string_of(name), value); }
};

// The layout as given, byte for byte; it also checks the builder above.
TEST_F(Messages, DocumentedExamples)
{
	data_t empty = make_message(empty_list(), 0);
	EXPECT_EQ(hex(empty), "31 42 4f 46 01 00 00 12 12 00 00 00 00 00 00 00 01 00");
	EXPECT_STREQ(empty.type.name, "message");
	// The total 0x2e is 17 header bytes, 28 for the field and the end byte.
	data_t types = make_message(fields({field("types", string_of("image"))}), 0);
	EXPECT_EQ(hex(types),
		"31 42 4f 46 01 00 00 2e 2e 00 00 00 00 00 00 00 01 0b 52 54 53 43 10 05 "
		"74 79 70 65 73 06 00 00 00 69 6d 61 67 65 00 00 00 00 00 00 00 00");
	EXPECT_EQ(bytes_of(types), flat_message(0, {{"types", B_STRING_TYPE, {cstr("image")}}}));
}

TEST_F(Messages, ItemsOfOneNameShareAField)
{
	data_t d = make_message(fields({field("types", string_of("image")),
		field("types", string_of("text"))}), 0);
	EXPECT_EQ(bytes_of(d), flat_message(0, {{"types", B_STRING_TYPE, {cstr("image"), cstr("text")}}}));
	// flags 0x03, count 2, 32 bytes of data
	EXPECT_EQ(hex(d.ptr, 8), "31 42 4f 46 01 00 00 3f");
	EXPECT_EQ(hex(static_cast<char*>(d.ptr) + 17, 8), "03 52 54 53 43 02 20 05");
}

TEST_F(Messages, WhatAndFieldOrder)
{
	// The second b joins the first one's field although a came between them. Numbers are laid out
	// like strings here, each with its length: an int32 takes 4 + 4 bytes and needs no padding.
	data_t d = make_message(fields({field("b", int_literal(1)), field("a", float_literal(1.0)),
		field("b", int_literal(2))}), 7);
	EXPECT_EQ(bytes_of(d), flat_message(7, {
		{"b", B_INT32_TYPE, {le32(1), le32(2)}},
		{"a", B_FLOAT_TYPE, {le32(0x3f800000)}}}));
}

TEST_F(Messages, TypedAndCodedFields)
{
	// A code alone changes only the field's type code and leaves the int32 value as it is. A type
	// alone casts the value, 300 becoming 2c, and uses that type's code. Given both, the value is
	// cast to the type but stored under the code.
	data_t d = make_message(fields({
		coded_msg_field(0x52474241, string_of("c"), int_literal(5)),
		typed_msg_field(get_type("int8"), string_of("t"), int_literal(300)),
		coded_typed_msg_field(0x41424344, get_type("int16"), string_of("u"), int_literal(1))}), 0);
	EXPECT_EQ(bytes_of(d), flat_message(0, {
		{"c", 0x52474241, {le32(5)}},
		{"t", B_INT8_TYPE, {std::string(1, '\x2c')}},
		{"u", 0x41424344, {std::string("\x01\x00", 2)}}}));
}

TEST_F(Messages, LongFieldsAndNesting)
{
	data_t inner = make_message(fields({field("n", int_literal(3))}), 9);
	std::string inner_bytes = flat_message(9, {{"n", B_INT32_TYPE, {le32(3)}}});
	// With its length the item takes 304 bytes, too many for the short form, so this reaches the
	// four-byte size. The inner message is stored whole, header included.
	data_t big = make_data(300, get_type("raw"));
	memset(big.ptr, 0xab, 300);
	data_t d = make_message(fields({field("m", inner), field("r", big)}), 0);
	EXPECT_EQ(bytes_of(d), flat_message(0, {
		{"m", B_MESSAGE_TYPE, {inner_bytes}},
		{"r", B_RAW_TYPE, {std::string(300, '\xab')}}}));
}

TEST_F(Messages, ArchivesEndWithClassThenAddOn)
{
	// A null add-on leaves the add_on field out altogether.
	data_t a = make_archive(fields({field("x", int_literal(1))}), tracked("Foo"), nullptr, 0);
	EXPECT_EQ(bytes_of(a), flat_message(0, {
		{"x", B_INT32_TYPE, {le32(1)}},
		{"class", B_STRING_TYPE, {cstr("Foo")}}}));
	data_t b = make_archive(fields({field("x", int_literal(1))}), tracked("Foo"),
		tracked("application/x-vnd.addon"), 3);
	EXPECT_EQ(bytes_of(b), flat_message(3, {
		{"x", B_INT32_TYPE, {le32(1)}},
		{"class", B_STRING_TYPE, {cstr("Foo")}},
		{"add_on", B_STRING_TYPE, {cstr("application/x-vnd.addon")}}}));
}

TEST_F(Messages, ArchiveClassJoinsABodyFieldOfTheSameName)
{
	// The class is added after the body, so "Base" stays the first item.
	data_t a = make_archive(fields({field("class", string_of("Base"))}), tracked("Foo"), nullptr, 0);
	EXPECT_EQ(bytes_of(a), flat_message(0, {{"class", B_STRING_TYPE, {cstr("Base"), cstr("Foo")}}}));
}

TEST_F(Messages, RefusedFieldsFailTheCompile)
{
	std::string long_name(256, 'n');
	std::string longest(255, 'n');
	EXPECT_EQ(abort_message([&] { make_message(fields({field("", int_literal(1))}), 0); }),
		"cannot add field ");
	EXPECT_EQ(abort_message([&] {
		make_message(fields({field(long_name.c_str(), int_literal(1))}), 0);
	}), "cannot add field " + long_name);
	// A field holds items of one type, so a string can't join an int32 field of the same name.
	EXPECT_EQ(abort_message([&] {
		make_message(fields({field("a", int_literal(1)), field("a", string_of("x"))}), 0);
	}), "cannot add field a");
	EXPECT_EQ(abort_message([&] {
		make_archive(fields({field("class", int_literal(1))}), tracked("Foo"), nullptr, 0);
	}), "cannot add field class");
	// 255 bytes is the longest name that fits the length byte; the empty message means nothing
	// aborted.
	EXPECT_EQ(abort_message([&] {
		data_t d = make_message(fields({field(longest.c_str(), int_literal(1))}), 0);
		EXPECT_EQ(bytes_of(d), flat_message(0, {{longest, B_INT32_TYPE, {le32(1)}}}));
	}), "");
}

TEST_F(Messages, BuildingFreesTheFields)
{
	size_t live = count_mem();
	data_t d = make_message(fields({field("a", int_literal(1)), field("b", string_of("x"))}), 0);
	EXPECT_EQ(count_mem(), live + 1);
	free_mem(d.ptr);
	// The fields, the class and the add-on string are all consumed, leaving just the archive's
	// block.
	data_t a = make_archive(fields({field("a", int_literal(1))}), tracked("C"), tracked("S"), 0);
	EXPECT_EQ(count_mem(), live + 1);
	free_mem(a.ptr);
}

class Import : public Messages {
protected:
	// The base set-up runs first and the tear-down goes in reverse, so the directory is on the
	// include path only while the parser is set up.
	void SetUp() override
	{
		Messages::SetUp();
		quor_add_include_dir(dir.path().c_str());
	}
	void TearDown() override
	{
		quor_free_include_dirs();
		Messages::TearDown();
	}
	// As a member it is created before SetUp and destroyed after TearDown, so it exists for as
	// long as the include path names it.
	TempDir dir;
};

TEST_F(Import, GivesTheFileBytesAsRaw)
{
	// The literal is split because \xff would otherwise take the hex digits of "abc" into the
	// escape. The length 6 is given because the first byte is a NUL.
	write_file(dir.file("data.bin"), std::string("\x00\x01\xff" "abc", 6));
	write_file(dir.file("empty"), "");
	data_t d = import_data(tracked("data.bin"));
	EXPECT_STREQ(d.type.name, "raw");
	EXPECT_EQ(hex(d), "00 01 ff 61 62 63");
	EXPECT_EQ(import_data(tracked("empty")).size, 0u);
}

TEST_F(Import, MissingFilesAreRefusedByTheirWrittenName)
{
	EXPECT_EQ(abort_message([] { import_data(tracked("absent.bin")); }), "cannot import absent.bin");
	// A directory is refused with the same message as an absent file.
	mkdir(dir.file("folder").c_str(), 0700);
	EXPECT_EQ(abort_message([] { import_data(tracked("folder")); }), "cannot import folder");
}

// 4 GiB does not fit a value's size; a sparse file shows it without
// taking the space.
TEST_F(Import, FilesOf4GiBAreRefused)
{
	// Cut to 32 bits these sizes would be 0 and 1 and look like tiny files, so the check has to be
	// made on the full size.
	for (off_t size : {(off_t)1 << 32, ((off_t)1 << 32) + 1}) {
		std::string path = dir.file("huge");
		int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
		ASSERT_GE(fd, 0);
		if (ftruncate(fd, size) != 0) {
			// GTEST_SKIP returns from the test, so the descriptor must be closed before it.
			close(fd);
			GTEST_SKIP() << "no sparse files here";
		}
		close(fd);
		EXPECT_EQ(abort_message([] { import_data(tracked("huge")); }), "cannot import huge");
	}
}

}  // namespace
