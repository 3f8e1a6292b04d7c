// The resources of a set in index order: those read from a file in the
// one list the reader filled, then those added, in chunks of a fixed
// size. A record never moves once placed, so that the list grows without
// copying or touching its pages twice.
#ifndef QUOR_PLATFORM_RESOURCE_LIST_H
#define QUOR_PLATFORM_RESOURCE_LIST_H

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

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
		return chunks_[position / chunk_size][position % chunk_size];
	}
	const record_t& operator[](size_t position) const
	{
		return const_cast<resource_list_t&>(*this)[position];
	}

	// The reader's list becomes the first records; the list must be empty.
	void take_read(std::vector<record_t>&& read) { read_ = std::move(read); }
	// Where the next record goes, counted only by append; null when out of
	// memory.
	record_t* next_slot()
	{
		if (added_ == chunks_.size() * chunk_size) {
			std::unique_ptr<record_t[]> chunk(new (std::nothrow) record_t[chunk_size]);
			if (!chunk)
				return nullptr;
			chunks_.push_back(std::move(chunk));
		}
		return &chunks_[added_ / chunk_size][added_ % chunk_size];
	}
	void append() { added_++; }
	void clear()
	{
		read_.clear();
		read_.shrink_to_fit();
		chunks_.clear();
		added_ = 0;
	}

	// Calls visit with each record in order.
	template <typename Visit>
	void for_each(Visit visit) const
	{
		for (const record_t& record : read_)
			visit(record);
		for (size_t done = 0; done < added_; done += chunk_size) {
			const record_t* chunk = chunks_[done / chunk_size].get();
			size_t count = added_ - done < chunk_size ? added_ - done : chunk_size;
			for (size_t i = 0; i < count; i++)
				visit(chunk[i]);
		}
	}

private:
	static constexpr size_t chunk_size = 1024;

	std::vector<record_t> read_;
	std::vector<std::unique_ptr<record_t[]>> chunks_;
	size_t added_ = 0;
};

}  // namespace quor

#endif
