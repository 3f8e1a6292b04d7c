// The resource set of one file: read through the tolerant reader, changed
// in memory, and written back whole, byte for byte in the platform's x86
// layout, to a temporary file that replaces the target only once complete.
#include "platform/resources.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/resource_format.h"
#include "platform/resource_reader.h"

namespace {

using namespace resource_format;
using Resource = BResources::Resource;

constexpr char empty_bytes[1] = {0};

// Words of the block in its byte order: little-endian in a resource
// file, the ELF's own in an executable.
struct words_t {
	bool big_endian;

	void put(std::string* out, uint64_t offset, uint32_t value) const
	{
		for (int i = 0; i < 4; i++)
			(*out)[offset + (big_endian ? 3 - i : i)] = (char)(value >> (8 * i));
	}
	void append(std::string* out, uint32_t value) const
	{
		out->append(4, '\0');
		put(out, out->size() - 4, value);
	}
	void append_u16(std::string* out, uint16_t value) const
	{
		char low = (char)(value & 0xFF), high = (char)(value >> 8);
		out->push_back(big_endian ? high : low);
		out->push_back(big_endian ? low : high);
	}
};

uint64_t name_size(const Resource& resource)
{
	return resource.name.empty() ? 0 : resource.name.size() + 1;
}

// One block per type in order of first appearance, infos in index order,
// then the closing separator, the checksum and a 0 word.
std::string build_info_table(const std::vector<Resource>& resources, const words_t& words)
{
	std::unordered_map<type_code, size_t, quor::number_hash> block_of;
	std::vector<std::vector<size_t>> blocks;
	size_t block = 0;
	for (size_t i = 0; i < resources.size(); i++) {
		if (i == 0 || resources[i].type != resources[i - 1].type) {  // mostly, types come in runs
			auto placed = block_of.emplace(resources[i].type, blocks.size());
			if (placed.second)
				blocks.emplace_back();
			block = placed.first->second;
		}
		blocks[block].push_back(i);
	}
	std::string table;
	for (const std::vector<size_t>& block : blocks) {
		if (!table.empty()) {
			words.append(&table, separator_word);
			words.append(&table, separator_word);
		}
		words.append(&table, resources[block[0]].type);
		for (size_t i : block) {
			const Resource& resource = resources[i];
			words.append(&table, (uint32_t)resource.id);
			words.append(&table, (uint32_t)(i + 1));
			uint16_t size = (uint16_t)name_size(resource);
			words.append_u16(&table, size);
			table.append(resource.name.c_str(), size);
		}
	}
	words.append(&table, separator_word);
	words.append(&table, separator_word);
	words.append(&table, table_checksum((const unsigned char*)table.data(), table.size()));
	words.append(&table, 0);
	return table;
}

// The resources header, the index section and the unknown section,
// every unused word holding the filler pattern.
std::string build_admin(const std::vector<Resource>& resources, uint64_t table_offset,
	uint64_t table_size, const words_t& words)
{
	uint64_t index_size = index_section_size(resources.size());
	uint64_t admin_size = header_size + index_size;
	std::string block(admin_size + unknown_section_size, '\0');
	for (uint64_t at = header_size; at < block.size(); at += 4)
		words.put(&block, at, filler_word(at));
	words.put(&block, 0, magic);
	words.put(&block, 4, (uint32_t)resources.size());
	words.put(&block, 8, header_size);
	words.put(&block, 12, (uint32_t)admin_size);
	words.put(&block, header_size + 0, header_size);
	words.put(&block, header_size + 4, (uint32_t)index_size);
	words.put(&block, header_size + 12, (uint32_t)admin_size);
	words.put(&block, header_size + 16, unknown_section_size);
	words.put(&block, header_size + 120, (uint32_t)table_offset);
	words.put(&block, header_size + 124, (uint32_t)table_size);
	uint64_t entry = header_size + index_header_size;
	uint64_t data_offset = block.size();
	for (const Resource& resource : resources) {
		words.put(&block, entry, (uint32_t)data_offset);
		words.put(&block, entry + 4, (uint32_t)resource.size);
		words.put(&block, entry + 8, 0);
		entry += index_entry_size;
		data_offset += resource.size;
	}
	return block;
}

// Buffers small pieces and writes large ones through; the first failure
// sticks and later writes are skipped.
class output_t {
public:
	explicit output_t(int fd) : fd_(fd) {}

