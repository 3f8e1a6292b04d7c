// The resources of a set in index order: those read from a file in the
// one list the reader filled, then those added, in chunks: a small first
// one, then chunks of a huge page each. A record never moves once placed,
// so that the list grows without copying or touching its pages twice.
#ifndef QUOR_PLATFORM_RESOURCE_LIST_H
#define QUOR_PLATFORM_RESOURCE_LIST_H

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/pages.h"
#include "platform/resource_reader.h"

namespace quor {

class resource_list_t {
public:
	using record_t = found_resource_t;

	size_t size() const { return read_.size() + added_; }
	record_t& operator[](size_t position)
	{
		if (position < read_.size())
			return read_[position];
		position -= read_.size();
		if (position < first_chunk_size)
			return chunk(0)[position];
		position -= first_chunk_size;
		return chunk(1 + position / chunk_size)[position % chunk_size];
	}
	const record_t& operator[](size_t position) const
	{
		return const_cast<resource_list_t&>(*this)[position];
	}

	// The reader's list becomes the first records; the list must be empty.
	void take_read(found_list_t&& read) { read_ = std::move(read); }
	// Where the next record goes, counted only by append; null when out of
	// memory.
	record_t* next_slot()
	{
		if (added_ == capacity_) {
			size_t count = chunks_.empty() ? first_chunk_size : chunk_size;
			block_t block(count * sizeof(record_t));
			if (!block)
				return nullptr;
			chunks_.push_back(std::move(block));
			capacity_ += count;
		}
		return &(*this)[read_.size() + added_];
	}
	void append() { added_++; }
	void clear()
	{
		read_ = found_list_t();
		chunks_.clear();
		added_ = 0;
		capacity_ = 0;
	}

	// Calls visit with each record from first up to end, in order.
	template <typename Visit>
	void for_each(size_t first, size_t end, Visit visit) const
	{
		size_t at = 0;  // of the segment's first record
		auto visit_segment = [&](const record_t* records, size_t count) {
			size_t from = first > at ? first - at : 0;
			size_t to = end > at ? end - at : 0;
			for (size_t i = from; i < to && i < count; i++)
				visit(records[i]);
			at += count;
		};
		visit_segment(read_.data(), read_.size());
		for (size_t i = 0; i < chunks_.size() && at < end; i++) {
			size_t count = i == 0 ? first_chunk_size : chunk_size;
			size_t used = added_ - (at - read_.size());
			visit_segment(chunk(i), count < used ? count : used);
		}
	}
	template <typename Visit>
	void for_each(Visit visit) const
	{
		for_each(0, size(), visit);
	}

private:
	static constexpr size_t first_chunk_size = 1024;
	static constexpr size_t chunk_size = huge_page_size / sizeof(record_t);

	record_t* chunk(size_t i) const { return reinterpret_cast<record_t*>(chunks_[i].get()); }

	found_list_t read_;
	std::vector<block_t> chunks_;
	size_t added_ = 0;
	size_t capacity_ = 0;
};

}  // namespace quor

#endif
