// Reads the resources of a file as the platform's own tools wrote them,
// tolerating everything those tools are known to leave behind, and
// refusing, without reading outside the bytes, anything that does not
// parse. Every bound is checked in 64 bits against hostile offsets.
#include "platform/resource_reader.h"

#include <cstring>

#include "platform/resource_format.h"

namespace {

using namespace resource_format;

constexpr bool host_is_big_endian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// The resources block: every offset in it is relative to its start, and
// all of its words have one byte order.
struct block_t {
	const unsigned char* bytes;
	uint64_t size;
	bool big_endian;

	bool holds(uint64_t offset, uint64_t length) const
	{
		return offset <= size && length <= size - offset;
	}
	bool get_u32(uint64_t offset, uint32_t* value) const
	{
		if (!holds(offset, 4))
			return false;
		uint32_t word;
		memcpy(&word, bytes + offset, 4);
		*value = big_endian != host_is_big_endian ? __builtin_bswap32(word) : word;
		return true;
	}
	bool get_u16(uint64_t offset, uint16_t* value) const
	{
		if (!holds(offset, 2))
			return false;
		uint16_t half;
		memcpy(&half, bytes + offset, 2);
		*value = big_endian != host_is_big_endian ? __builtin_bswap16(half) : half;
		return true;
	}
	bool get_u64(uint64_t offset, uint64_t* value) const
	{
		uint32_t first, second;
		if (!get_u32(offset, &first) || !get_u32(offset + 4, &second))
			return false;
		*value = big_endian ? (uint64_t)first << 32 | second : (uint64_t)second << 32 | first;
		return true;
	}
};

// An info names its entry by position + 1; until an info names it, an
// entry's slot in the list found has no name.
struct slots_t {
	found_list_t* found;

