// The writer streams the block through one staging buffer: the admin
// sections and the info table are made in it piece by piece, and the
// resources' bytes are written from where they lie, so that writing a set
// touches no memory of the set's size beyond the set itself.
#include "platform/resource_writer.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sys/uio.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/hash.h"
#include "platform/resource_format.h"

namespace quor {

namespace {

using namespace resource_format;
using record_t = resource_list_t::record_t;

// Gathers pieces and writes them with one call per stage full: small
// pieces are copied into the stage, large ones written from where they
// lie. The first failure sticks and later writes are skipped.
class output_t {
public:
	// A small stage comes from the heap without a system call; a large
	// one takes fewer writes.
	static constexpr size_t small_stage = 96 << 10;
	static constexpr size_t large_stage = 256 << 10;

	output_t(int fd, size_t stage_size)
		: fd_(fd), stage_(new char[stage_size]), stage_size_(stage_size)
	{
	}

	// Room for size bytes (at most small_stage); commit says how many
	// were filled.
	char* room(size_t size)
	{
		if (used_ + size > stage_size_ || count_ == max_pieces)
			flush();
		return stage_.get() + used_;
	}
	void commit(size_t count)
	{
		add_piece(stage_.get() + used_, count);
		used_ += count;
	}
	// The bytes must stay as they are until finish.
	void write(const char* bytes, size_t size)
	{
		if (size < copy_limit) {
			memcpy(room(size), bytes, size);
			commit(size);
			return;
		}
		if (count_ == max_pieces)
			flush();
		add_piece(bytes, size);
	}
	status_t finish()
	{
		flush();
		return status_;
	}

private:
	static constexpr size_t copy_limit = 4096;
	static constexpr int max_pieces = 256;

	void add_piece(const char* bytes, size_t size)
	{
		if (size == 0)
			return;
		iovec* last = count_ > 0 ? &pieces_[count_ - 1] : nullptr;
		if (last != nullptr && (const char*)last->iov_base + last->iov_len == bytes)
			last->iov_len += size;
		else
			pieces_[count_++] = {const_cast<char*>(bytes), size};
	}
	void flush()
	{
		iovec* at = pieces_;
		int left = count_;
		while (status_ == B_OK && left > 0) {
			ssize_t n = ::writev(fd_, at, left);
			if (n < 0 && errno == EINTR)
				continue;
			if (n <= 0) {
				status_ = status_from_errno(n < 0 ? errno : ENOSPC);
				break;
			}
			size_t done = (size_t)n;
			for (; left > 0 && done >= at->iov_len; at++, left--)
				done -= at->iov_len;
			if (left > 0) {
				at->iov_base = (char*)at->iov_base + done;
				at->iov_len -= done;
			}
		}
		count_ = 0;
		used_ = 0;
	}

