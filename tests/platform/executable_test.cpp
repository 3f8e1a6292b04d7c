// Resources appended to executables: ELF in both byte orders and widths,
// and PEF, each built here with its headers laid out by hand.
#include <gtest/gtest.h>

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
	std::vector<found_resource_t> found;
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