	void write(const char* bytes, size_t size)
	{
		if (buffer_.size() + size > buffer_limit)
			flush();
		if (size >= buffer_limit)
			write_through(bytes, size);
		else
			buffer_.append(bytes, size);
	}
	status_t finish()
	{
		flush();
		return status_;
	}

private:
	static constexpr size_t buffer_limit = 1 << 16;

	void flush()
	{
		write_through(buffer_.data(), buffer_.size());
		buffer_.clear();
	}
	void write_through(const char* bytes, size_t size)
	{
		while (status_ == B_OK && size > 0) {
			ssize_t n = ::write(fd_, bytes, size);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0) {
				status_ = status_from_errno(n < 0 ? errno : ENOSPC);
				return;
			}
			bytes += n;
			size -= (size_t)n;
		}
	}

	int fd_;
	std::string buffer_;
	status_t status_ = B_OK;
};

// What comes before the block: "RS" in a resource file; in an ELF file
// the ELF's own data and the zeros up to the block's alignment.
struct lead_t {
	const char* bytes;
	size_t size;
	uint64_t zeros;
	bool big_endian;
};

void write_zeros(output_t* output, uint64_t count)
{
	static const char zeros[4096] = {};
	for (; count > 0; count -= count < sizeof zeros ? count : sizeof zeros)
		output->write(zeros, count < sizeof zeros ? (size_t)count : sizeof zeros);
}

// Every offset is a 32-bit word, so the whole block must stay below 4 GiB.
status_t write_resources(int fd, const std::vector<Resource>& resources, const lead_t& lead)
{
	words_t words = {lead.big_endian};
	uint64_t data_start = header_size + index_section_size(resources.size()) + unknown_section_size;
	uint64_t data_size = 0;
	for (const Resource& resource : resources)
		data_size += resource.size;
	std::string table = build_info_table(resources, words);
	if (data_start + data_size + table.size() > 0xFFFFFFFF)
		return status_from_errno(EFBIG);
	output_t output(fd);
	output.write(lead.bytes, lead.size);
	write_zeros(&output, lead.zeros);
	std::string admin = build_admin(resources, data_start + data_size, table.size(), words);
	output.write(admin.data(), admin.size());
	for (const Resource& resource : resources)
		output.write(resource.data, resource.size);
	output.write(table.data(), table.size());
	return output.finish();
}

// Writes the new file and puts it in the target's place; on any failure
// the target is left as it was. Only a file that carries bytes read from
// the old one (a merge, an executable) is forced to disk before and after
// it takes the target's place: those bytes exist nowhere else, while a
// plain compile's output is made again from its scripts, and forcing it
// would cost more than the whole run of a small script.
status_t replace_file(quor::replacement_t& file, const std::string& target,
	const std::vector<Resource>& resources, const lead_t& lead, bool durable)
{
	if (!file.IsOpen()) {
		status_t status = file.Open(target);
		if (status != B_OK)
			return status;
	}
	status_t status = write_resources(file.Descriptor(), resources, lead);
	if (status != B_OK) {
		file.Discard();
		return status;
	}
	return file.Commit(durable);
}

