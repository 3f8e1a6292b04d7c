// Byte builders for the platform tests: words in either byte order, the
// filler pattern, info tables and whole resource blocks laid out by the
// rules of the format, written here independently of the library's writer.
#ifndef QUOR_TESTS_PLATFORM_BUILDERS_H
#define QUOR_TESTS_PLATFORM_BUILDERS_H

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/resources.h"

namespace platform_test {

inline std::string word(uint32_t value, bool big = false)
{
	std::string out(4, '\0');
	for (int i = 0; i < 4; i++)
		out[big ? 3 - i : i] = (char)(value >> (8 * i));
	return out;
}

inline std::string half(uint16_t value, bool big = false)
{
	std::string out(2, '\0');
	out[big ? 1 : 0] = (char)(value & 0xFF);
	out[big ? 0 : 1] = (char)(value >> 8);
	return out;
}

inline void set_word(std::string* bytes, size_t offset, uint32_t value, bool big = false)
{
	bytes->replace(offset, 4, word(value, big));
}

inline uint32_t filler(size_t offset)
{
	const uint32_t pattern[3] = {0xFFFFFFFF, 0x3E9, 0};
	return pattern[(offset / 4) % 3];
}

// Big-endian words summed; a tail of 1 to 3 bytes is a number of its own.
inline uint32_t checksum_of(const std::string& bytes)
{
	uint32_t sum = 0;
	size_t i = 0;
	for (; i + 4 <= bytes.size(); i += 4)
		sum += (uint32_t)(unsigned char)bytes[i] << 24 | (uint32_t)(unsigned char)bytes[i + 1] << 16
			| (uint32_t)(unsigned char)bytes[i + 2] << 8 | (unsigned char)bytes[i + 3];
	uint32_t tail = 0;
	for (; i < bytes.size(); i++)
		tail = tail << 8 | (unsigned char)bytes[i];
	return sum + tail;
}

// An info table written piece by piece: type blocks, infos, separators.
struct table_builder {
	bool big = false;
	std::string bytes;

	table_builder& type(uint32_t code) { bytes += word(code, big); return *this; }
	table_builder& info(int32_t id, uint32_t index, const std::string& name)
	{
		bytes += word((uint32_t)id, big) + word(index, big);
		bytes += half(name.empty() ? 0 : (uint16_t)(name.size() + 1), big);
		if (!name.empty())
			bytes += name + std::string(1, '\0');
		return *this;
	}
	// An info whose name is these bytes as they are, NUL or not.
	table_builder& raw_info(int32_t id, uint32_t index, const std::string& name)
	{
		bytes += word((uint32_t)id, big) + word(index, big) + half((uint16_t)name.size(), big) + name;
		return *this;
	}
	table_builder& sep() { bytes += word(0xFFFFFFFF) + word(0xFFFFFFFF); return *this; }
	std::string with_checksum() const { return bytes + word(checksum_of(bytes), big) + word(0); }
};

// A resources block: header, index section with one entry per datum
// (data back to back after the unknown section), then the table.
inline std::string build_block(const std::vector<std::string>& data, const std::string& table,
	bool big = false)
{
	size_t needed = 132 + 12 * data.size();
	size_t index_size = (needed + 1535) / 1536 * 1536;
	size_t admin = 68 + index_size;
	std::string block(admin + 360, '\0');
	for (size_t at = 68; at < block.size(); at += 4)
		set_word(&block, at, filler(at), big);
	set_word(&block, 0, 0x444F1000, big);
	set_word(&block, 4, (uint32_t)data.size(), big);
	set_word(&block, 8, 68, big);
	set_word(&block, 12, (uint32_t)admin, big);
	set_word(&block, 68, 68, big);
	set_word(&block, 72, (uint32_t)index_size, big);
	set_word(&block, 80, (uint32_t)admin, big);
	set_word(&block, 84, 360, big);
	size_t offset = block.size();
	for (size_t i = 0; i < data.size(); i++) {
		set_word(&block, 200 + 12 * i, (uint32_t)offset, big);
		set_word(&block, 204 + 12 * i, (uint32_t)data[i].size(), big);
		set_word(&block, 208 + 12 * i, 0, big);
		offset += data[i].size();
	}
	for (const std::string& datum : data)
		block += datum;
	set_word(&block, 188, (uint32_t)block.size(), big);
	set_word(&block, 192, (uint32_t)table.size(), big);
	return block + table;
}

inline std::string rs_file(const std::string& block)
{
	return std::string("RS\0\0", 4) + block;
}

// ---- messages in the later layout ("HMF1") -------------------------------

struct later_field {
	std::string name;
	uint32_t type;
	std::vector<std::string> items;
};

// Little-endian throughout: the header, a hash table of table_size
// entries (all -1: a reader does not need them), a 24-byte header per
// field and the data area, each field's name, NUL and sized items.
inline std::string later_message(uint32_t what, const std::vector<later_field>& fields,
	uint32_t table_size = 5)
{
	std::string headers, area;
	for (const later_field& field : fields) {
		std::string items;
		for (const std::string& item : field.items)
			items += word((uint32_t)item.size()) + item;
		headers += half(1) + half((uint16_t)(field.name.size() + 1)) + word(field.type)
			+ word((uint32_t)field.items.size()) + word((uint32_t)items.size())
			+ word((uint32_t)area.size()) + word(0xFFFFFFFF);
		area += field.name + std::string(1, '\0') + items;
	}
	std::string out = "HMF1" + word(what) + word(1);
	for (int i = 0; i < 6; i++)
		out += word(0xFFFFFFFF);
	out += word((uint32_t)area.size()) + word((uint32_t)fields.size()) + word(table_size);
	for (uint32_t i = 0; i < table_size; i++)
		out += word(0xFFFFFFFF);
	return out + headers + area;
}

// ---- files -------------------------------------------------------------

class temp_dir {
public:
	temp_dir()
	{
		char name[] = "/tmp/platform_test.XXXXXX";
		path_ = mkdtemp(name) ? name : "";
	}
	~temp_dir()
	{
		std::string command = "chmod -R u+rwx '" + path_ + "' 2>/dev/null; rm -rf '" + path_ + "'";
		if (!path_.empty() && system(command.c_str()) != 0) {
		}
	}
	const std::string& path() const { return path_; }
	std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
	std::string path_;
};

// The objects a compile keeps for its output, opened the way it opens them.
struct output_t {
	BEntry entry;
	BFile file;
	BResources resources;

	status_t open(const std::string& path, bool merge)
	{
		status_t status = entry.SetTo(path.c_str(), true);
		if (status == B_OK)
			status = file.SetTo(&entry, B_READ_WRITE | B_CREATE_FILE | (merge ? 0 : B_ERASE_FILE));
		if (status == B_OK)
			status = resources.SetTo(&file, !merge);
		return status;
	}
};

inline void write_file(const std::string& path, const std::string& bytes)
{
	std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_file(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream out;
	out << in.rdbuf();
	return out.str();
}

}  // namespace platform_test

#endif