	void clear() const
	{
		for (found_resource_t& slot : *found)
			slot.name = nullptr;
	}
	// The first info naming an entry is the one taken; infos naming no
	// entry are dropped.
	void match(type_code type, uint32_t id, uint32_t index, const char* name,
		uint16_t name_size) const
	{
		if (index < 1 || index > found->size())
			return;
		found_resource_t& slot = (*found)[index - 1];
		if (slot.name == nullptr) {
			uint16_t length = 0;
			while (length < name_size && name[length] != '\0')
				length++;
			slot.name = name;
			slot.name_size = name_size;
			slot.name_length = length;
			slot.type = type;
			slot.id = (int32_t)id;
		}
	}
};

bool is_filler_entry(const block_t& block, uint64_t offset)
{
	for (uint64_t word = 0; word < index_entry_size; word += 4) {
		uint32_t value;
		if (!block.get_u32(offset + word, &value) || value != filler_word(offset + word))
			return false;
	}
	return true;
}

// The entries run from the index header to the first filler entry or the
// end of the index section, whatever count the header gives.
bool count_entries(const block_t& block, uint64_t index_offset, size_t* count)
{
	uint32_t index_size;
	if (!block.get_u32(index_offset + 4, &index_size) || index_size < index_header_size
		|| !block.holds(index_offset, index_size))
		return false;
	uint64_t end = index_offset + index_size;
	uint64_t at = index_offset + index_header_size;
	for (; at + index_entry_size <= end && !is_filler_entry(block, at); at += index_entry_size)
		continue;
	*count = (size_t)((at - index_offset - index_header_size) / index_entry_size);
	return true;
}

bool is_separator(const block_t& block, uint64_t offset, uint64_t end)
{
	uint32_t first, second;
	return offset + 8 <= end && block.get_u32(offset, &first) && block.get_u32(offset + 4, &second)
		&& first == separator_word && second == separator_word;
}

bool read_info(const block_t& block, uint64_t* at, uint64_t end, type_code type,
	const slots_t& slots)
{
	uint32_t id, index;
	uint16_t name_size;
	if (*at + info_fixed_size > end || !block.get_u32(*at, &id) || !block.get_u32(*at + 4, &index)
		|| !block.get_u16(*at + 8, &name_size))
		return false;
	uint64_t name_offset = *at + info_fixed_size;
	*at = name_offset + name_size;
	if (*at > end)
		return false;
	slots.match(type, id, index, (const char*)block.bytes + name_offset, name_size);
	return true;
}

// One type code and its infos, up to the separator after them; a table
// that simply stops after an info is taken as ending there. A type code
// followed directly by the separator is a block whose resources were all
// removed: it adds nothing.
bool read_type_block(const block_t& block, uint64_t* at, uint64_t end, const slots_t& slots)
{
	uint32_t type;
	if (!block.get_u32(*at, &type) || *at + 4 > end)
		return false;
	*at += 4;
	if (is_separator(block, *at, end)) {
		*at += 8;
		return true;
	}
	do {
		if (!read_info(block, at, end, type, slots))
			return false;
	} while (*at < end && !is_separator(block, *at, end));
	if (*at < end)
		*at += 8;
	return true;
}

enum class table_t {
	refused,
	unchecked,  // read, without a checksum or without the 0 word after it
	complete,   // read up to an agreeing checksum and the 0 word, its last
};

// After the separator that follows the last block come the checksum and a
// 0 word, or, in files of some tools, nothing at all.
table_t read_info_table(const block_t& block, uint64_t start, uint64_t size, const slots_t& slots)
{
	if (!block.holds(start, size))
		return table_t::refused;
	uint64_t end = start + size;
	uint64_t at = start;
	if (is_separator(block, at, end) && end - at <= 16)
		at += 8;
	else {
		for (;;) {
			if (!read_type_block(block, &at, end, slots))
				return table_t::refused;
			if (end - at <= 8)
				break;
		}
	}
	uint32_t stored = 0, terminator = 0;
	if (end - at < 4)
		return table_t::unchecked;
	block.get_u32(at, &stored);
	if (stored != table_checksum(block.bytes + start, at - start))
		return table_t::refused;
	bool ends = end - at == 8 && block.get_u32(at + 4, &terminator) && terminator == 0;
	return ends ? table_t::complete : table_t::unchecked;
}

// One tool of the platform wrote tables a few bytes away from where the
// index says. Such a table is taken from the nearest place where it parses
// whole, with the size given, and only with an agreeing checksum: without
// it, bytes near a table would too easily pass for one.
constexpr uint64_t max_table_shift = 8;

bool read_table(const block_t& block, uint64_t offset, uint64_t size, const slots_t& slots)
{
	if (read_info_table(block, offset, size, slots) != table_t::refused)
		return true;
	for (uint64_t shift = 1; shift <= max_table_shift; shift++) {
		// A start before the block's own wraps round to far past its end,
		// which read_info_table refuses.
		for (uint64_t start : {offset - shift, offset + shift}) {
			slots.clear();
			if (read_info_table(block, start, size, slots) == table_t::complete)
				return true;
		}
	}
	return false;
}

// Keeps, in index order, the entries an info names, with their bytes.
bool collect_resources(const block_t& block, uint64_t index_offset, found_list_t* found,
	found_fn each, void* context)
{
	size_t kept = 0;
	uint64_t at = index_offset + index_header_size;
	for (size_t i = 0; i < found->size(); i++, at += index_entry_size) {
		found_resource_t slot = (*found)[i];
		if (slot.name == nullptr)
			continue;
		uint32_t offset = 0, size = 0;
		block.get_u32(at, &offset);
		block.get_u32(at + 4, &size);
		if (!block.holds(offset, size))
			return false;
		slot.data = (const char*)block.bytes + offset;
		slot.size = size;
		(*found)[kept] = slot;
		if (each != nullptr)
			each(&(*found)[kept], context);
		kept++;
	}
	found->resize(kept);
	return true;
}

// A block's words have the byte order in which its magic reads right,
// whatever its container suggests: PowerPC files with a little-endian
// block exist.
bool take_byte_order(block_t* block)
{
	for (bool big_endian : {false, true}) {
		uint32_t value;
		block->big_endian = big_endian;
		if (block->get_u32(0, &value) && value == magic)
			return true;
	}
	return false;
}

// The index and the info table are read where the header and the index
// header say, whatever the admin size and the section sizes the writer
// would have chosen.
bool read_block(block_t block, found_list_t* found, found_fn each, void* context)
{
	uint32_t index_offset, table_offset, table_size;
	size_t count;
	if (!take_byte_order(&block) || !block.holds(0, header_size) || !block.get_u32(8, &index_offset)
		|| !block.get_u32((uint64_t)index_offset + 120, &table_offset)
		|| !block.get_u32((uint64_t)index_offset + 124, &table_size)
		|| !count_entries(block, index_offset, &count))
		return false;
	found->assign(count, found_resource_t{});
	slots_t slots = {found};
	return read_table(block, table_offset, table_size, slots)
		&& collect_resources(block, index_offset, found, each, context);
}

// ---- executables ---------------------------------------------------------

// The end of the executable's own data, grown by each part found; a part
// reaching past the file means the file is not what it claims.
struct extent_t {
	uint64_t file_size;
	uint64_t end = 0;
	bool sound = true;