// The whole file, read from its start whatever the current position.
status_t read_whole(int fd, std::unique_ptr<char[]>* bytes, size_t* size)
{
	struct stat st;
	if (fstat(fd, &st) != 0)
		return status_from_errno(errno);
	if (st.st_size <= 0) {
		*size = 0;
		return B_OK;
	}
	size_t total = (size_t)st.st_size;
	bytes->reset(new (std::nothrow) char[total]);
	if (!*bytes)
		return B_NO_MEMORY;
	size_t done = 0;
	while (done < total) {
		ssize_t n = pread(fd, bytes->get() + done, total - done, (off_t)done);
		if (n < 0 && errno == EINTR)
			continue;
		if (n < 0)
			return status_from_errno(errno);
		if (n == 0)
			break;
		done += (size_t)n;
	}
	*size = done;
	return B_OK;
}

}  // namespace

status_t BResources::SetTo(BFile* file, bool clobber)
{
	Unset();
	if (file == nullptr)
		return B_BAD_VALUE;
	if (file->InitCheck() != B_OK)
		return file->InitCheck();
	file_ = file;
	bool erase = clobber || (file->Mode() & B_ERASE_FILE);
	status_t status = (file->Mode() & 3) != B_READ_ONLY ? take_container(&erase) : B_OK;
	if (status == B_OK && !erase)
		status = read_file();
	if (status != B_OK)
		Unset();
	return status;
}

// An ELF file keeps its own data and only its resources block is
// written, so its bytes are read even when its resources are dropped.
status_t BResources::take_container(bool* erase)
{
	char head[8];
	ssize_t n;
	do
		n = pread(file_->Descriptor(), head, sizeof head, 0);
	while (n < 0 && errno == EINTR);
	if (n < 0)
		return status_from_errno(errno);
	if (is_pef_file(head, (size_t)n))
		return status_from_errno(ENOTSUP);
	if (!is_elf_file(head, (size_t)n))
		return B_OK;
	status_t status = read_whole(file_->Descriptor(), &file_bytes_, &file_size_);
	if (status != B_OK)
		return status;
	if (!find_elf_layout(file_bytes_.get(), file_size_, &elf_))
		return status_from_errno(ENOEXEC);
	in_elf_ = true;
	if (elf_.block_start >= file_size_)
		*erase = true;  // no resources yet: none to read
	return B_OK;
}

status_t BResources::read_file()
{
	if (!file_bytes_) {
		// A file whose first bytes no container starts with is refused
		// unread: a compile asks this of every script it is given.
		char head[4];
		ssize_t n;
		do
			n = pread(file_->Descriptor(), head, sizeof head, 0);
		while (n < 0 && errno == EINTR);
		if (n > 0 && !may_hold_resources(head, (size_t)n))
			return B_NOT_A_RESOURCE_FILE;
		status_t status = read_whole(file_->Descriptor(), &file_bytes_, &file_size_);
		if (status != B_OK)
			return status;
	}
	std::vector<found_resource_t> found;
	status_t status = read_resource_file(file_bytes_.get(), file_size_, &found);
	if (status != B_OK)
		return status;
	resources_.reserve(found.size());
	index_.reserve(found.size() / 8 + 1);
	for (const found_resource_t& entry : found) {
		const void* nul = memchr(entry.name, '\0', entry.name_size);
		size_t length = nul ? (size_t)((const char*)nul - entry.name) : entry.name_size;
		resources_.push_back({entry.type, entry.id, std::string(entry.name, length),
			entry.data, entry.size, nullptr});
		uint32_t& at = index_slot(entry.type, entry.id);
		if (at == 0)  // the first of two with the same type and id is the one found
			at = (uint32_t)resources_.size();
	}
	return B_OK;
}

uint32_t& BResources::index_slot(type_code type, int32_t id)
{
	uint64_t key = run_key(type, id);
	if (last_run_ == nullptr || key != last_run_key_) {
		last_run_ = &index_[key];  // entries stay where they are when the table grows
		last_run_key_ = key;
	}
	return last_run_->at[(uint32_t)id & 7];
}