	int fd_;
	std::unique_ptr<char[]> stage_;
	size_t stage_size_;
	size_t used_ = 0;
	iovec pieces_[max_pieces];
	int count_ = 0;
	status_t status_ = B_OK;
};

// Words of the block in its byte order: little-endian in a resource
// file, the ELF's own in an executable. Each order is its own type, so
// that the compiler makes each word one store.
template <bool big_endian>
struct words_t {
	static char* put(char* out, uint32_t value)
	{
		for (int i = 0; i < 4; i++)
			out[big_endian ? 3 - i : i] = (char)(value >> (8 * i));
		return out + 4;
	}
	static char* put_u16(char* out, uint16_t value)
	{
		out[big_endian ? 1 : 0] = (char)(value & 0xFF);
		out[big_endian ? 0 : 1] = (char)(value >> 8);
		return out + 2;
	}
};

uint64_t stored_name_size(const record_t& resource)
{
	return resource.name_size == 0 ? 0 : (uint64_t)resource.name_size + 1;
}

// The info table holds one block per type, in order of first appearance,
// with its infos in index order. Resources mostly come in runs of one
// type, so the plan lists runs: a run of a type already seen joins that
// type's block.
struct run_t {
	size_t first;
	size_t end;
	size_t block;
};

struct table_plan_t {
	std::vector<run_t> runs;  // in the table's order
	size_t blocks = 0;
	uint64_t size = 0;
	uint64_t data_size = 0;
};

// Orders the runs by block, keeping index order within each, when some
// type comes back after another.
void order_runs(table_plan_t* plan)
{
	std::vector<size_t> start(plan->blocks + 1, 0);
	for (const run_t& run : plan->runs)
		start[run.block + 1]++;
	for (size_t block = 0; block < plan->blocks; block++)
		start[block + 1] += start[block];
	std::vector<run_t> ordered(plan->runs.size());
	for (const run_t& run : plan->runs)
		ordered[start[run.block]++] = run;
	plan->runs.swap(ordered);
}

table_plan_t plan_table(const resource_list_t& resources)
{
	table_plan_t plan;
	std::unordered_map<type_code, size_t, number_hash> block_of;
	bool in_order = true;
	size_t position = 0;
	uint64_t infos_size = 0;
	type_code type = 0;
	resources.for_each([&](const record_t& resource) {
		if (position == 0 || resource.type != type) {
			type = resource.type;
			if (!plan.runs.empty())
				plan.runs.back().end = position;
			auto placed = block_of.emplace(type, plan.blocks);
			if (placed.second)
				plan.blocks++;
			else
				in_order = false;
			plan.runs.push_back({position, position, placed.first->second});
		}
		infos_size += info_fixed_size + stored_name_size(resource);
		plan.data_size += resource.size;
		position++;
	});
	if (!plan.runs.empty())
		plan.runs.back().end = position;
	if (!in_order)
		order_runs(&plan);
	uint64_t separators = plan.blocks > 1 ? plan.blocks : 1;
	plan.size = infos_size + 4 * plan.blocks + 8 * separators + 8;
	return plan;
}

// Room for at least this much at a time while making the table or the
// index: the largest info fits.
constexpr size_t piece_size = 68 << 10;
static_assert(piece_size >= info_fixed_size + max_name_size, "an info fits a piece");
static_assert(piece_size <= output_t::small_stage, "a piece fits the stage");

template <typename words>
void write_infos(output_t* out, const resource_list_t& resources, const run_t& run,
	checksum_t* checksum)
{
	char* begin = out->room(piece_size);
	char* at = begin;
	for (size_t i = run.first; i < run.end; i++) {
		const record_t& resource = resources[i];
		size_t name_size = (size_t)stored_name_size(resource);
		if ((size_t)(at - begin) + info_fixed_size + name_size > piece_size) {
			checksum->add((const unsigned char*)begin, (size_t)(at - begin));
			out->commit((size_t)(at - begin));
			at = begin = out->room(piece_size);
		}
		at = words::put(at, (uint32_t)resource.id);
		at = words::put(at, (uint32_t)(i + 1));
		at = words::put_u16(at, (uint16_t)name_size);
		memcpy(at, resource.name, name_size);
		at += name_size;
	}
	checksum->add((const unsigned char*)begin, (size_t)(at - begin));
	out->commit((size_t)(at - begin));
}

// The separator between blocks and after the last, then the checksum
// and a 0 word.
template <typename words>
void write_table(output_t* out, const resource_list_t& resources, const table_plan_t& plan)
{
	checksum_t checksum;
	auto put_words = [&](std::initializer_list<uint32_t> values, bool summed) {
		char* begin = out->room(4 * values.size());
		char* at = begin;
		for (uint32_t value : values)
			at = words::put(at, value);
		if (summed)
			checksum.add((const unsigned char*)begin, (size_t)(at - begin));
		out->commit((size_t)(at - begin));
	};
	for (size_t i = 0; i < plan.runs.size(); i++) {
		const run_t& run = plan.runs[i];
		if (i == 0 || run.block != plan.runs[i - 1].block) {
			if (i > 0)
				put_words({separator_word, separator_word}, true);
			put_words({resources[run.first].type}, true);
		}
		write_infos<words>(out, resources, run, &checksum);
	}
	put_words({separator_word, separator_word}, true);
	put_words({checksum.value(), 0}, false);
}

// The resources header, the index section and the unknown section,
// every unused word holding the filler pattern.
template <typename words>
void write_admin(output_t* out, const resource_list_t& resources, uint64_t table_offset,
	uint64_t table_size)
{
	uint64_t count = resources.size();
	uint64_t index_size = index_section_size(count);
	uint64_t admin_size = header_size + index_size;
	uint64_t end = admin_size + unknown_section_size;
	char head[header_size + index_header_size] = {};
	for (uint64_t at = header_size; at < sizeof head; at += 4)
		words::put(head + at, filler_word(at));
	words::put(head + 0, magic);
	words::put(head + 4, (uint32_t)count);
	words::put(head + 8, header_size);
	words::put(head + 12, (uint32_t)admin_size);
	words::put(head + header_size + 0, header_size);
	words::put(head + header_size + 4, (uint32_t)index_size);
	words::put(head + header_size + 12, (uint32_t)admin_size);
	words::put(head + header_size + 16, unknown_section_size);
	words::put(head + header_size + 120, (uint32_t)table_offset);
	words::put(head + header_size + 124, (uint32_t)table_size);
	memcpy(out->room(sizeof head), head, sizeof head);
	out->commit(sizeof head);
	uint64_t data_offset = end;
	char* begin = out->room(piece_size);
	char* at = begin;
	auto make_room = [&](size_t size) {
		if ((size_t)(at - begin) + size > piece_size) {
			out->commit((size_t)(at - begin));
			at = begin = out->room(piece_size);
		}
	};
	resources.for_each([&](const record_t& resource) {
		make_room(index_entry_size);
		at = words::put(at, (uint32_t)data_offset);
		at = words::put(at, resource.size);
		at = words::put(at, 0);
		data_offset += resource.size;
	});
	for (uint64_t offset = sizeof head + index_entry_size * count; offset < end; offset += 4) {
		make_room(4);
		at = words::put(at, filler_word(offset));
	}
	out->commit((size_t)(at - begin));
}

// The bytes of resources added one after the other mostly lie one after
// the other: each stretch goes out as one piece.
void write_data(output_t* out, const resource_list_t& resources)
{
	const char* stretch = nullptr;
	size_t size = 0;
	resources.for_each([&](const record_t& resource) {
		if (resource.size == 0)
			return;
		if (stretch != nullptr && stretch + size == resource.data) {
			size += resource.size;
			return;
		}
		if (stretch != nullptr)
			out->write(stretch, size);
		stretch = resource.data;
		size = resource.size;
	});
	if (stretch != nullptr)
		out->write(stretch, size);
}

void write_zeros(output_t* out, uint64_t count)
{
	while (count > 0) {
		size_t size = count < piece_size ? (size_t)count : piece_size;
		memset(out->room(size), 0, size);
		out->commit(size);
		count -= size;
	}
}

template <typename words>
void write_block(output_t* out, const resource_list_t& resources, const table_plan_t& plan,
	uint64_t data_start)
{
	write_admin<words>(out, resources, data_start + plan.data_size, plan.size);
	write_data(out, resources);
	write_table<words>(out, resources, plan);
}

}  // namespace

status_t write_resources(int fd, const resource_list_t& resources, const lead_t& lead)
{
	table_plan_t plan = plan_table(resources);
	uint64_t data_start = header_size + index_section_size(resources.size()) + unknown_section_size;
	if (data_start + plan.data_size + plan.size > 0xFFFFFFFF)
		return status_from_errno(EFBIG);
	uint64_t size = lead.size + lead.zeros + data_start + plan.data_size + plan.size;
	output_t out(fd, size > output_t::large_stage * 4 ? output_t::large_stage : output_t::small_stage);
	out.write(lead.bytes, lead.size);
	write_zeros(&out, lead.zeros);
	if (lead.big_endian)
		write_block<words_t<true>>(&out, resources, plan, data_start);
	else
		write_block<words_t<false>>(&out, resources, plan, data_start);
	return out.finish();
}

}  // namespace quor