	void add(uint64_t offset, uint64_t length)
	{
		if (offset > file_size || length > file_size - offset)
			sound = false;
		else if (offset + length > end)
			end = offset + length;
	}
};

// 32- and 64-bit ELF differ only in where each field sits and how wide.
struct elf_reader_t {
	const block_t& file;
	bool wide;

	uint64_t word(uint64_t offset, uint64_t narrow_offset) const
	{
		uint64_t value = 0;
		uint32_t small = 0;
		if (wide)
			file.get_u64(offset, &value);
		else if (file.get_u32(narrow_offset, &small))
			value = small;
		return value;
	}
	uint16_t half(uint64_t offset) const
	{
		uint16_t value = 0;
		file.get_u16(offset, &value);
		return value;
	}
};

constexpr uint32_t elf_section_null = 0;
constexpr uint32_t elf_section_nobits = 8;

// A table of count entries of entry_size bytes at offset, none smaller
// than smallest; false (and the extent unsound) when it does not fit.
bool add_elf_table(extent_t* extent, uint64_t offset, uint64_t entry_size, uint64_t count,
	uint64_t smallest)
{
	if (entry_size < smallest || count > extent->file_size / entry_size) {
		extent->sound = false;
		return false;
	}
	extent->add(offset, entry_size * count);
	return extent->sound;
}

// A file with more sections (or segments) than the header's 16-bit
// counts hold keeps the real counts in the null section at index 0: the
// sections' in its size, the segments' in its info.
constexpr uint64_t elf_segments_in_section_zero = 0xFFFF;

// The size and info fields of section 0; 0 when there is no table.
uint64_t section_zero_size(const elf_reader_t& elf)
{
	uint64_t table = elf.word(40, 32);
	return table == 0 ? 0 : elf.word(table + 32, table + 20);
}

uint64_t section_zero_info(const elf_reader_t& elf)
{
	uint64_t table = elf.word(40, 32);
	uint32_t info = 0;
	if (table != 0)
		elf.file.get_u32(table + (elf.wide ? 44 : 28), &info);
	return info;
}

void add_elf_segments(const elf_reader_t& elf, extent_t* extent, uint64_t* alignment)
{
	uint64_t offset = elf.word(32, 28);
	uint64_t entry_size = elf.half(elf.wide ? 54 : 42);
	uint64_t count = elf.half(elf.wide ? 56 : 44);
	if (count == elf_segments_in_section_zero)
		count = section_zero_info(elf);
	if (count == 0)
		return;
	if (!add_elf_table(extent, offset, entry_size, count, elf.wide ? 56u : 32u))
		return;
	for (uint64_t i = 0; extent->sound && i < count; i++) {
		uint64_t at = offset + i * entry_size;
		extent->add(elf.word(at + 8, at + 4), elf.word(at + 32, at + 16));
		uint64_t align = elf.word(at + 48, at + 28);
		if (align > *alignment)
			*alignment = align;
	}
}

void add_elf_sections(const elf_reader_t& elf, extent_t* extent)
{
	uint64_t offset = elf.word(40, 32);
	uint64_t entry_size = elf.half(elf.wide ? 58 : 46);
	uint64_t count = elf.half(elf.wide ? 60 : 48);
	if (count == 0 && offset != 0)
		count = section_zero_size(elf);
	if (count == 0)
		return;
	if (!add_elf_table(extent, offset, entry_size, count, elf.wide ? 64u : 40u))
		return;
	for (uint64_t i = 0; extent->sound && i < count; i++) {
		uint64_t at = offset + i * entry_size;
		uint32_t type = 0;
		elf.file.get_u32(at + 4, &type);
		if (type != elf_section_null && type != elf_section_nobits)
			extent->add(elf.word(at + 24, at + 16), elf.word(at + 32, at + 20));
	}
}

bool round_up(uint64_t* value, uint64_t alignment, uint64_t limit)
{
	uint64_t rest = *value % alignment;
	if (rest != 0) {
		if (alignment - rest > limit - *value)
			return false;
		*value += alignment - rest;
	}
	return true;
}

bool is_elf(const unsigned char* file, uint64_t size)
{
	return size >= 4 && memcmp(file, "\x7f" "ELF", 4) == 0;
}

// The resources follow the last byte of the ELF file's own data, aligned
// like its segments (and to at least 32 bytes); the start may lie past
// the file's end when no resources follow.
bool elf_layout_of(const unsigned char* file, uint64_t size, elf_layout_t* layout)
{
	if (!is_elf(file, size) || size < 16 || (file[4] != 1 && file[4] != 2)
		|| (file[5] != 1 && file[5] != 2))
		return false;
	block_t whole = {file, size, file[5] == 2};
	elf_reader_t elf = {whole, file[4] == 2};
	extent_t extent;
	extent.file_size = size;
	extent.add(0, elf.wide ? 64 : 52);
	extent.add(0, elf.half(elf.wide ? 52 : 40));
	uint64_t alignment = 32;
	if (extent.sound)
		add_elf_segments(elf, &extent, &alignment);
	if (extent.sound)
		add_elf_sections(elf, &extent);
	uint64_t start = extent.end;
	if (!extent.sound || !round_up(&start, alignment, UINT64_MAX))
		return false;
	*layout = {extent.end, start, whole.big_endian};
	return true;
}

bool find_elf_block(const unsigned char* file, uint64_t size, block_t* block)
{
	elf_layout_t layout;
	if (!elf_layout_of(file, size, &layout) || layout.block_start >= size)
		return false;
	*block = {file + layout.block_start, size - layout.block_start, layout.big_endian};
	return true;
}

constexpr uint64_t pef_header_size = 40;
constexpr uint64_t pef_section_size = 28;

// A PEF container's resources start right after its last section.
bool find_pef_block(const unsigned char* file, uint64_t size, block_t* block)
{
	block_t whole = {file, size, true};
	uint16_t count;
	if (!whole.get_u16(32, &count))
		return false;
	extent_t extent;
	extent.file_size = size;
	extent.add(0, pef_header_size + pef_section_size * count);
	for (uint64_t i = 0; extent.sound && i < count; i++) {
		uint64_t at = pef_header_size + i * pef_section_size;
		uint32_t length = 0, offset = 0;
		whole.get_u32(at + 16, &length);
		whole.get_u32(at + 20, &offset);
		extent.add(offset, length);
	}
	if (!extent.sound || extent.end >= size)
		return false;
	*block = {file + extent.end, size - extent.end, true};
	return true;
}

bool starts_with(const unsigned char* file, uint64_t size, const char* magic)
{
	size_t length = strlen(magic);
	return size >= length && memcmp(file, magic, length) == 0;
}

// Which container holds the resources block, and where it starts; its
// byte order is the one its own magic gives.
bool find_block(const unsigned char* file, uint64_t size, block_t* block)
{
	if (size >= file_prefix_size && file[0] == 'R' && file[1] == 'S') {
		*block = {file + file_prefix_size, size - file_prefix_size, false};
		return true;
	}
	if (starts_with(file, size, "Joy!resf")) {
		if (size < ppc_header_size)
			return false;
		*block = {file + ppc_header_size, size - ppc_header_size, false};
		return true;
	}
	if (is_elf(file, size))
		return find_elf_block(file, size, block);
	if (is_pef_file((const char*)file, size))
		return find_pef_block(file, size, block);
	return false;
}

}  // namespace

bool find_elf_layout(const char* file, size_t size, elf_layout_t* layout)
{
	return elf_layout_of((const unsigned char*)file, size, layout);
}

bool is_elf_file(const char* file, size_t size)
{
	return is_elf((const unsigned char*)file, size);
}

bool is_pef_file(const char* file, size_t size)
{
	return starts_with((const unsigned char*)file, size, "Joy!peff");
}

bool may_hold_resources(const char* start, size_t size)
{
	const unsigned char* s = (const unsigned char*)start;
	return (size >= 2 && s[0] == 'R' && s[1] == 'S') || starts_with(s, size, "Joy!") || is_elf(s, size);
}

status_t read_resource_file(const char* file, size_t size, found_list_t* found, found_fn each,
	void* context)
{
	found->clear();
	if (size == 0)
		return B_OK;
	block_t block;
	if (!find_block((const unsigned char*)file, size, &block)
		|| !read_block(block, found, each, context)) {
		found->clear();
		return B_NOT_A_RESOURCE_FILE;
	}
	return B_OK;
}