uint32_t BResources::position_of(type_code type, int32_t id) const
{
	uint64_t key = run_key(type, id);
	if (last_run_ != nullptr && key == last_run_key_)
		return last_run_->at[(uint32_t)id & 7];
	auto found = index_.find(key);
	return found == index_.end() ? 0 : found->second.at[(uint32_t)id & 7];
}

bool BResources::HasResource(type_code type, int32_t id) const
{
	return position_of(type, id) != 0;
}

static bool fits_name(const char* name)
{
	return name == nullptr || strlen(name) + 1 <= max_name_size;
}

status_t BResources::AddResource(type_code type, int32_t id, const void* data,
	size_t length, const char* name)
{
	if ((data == nullptr && length > 0) || length > 0xFFFFFFFF || !fits_name(name))
		return B_BAD_VALUE;
	quor::malloc_ptr copy(malloc(length ? length : 1));
	if (!copy)
		return B_NO_MEMORY;
	if (length > 0)
		memcpy(copy.get(), data, length);
	const void* bytes = copy.get();
	return AddResource(type, id, std::move(copy), bytes, length, name);
}

status_t BResources::AddResource(type_code type, int32_t id, quor::malloc_ptr block,
	const void* data, size_t length, const char* name)
{
	if (block == nullptr || data == nullptr || length > 0xFFFFFFFF || !fits_name(name))
		return B_BAD_VALUE;
	std::string text = name ? name : "";
	uint32_t& at = index_slot(type, id);
	if (at == 0) {
		resources_.push_back({type, id, std::string(), nullptr, 0, nullptr});
		at = (uint32_t)resources_.size();
	}
	Resource& resource = resources_[at - 1];
	resource.name = std::move(text);
	resource.data = static_cast<const char*>(data);
	resource.size = length;
	resource.owned = std::move(block);
	return B_OK;
}

bool BResources::GetResourceInfo(int32_t index, type_code* type, int32_t* id,
	const char** name, size_t* length) const
{
	if (index < 0 || (size_t)index >= resources_.size())
		return false;
	const Resource& resource = resources_[(size_t)index];
	if (type)
		*type = resource.type;
	if (id)
		*id = resource.id;
	if (name)
		*name = resource.name.c_str();
	if (length)
		*length = resource.size;
	return true;
}

const void* BResources::LoadResource(type_code type, int32_t id, size_t* outSize) const
{
	uint32_t at = position_of(type, id);
	if (at == 0)
		return nullptr;
	return LoadResourceAt((int32_t)(at - 1), outSize);
}

const void* BResources::LoadResourceAt(int32_t index, size_t* outSize) const
{
	if (index < 0 || (size_t)index >= resources_.size())
		return nullptr;
	const Resource& resource = resources_[(size_t)index];
	if (outSize)
		*outSize = resource.size;
	return resource.size > 0 ? resource.data : empty_bytes;
}

status_t BResources::SetToNewFile(const char* path)
{
	Unset();
	if (path == nullptr || *path == '\0')
		return B_BAD_VALUE;
	status_t status = replacement_.Open(path);
	if (status == B_OK)
		new_path_ = path;
	return status;
}

status_t BResources::Sync()
{
	if (file_ == nullptr && new_path_.empty())
		return B_NO_INIT;
	if (file_ != nullptr && (file_->Mode() & 3) == B_READ_ONLY)
		return status_from_errno(EBADF);
	lead_t lead = {file_prefix, file_prefix_size, 0, false};
	if (in_elf_)
		lead = {file_bytes_.get(), (size_t)elf_.data_end, elf_.block_start - elf_.data_end,
			elf_.big_endian};
	return replace_file(replacement_, file_ != nullptr ? file_->Path() : new_path_, resources_, lead,
		file_bytes_ != nullptr);
}

void BResources::Unset()
{
	file_ = nullptr;
	new_path_.clear();
	replacement_.Discard();
	resources_.clear();
	index_.clear();
	last_run_ = nullptr;
	file_bytes_.reset();
	file_size_ = 0;
	in_elf_ = false;
}
