// Resources appended to executables: ELF in both byte orders and widths,
// and PEF, each built here with its headers laid out by hand; read, and
// written into ELF files, whose own bytes stay as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "builders.h"
#include "platform/resource_reader.h"

using namespace platform_test;

namespace {

std::string dword(uint64_t value, bool big)
{
	return big ? word((uint32_t)(value >> 32), true) + word((uint32_t)value, true)
		: word((uint32_t)value) + word((uint32_t)(value >> 32));
}

std::string pad_to(std::string bytes, size_t size, char fill = '\0')
{
	bytes.resize(size, fill);
	return bytes;
}

std::string resources_block(bool big)
{
	table_builder table;
	table.big = big;
	table.type(0x41505046).info(1, 1, "BEOS:APP_FLAGS").sep();
	return build_block({word(1, big)}, table.with_checksum(), big);
}

// ELF32 little-endian: the header and one 4 KiB-aligned segment of
// 0x1234 bytes from offset 0.
std::string elf32_executable(uint32_t segment_size)
{
	std::string file = std::string("\x7f" "ELF\x01\x01\x01", 7) + std::string(9, '\0');
	file += half(2) + half(3) + word(1) + word(0x8048000) + word(52) + word(0) + word(0);
	file += half(52) + half(32) + half(1) + half(40) + half(0) + half(0);
	file += word(1) + word(0) + word(0x8048000) + word(0x8048000) + word(segment_size)
		+ word(segment_size) + word(5) + word(0x1000);
	return pad_to(file, segment_size, '\x90');
}

// ELF64 big-endian object file: no segments, three sections (null, code,
// and an uninitialised one whose size takes no room in the file).
std::string elf64_object()
{
	const bool be = true;
	std::string file = std::string("\x7f" "ELF\x02\x02\x01", 7) + std::string(9, '\0');
	file += half(1, be) + half(21, be) + word(1, be) + dword(0, be) + dword(0, be) + dword(168, be)
		+ word(0, be);
	file += half(64, be) + half(56, be) + half(0, be) + half(64, be) + half(3, be) + half(0, be);
	file = pad_to(file, 64 + 100, 'c');
	file = pad_to(file, 168);
	auto section = [be](uint32_t type, uint64_t offset, uint64_t size) {
		return word(0, be) + word(type, be) + dword(0, be) + dword(0, be) + dword(offset, be)
			+ dword(size, be) + word(0, be) + word(0, be) + dword(1, be) + dword(0, be);
	};
	file += section(0, 0, 0) + section(1, 64, 100) + section(8, 16, 0x100000);
	return file;  // ends at 168 + 192 = 360
}

std::string listing(const std::string& bytes)
{
	std::unique_ptr<char[]> copy(new char[bytes.size() + 1]);
	memcpy(copy.get(), bytes.data(), bytes.size());
	found_list_t found;
	if (read_resource_file(copy.get(), bytes.size(), &found) != B_OK)
		return "refused";
	std::string out;
	for (const found_resource_t& entry : found)
		out += std::to_string(entry.id) + " " + std::string(entry.name, entry.name_size - 1) + " "
			+ std::to_string(entry.size) + "\n";
	return out;
}

const char* const app_flags = "1 BEOS:APP_FLAGS 4\n";

}  // namespace

TEST(ExecutableResources, Elf32AtTheNextSegmentBoundary)
{
	std::string file = pad_to(elf32_executable(0x1234), 0x2000) + resources_block(false);
	EXPECT_EQ(listing(file), app_flags);
	// Packed right after the segment, the block is not where the
	// alignment says it is.
	std::string packed = pad_to(elf32_executable(0x1234), 0x1240) + resources_block(false);
	EXPECT_EQ(listing(packed), "refused");
}

TEST(ExecutableResources, Elf64BigEndianObjectAlignedTo32)
{
	std::string file = pad_to(elf64_object(), 384) + resources_block(true);
	EXPECT_EQ(listing(file), app_flags);
}

TEST(ExecutableResources, PefAfterTheLastSection)
{
	std::string file = "Joy!peffpwpc" + word(1, true) + std::string(16, '\0') + half(1, true)
		+ half(1, true) + word(0, true);
	file += word(0xFFFFFFFF, true) + word(0, true) + word(100, true) + word(100, true)
		+ word(100, true) + word(68, true) + std::string("\x00\x00\x04\x00", 4);
	file = pad_to(file, 168, 'p') + resources_block(true);
	EXPECT_EQ(listing(file), app_flags);
}

