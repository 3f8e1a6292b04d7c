// The resource-file format's fixed numbers and the two computations both
// its reader and its writer need: the filler pattern and the info table's
// checksum. Offsets are relative to the resources block's start.
#ifndef QUOR_PLATFORM_RESOURCE_FORMAT_H
#define QUOR_PLATFORM_RESOURCE_FORMAT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace resource_format {

constexpr uint32_t magic = 0x444F1000;
// "RS" and two zero bytes before the block of an x86 resource file.
constexpr char file_prefix[4] = {'R', 'S', '\0', '\0'};
constexpr uint64_t file_prefix_size = 4;
// The PowerPC resource file's header, "Joy!" "resf" and 32 more bytes.
constexpr uint64_t ppc_header_size = 40;

constexpr uint64_t header_size = 68;
constexpr uint64_t index_header_size = 132;
constexpr uint64_t index_entry_size = 12;
// The index section grows in steps of this many bytes.
constexpr uint64_t index_granule = 1536;
constexpr uint64_t unknown_section_size = 360;
constexpr uint64_t info_fixed_size = 10;  // id, index, name size
constexpr uint32_t separator_word = 0xFFFFFFFF;
// A name's stored size is 16 bits and counts its NUL.
constexpr uint64_t max_name_size = 0xFFFF;

// The word every unused position of the admin sections holds.
inline uint32_t filler_word(uint64_t offset)
{
	static const uint32_t pattern[3] = {0xFFFFFFFF, 0x000003E9, 0x00000000};
	return pattern[(offset / 4) % 3];
}

// The smallest index section holding count entries.
inline uint64_t index_section_size(uint64_t count)
{
	uint64_t needed = index_header_size + index_entry_size * count;
	return (needed + index_granule - 1) / index_granule * index_granule;
}

// The info table's checksum sums it as big-endian words, whatever the
// block's byte order; a last partial word counts as a number of that
// many bytes. The bytes may come piece by piece.
class checksum_t {
public:
	void add(const unsigned char* bytes, uint64_t size)
	{
		uint64_t at = 0;
		for (; at < size && phase_ != 0; at++)
			add_byte(bytes[at]);
		for (; at + 4 <= size; at += 4)
			sum_ += big_endian_word(bytes + at);
		for (; at < size; at++)
			add_byte(bytes[at]);
	}
	uint32_t value() const { return sum_ + partial_; }

private:
	static uint32_t big_endian_word(const unsigned char* bytes)
	{
		uint32_t word;
		memcpy(&word, bytes, 4);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
		word = __builtin_bswap32(word);
#endif
		return word;
	}
	void add_byte(unsigned char byte)
	{
		partial_ = partial_ << 8 | byte;
		phase_ = (phase_ + 1) % 4;
		if (phase_ == 0) {
			sum_ += partial_;
			partial_ = 0;
		}
	}

	uint32_t sum_ = 0;
	uint32_t partial_ = 0;
	int phase_ = 0;
};

inline uint32_t table_checksum(const unsigned char* bytes, uint64_t size)
{
	checksum_t checksum;
	checksum.add(bytes, size);
	return checksum.value();
}

}  // namespace resource_format

#endif
