// The resource set of one file: read through the tolerant reader, changed
// in memory, and written back whole by the exact writer to a temporary
// file that replaces the target only once complete.
#include "platform/resources.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/resource_format.h"
#include "platform/resource_reader.h"
#include "platform/resource_writer.h"

namespace {

using namespace resource_format;
using Resource = BResources::Resource;

constexpr char empty_bytes[1] = {0};

// Smaller bytes are cut from the set's arena; larger ones get a block of
// their own, freed when they are replaced.
constexpr size_t largest_arena_piece = 4096;

// Segments are aligned to pages, 2 MiB at the most on the systems seen; a
// header that asks for more would have Sync write that many zeros before
// the block, up to a full disk.
constexpr uint64_t largest_elf_padding = 64 * 1024 * 1024;

// Where names read without a NUL go.
struct names_t {
	quor::arena_t* arena;
	bool failed;
};

// A name is read up to its first NUL; one that fills its stored size
// without one is copied with a NUL after it.
void end_name(found_resource_t* resource, void* context)
{
	uint16_t length = resource->name_length;
	if (length < resource->name_size) {
		resource->name_size = length;
		return;
	}
	if (length == 0) {
		resource->name = empty_bytes;
		return;
	}
	names_t* names = static_cast<names_t*>(context);
	char* copy = names->arena->take((size_t)length + 1);
	if (copy == nullptr) {
		names->failed = true;
		return;
	}
	memcpy(copy, resource->name, length);
	copy[length] = '\0';
	resource->name = copy;
}

// Writes the new file and puts it in the target's place; on any failure
// the target is left as it was. Only a file that carries bytes read from
// the old one (a merge, an executable) is forced to disk before and after
// it takes the target's place: those bytes exist nowhere else, while a
// plain compile's output is made again from its scripts, and forcing it
// would cost more than the whole run of a small script.
status_t replace_file(quor::replacement_t& file, const std::string& target,
	const quor::resource_list_t& resources, const quor::lead_t& lead, bool durable)
{
	if (!file.IsOpen()) {
		status_t status = file.Open(target);
		if (status != B_OK)
			return status;
	}
	status_t status = quor::write_resources(file.Descriptor(), resources, lead);
	if (status != B_OK) {
		file.Discard();
		return status;
	}
	return file.Commit(durable);
}

// The whole file, read from its start whatever the current position.
status_t read_whole(int fd, quor::block_t* bytes, size_t* size)
{
	struct stat st;
	if (fstat(fd, &st) != 0)
		return status_from_errno(errno);
	if (st.st_size <= 0) {
		*size = 0;
		return B_OK;
	}
	size_t total = (size_t)st.st_size;
	*bytes = quor::block_t(total);
	if (!*bytes)
		return B_NO_MEMORY;
	ssize_t done = read_fully(fd, bytes->get(), total, 0);
	if (done < 0)
		return status_from_errno(errno);
	*size = (size_t)done;
	return B_OK;
}

}  // namespace

status_t BResources::SetTo(BFile* file, bool clobber)
{
	Unset();
	foreign_bytes_ = 0;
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
	ssize_t n = read_fully(file_->Descriptor(), head, sizeof head, 0);
	if (n < 0)
		return status_from_errno(errno);
	if (is_pef_file(head, (size_t)n))
		return status_from_errno(ENOTSUP);
	if (!is_elf_file(head, (size_t)n))
		return B_OK;
	status_t status = read_whole(file_->Descriptor(), &file_bytes_, &file_size_);
	if (status != B_OK)
		return status;
	if (!find_elf_layout(file_bytes_.get(), file_size_, &elf_)
		|| elf_.block_start - elf_.data_end > largest_elf_padding)
		return status_from_errno(ENOEXEC);
	if (!only_resources_follow())
		return B_FOREIGN_DATA;
	in_elf_ = true;
	if (elf_.block_start >= file_size_)
		*erase = true;  // no resources yet: none to read
	return B_OK;
}

// After its own data an ELF file may hold zeros up to the block's place,
// then a resources block; anything else is someone's data, which a new
// block would destroy.
bool BResources::only_resources_follow()
{
	const char* bytes = file_bytes_.get();
	uint64_t gap_end = elf_.block_start < file_size_ ? elf_.block_start : file_size_;
	bool clean = true;
	for (uint64_t at = elf_.data_end; clean && at < gap_end; at++)
		clean = bytes[at] == 0;
	if (clean && elf_.block_start < file_size_) {
		found_list_t found;
		clean = read_resource_file(bytes, file_size_, &found) == B_OK;
	}
	if (!clean)
		foreign_bytes_ = file_size_ - elf_.data_end;
	return clean;
}

status_t BResources::read_file()
{
	if (!file_bytes_) {
		// A file whose first bytes no container starts with is refused
		// unread: a compile asks this of every script it is given.
		char head[4];
		ssize_t n = read_fully(file_->Descriptor(), head, sizeof head, 0);
		if (n > 0 && !may_hold_resources(head, (size_t)n))
			return B_NOT_A_RESOURCE_FILE;
		status_t status = read_whole(file_->Descriptor(), &file_bytes_, &file_size_);
		if (status != B_OK)
			return status;
	}
	found_list_t found;
	names_t names = {&names_, false};
	status_t status = read_resource_file(file_bytes_.get(), file_size_, &found, end_name, &names);
	if (status != B_OK)
		return status;
	if (names.failed)
		return B_NO_MEMORY;
	resources_.take_read(std::move(found));
	read_unindexed_ = resources_.size() > 0;
	return B_OK;
}