TEST(ExecutableResources, WithoutResourcesOrWithBadHeadersRefused)
{
	EXPECT_EQ(listing(elf32_executable(0x1234)), "refused");
	EXPECT_EQ(listing(pad_to(elf32_executable(0x1234), 0x2000)), "refused");
	std::string past = pad_to(elf32_executable(0x1234), 0x2000) + resources_block(false);
	set_word(&past, 52 + 16, 0x7FFFFFFF);  // segment larger than the file
	EXPECT_EQ(listing(past), "refused");
	std::string table = pad_to(elf32_executable(0x1234), 0x2000) + resources_block(false);
	set_word(&table, 28, 0xFFFFFFF0);  // program headers past the end
	EXPECT_EQ(listing(table), "refused");
	std::string align = pad_to(elf32_executable(0x1234), 0x2000) + resources_block(false);
	set_word(&align, 52 + 28, 0xFFFFFFFF);  // alignment that would overflow
	EXPECT_EQ(listing(align), "refused");
}

TEST(ExecutableResources, TruncatedAtEveryOffset)
{
	for (const std::string& whole : {pad_to(elf64_object(), 384) + resources_block(true),
			pad_to(elf32_executable(0x1234), 0x2000) + resources_block(false)}) {
		for (size_t length = 1; length < whole.size(); length += 7)
			EXPECT_EQ(listing(whole.substr(0, length)), "refused") << length;
	}
}

namespace {

// A resource set laid out by hand in one byte order: CSTR resources with
// ids 1..count, each holding its id as text and named "r<id>".
std::string strings_block(int count, bool big)
{
	table_builder table;
	table.big = big;
	std::vector<std::string> data;
	table.type(B_STRING_TYPE);
	for (int id = 1; id <= count; id++) {
		data.push_back(std::to_string(id) + std::string(1, '\0'));
		table.info(id, (uint32_t)id, "r" + std::to_string(id));
	}
	table.sep();
	return build_block(data, count > 0 ? table.with_checksum()
		: word(0xFFFFFFFF) + word(0xFFFFFFFF) + word(0xFFFFFFFE, big) + word(0), big);
}

void add_strings(BResources* resources, int first, int last)
{
	for (int id = first; id <= last; id++) {
		std::string text = std::to_string(id);
		resources->AddResource(B_STRING_TYPE, id, text.c_str(), text.size() + 1,
			("r" + std::to_string(id)).c_str());
	}
}

// Compiles ids first..last into path the way a compile does, merging or not.
status_t write_strings(const std::string& path, int first, int last, bool merge)
{
	output_t out;
	status_t status = out.open(path, merge);
	if (status != B_OK)
		return status;
	add_strings(&out.resources, first, last);
	return out.resources.Sync();
}

struct elf_case_t {
	const char* what;
	std::string elf;
	size_t block_start;
	bool big;
};

std::vector<elf_case_t> elf_cases()
{
	return {
		{"32-bit little-endian executable", elf32_executable(0x1234), 0x2000, false},
		{"64-bit big-endian object file", elf64_object(), 384, true},
	};
}

std::string with_block(const elf_case_t& c, const std::string& block)
{
	return pad_to(c.elf, c.block_start) + block;
}

}  // namespace

TEST(ExecutableWriting, BlockGoesAfterTheElfDataInItsByteOrder)
{
	for (const elf_case_t& c : elf_cases()) {
		SCOPED_TRACE(c.what);
		temp_dir dir;
		std::string path = dir.file("app");
		write_file(path, c.elf);
		ASSERT_EQ(write_strings(path, 1, 3, false), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(3, c.big)));
		// Replaced by a larger set, then a smaller one, then none at all.
		ASSERT_EQ(write_strings(path, 1, 200, false), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(200, c.big)));
		ASSERT_EQ(write_strings(path, 1, 2, false), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(2, c.big)));
		ASSERT_EQ(write_strings(path, 1, 0, false), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(0, c.big)));
	}
}

namespace {

void set_half(std::string* bytes, size_t offset, uint16_t value, bool big)
{
	bytes->replace(offset, 2, half(value, big));
}

// The object file with its counts moved into section 0, as files with
// more sections or segments than 16 bits count keep them: the section
// count in its size, the segment count in its info.
std::string extended_sections()
{
	std::string file = elf64_object();
	set_half(&file, 60, 0, true);       // e_shnum: see section 0
	set_half(&file, 62, 0xFFFF, true);  // e_shstrndx: see section 0's link
	file.replace(168 + 32, 8, dword(3, true));
	set_word(&file, 168 + 40, 1, true);
	return file;
}

// One more segment, of 100 bytes at 0 aligned to 4 KiB, its count in
// section 0's info.
std::string extended_segments()
{
	std::string file = extended_sections();
	file.replace(32, 8, dword(64, true));  // e_phoff
	set_half(&file, 56, 0xFFFF, true);     // e_phnum: see section 0
	file.replace(64, 56, word(1, true) + word(5, true) + dword(0, true) + dword(0, true)
		+ dword(0, true) + dword(100, true) + dword(100, true) + dword(0x1000, true));
	set_word(&file, 168 + 44, 1, true);
	return file;
}

}  // namespace

// The counts kept in section 0 are read, so that the block goes after the
// section table and the segments' alignment, not over them.
TEST(ExecutableWriting, CountsKeptInSectionZeroAreRead)
{
	const elf_case_t cases[] = {
		{"sections counted in section 0", extended_sections(), 384, true},
		{"segments counted in section 0", extended_segments(), 4096, true},
	};
	for (const elf_case_t& c : cases) {
		SCOPED_TRACE(c.what);
		temp_dir dir;
		std::string path = dir.file("app");
		write_file(path, c.elf);
		ASSERT_EQ(write_strings(path, 1, 3, false), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(3, c.big)));
		ASSERT_EQ(write_strings(path, 4, 4, true), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(4, c.big)));
	}
}

TEST(ExecutableWriting, MergeAddsToTheBlockOrStartsOne)
{
	for (const elf_case_t& c : elf_cases()) {
		SCOPED_TRACE(c.what);
		temp_dir dir;
		std::string path = dir.file("app");
		write_file(path, c.elf);
		ASSERT_EQ(write_strings(path, 1, 2, true), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(2, c.big)));
		ASSERT_EQ(write_strings(path, 3, 4, true), B_OK);
		EXPECT_EQ(read_file(path), with_block(c, strings_block(4, c.big)));
	}
}

// What follows the ELF data is replaced when it is resources (an older
// block, even with junk after it, which the reader takes) or zeros up to
// the block's place; anything else is someone's data, and the file is
// refused as it is, merging or not.
TEST(ExecutableWriting, OnlyResourcesAfterTheElfDataAreReplaced)
{
	const elf_case_t c = elf_cases()[0];
	const struct {
		const char* what;
		std::string old;
		bool replaced;
	} rows[] = {
		{"an older block", with_block(c, strings_block(5, c.big)), true},
		{"an older block with junk after it", with_block(c, strings_block(5, c.big)) + "junk", true},
		{"zeros short of the block's place", c.elf + std::string(100, '\0'), true},
		{"junk short of the block's place", c.elf + "trailing junk", false},
		{"junk where the block starts", with_block(c, "junk"), false},
		{"5000 bytes of text", c.elf + std::string(5000, 't'), false},
	};
	for (const auto& row : rows) {
		for (bool merge : {false, true}) {
			SCOPED_TRACE(std::string(row.what) + (merge ? ", merging" : ""));
			temp_dir dir;
			std::string path = dir.file("app");
			write_file(path, row.old);
			status_t status = write_strings(path, 6, 6, merge);
			if (!row.replaced) {
				EXPECT_EQ(status, B_FOREIGN_DATA);
				EXPECT_EQ(read_file(path), row.old);
				continue;
			}
			ASSERT_EQ(status, B_OK);
			// A merge keeps the old block's five and adds the sixth.
			bool kept = merge && row.old.size() > c.block_start;
			EXPECT_EQ(listing(read_file(path)),
				kept ? listing(with_block(c, strings_block(6, c.big))) : "6 r6 2\n");
			EXPECT_EQ(read_file(path).substr(0, c.block_start), pad_to(c.elf, c.block_start));
		}
	}
}

TEST(ExecutableWriting, PermissionBitsStay)
{
	temp_dir dir;
	std::string path = dir.file("app");
	write_file(path, elf32_executable(0x1234));
	ASSERT_EQ(chmod(path.c_str(), 0751), 0);
	ASSERT_EQ(write_strings(path, 1, 1, false), B_OK);
	struct stat st;
	ASSERT_EQ(stat(path.c_str(), &st), 0);
	EXPECT_EQ(st.st_mode & 07777, 0751u);
}

// Opened for writing, a PEF file, an ELF file whose headers point
// outside it and one whose alignment puts its block far past its data
// are refused at once, merging or not, and stay as they were.
TEST(ExecutableWriting, UnwritableContainersRefusedUntouched)
{
	std::string pef = "Joy!peffpwpc" + word(1, true) + std::string(16, '\0') + half(1, true)
		+ half(1, true) + word(0, true);
	std::string broken = elf32_executable(0x1234);
	set_word(&broken, 52 + 16, 0x7FFFFFFF);  // a segment larger than the file
	// Its block would start 2 GiB on, after as many zeros.
	std::string far_aligned = elf32_executable(0x1234);
	set_word(&far_aligned, 52 + 28, 0x80000000);
	const struct {
		std::string bytes;
		status_t status;
	} rows[] = {
		{pad_to(pef, 168, 'p') + resources_block(true), status_from_errno(ENOTSUP)},
		{pef, status_from_errno(ENOTSUP)},
		{broken, status_from_errno(ENOEXEC)},
		{far_aligned, status_from_errno(ENOEXEC)},
	};
	for (const auto& row : rows) {
		for (bool merge : {false, true}) {
			temp_dir dir;
			std::string path = dir.file("app");
			write_file(path, row.bytes);
			EXPECT_EQ(write_strings(path, 1, 1, merge), row.status);
			EXPECT_EQ(read_file(path), row.bytes);
		}
	}
}