// The first of two resources with the same type and id is the one found.
void BResources::index_read() const
{
	if (!read_unindexed_)
		return;
	read_unindexed_ = false;
	index_.reserve(resources_.size());
	for (size_t i = 0; i < resources_.size(); i++)
		index_.add(resources_[i].type, resources_[i].id, (uint32_t)i);
}

bool BResources::in_file(const char* bytes) const
{
	uintptr_t at = (uintptr_t)bytes, start = (uintptr_t)file_bytes_.get();
	return file_bytes_ && at >= start && at - start < file_size_;
}

bool BResources::HasResource(type_code type, int32_t id) const
{
	index_read();
	return index_.find(type, id) != 0;
}

const char* BResources::place_name(const Resource* old, size_t length)
{
	if (length == 0)
		return empty_bytes;
	if (old != nullptr && old->name_size >= length && !in_file(old->name))
		return old->name;
	return names_.take(length + 1);
}

bool BResources::has_own_block(uint32_t position) const
{
	return position < own_blocks_.size() && own_blocks_[position] != nullptr;
}

char* BResources::place_data(const Resource* old, uint32_t position, size_t length,
	quor::malloc_ptr* own_block)
{
	if (length == 0)
		return const_cast<char*>(empty_bytes);
	if (length > largest_arena_piece) {
		own_block->reset(malloc(length));
		return static_cast<char*>(own_block->get());
	}
	if (old != nullptr && old->size >= length && !in_file(old->data) && !has_own_block(position))
		return const_cast<char*>(old->data);
	return data_.take(length);
}

status_t BResources::AddResource(type_code type, int32_t id, const void* data,
	size_t length, const char* name)
{
	if ((data == nullptr && length > 0) || length > 0xFFFFFFFF)
		return B_BAD_VALUE;
	return add_resource(type, id, data, length, name, nullptr);
}

status_t BResources::AddResource(type_code type, int32_t id, quor::malloc_ptr block,
	const void* data, size_t length, const char* name)
{
	if (block == nullptr || data == nullptr || length > 0xFFFFFFFF)
		return B_BAD_VALUE;
	return add_resource(type, id, data, length, name, std::move(block));
}

// With a block, data lies in it and is taken as it is; otherwise it is
// copied. Either way the block is freed when adding fails.
status_t BResources::add_resource(type_code type, int32_t id, const void* data, size_t length,
	const char* name, quor::malloc_ptr block)
{
	size_t name_length = name ? strlen(name) : 0;
	if (name_length + 1 > max_name_size)
		return B_BAD_VALUE;
	index_read();
	uint32_t found = index_.find(type, id);
	uint32_t position = found != 0 ? found - 1 : (uint32_t)resources_.size();
	Resource* old = found != 0 ? &resources_[position] : nullptr;
	Resource* resource = old != nullptr ? old : resources_.next_slot();
	const char* name_place = resource ? place_name(old, name_length) : nullptr;
	bool adopted = block != nullptr;
	char* data_place = adopted ? static_cast<char*>(const_cast<void*>(data))
		: name_place ? place_data(old, position, length, &block) : nullptr;
	if (name_place == nullptr || data_place == nullptr)
		return B_NO_MEMORY;
	if (block && own_blocks_.size() <= position)
		own_blocks_.resize(position + 1);
	if (old == nullptr)
		index_.add(type, id, position);
	// Nothing fails from here on. The new name and bytes may be the old
	// ones themselves.
	if (name_length > 0) {
		memmove(const_cast<char*>(name_place), name, name_length);
		const_cast<char*>(name_place)[name_length] = '\0';
	}
	if (length > 0 && !adopted)
		memmove(data_place, data, length);
	if (has_own_block(position))
		own_blocks_[position].reset();
	if (block)
		own_blocks_[position] = std::move(block);
	*resource = {name_place, data_place, (uint32_t)length, type, id, (uint16_t)name_length,
		(uint16_t)name_length};
	if (old == nullptr)
		resources_.append();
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
		*name = resource.name;
	if (length)
		*length = resource.size;
	return true;
}

const void* BResources::LoadResource(type_code type, int32_t id, size_t* outSize) const
{
	index_read();
	uint32_t at = index_.find(type, id);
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

size_t BResources::LongestIndexChain() const
{
	index_read();
	return index_.longest_chain();
}

status_t BResources::SetToNewFile(const char* path, bool exclusive)
{
	Unset();
	if (path == nullptr || *path == '\0')
		return B_BAD_VALUE;
	status_t status = replacement_.Open(path, exclusive);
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
	quor::lead_t lead = {file_prefix, file_prefix_size, 0, false};
	if (in_elf_)
		lead = {file_bytes_.get(), (size_t)elf_.data_end, elf_.block_start - elf_.data_end,
			elf_.big_endian};
	return replace_file(replacement_, file_ != nullptr ? file_->Path() : new_path_, resources_, lead,
		(bool)file_bytes_);
}

void BResources::Unset()
{
	file_ = nullptr;
	new_path_.clear();
	replacement_.Discard();
	resources_.clear();
	index_.clear();
	read_unindexed_ = false;
	names_.clear();
	data_.clear();
	own_blocks_.clear();
	own_blocks_.shrink_to_fit();
	file_bytes_.reset();
	file_size_ = 0;
	in_elf_ = false;
}
