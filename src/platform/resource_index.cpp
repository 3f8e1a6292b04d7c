// A chained hash table whose runs lie in one array, linked by position:
// growing it moves no run, and relinking the chains reads only the array.
#include "platform/resource_index.h"

#include "platform/hash.h"

namespace quor {

namespace {

constexpr size_t first_bucket_count = 16;

}  // namespace

void resource_index_t::look_up(uint64_t key) const
{
	uint32_t hash = (uint32_t)keyed_hash(key);
	uint32_t run = 0;
	// Runs mostly come in rising order: a key above all others has none,
	// and its chain is not walked.
	if (!runs_.empty() && key <= largest_key_) {
		run = buckets_[hash & (buckets_.size() - 1)];
		while (run != 0 && runs_[run - 1].key != key)
			run = runs_[run - 1].next;
	}
	last_valid_ = true;
	last_key_ = key;
	last_hash_ = hash;
	last_run_ = run;
}

void resource_index_t::add_run(uint64_t key)
{
	if (runs_.size() >= buckets_.size())
		grow();
	uint32_t& bucket = buckets_[last_hash_ & (buckets_.size() - 1)];
	runs_.push_back({key, last_hash_, bucket});
	if (runs_.size() == 1 || key > largest_key_)
		largest_key_ = key;
	bucket = (uint32_t)runs_.size();
	last_run_ = bucket;
}

// At most one run a bucket on average, so that chains stay short.
void resource_index_t::grow()
{
	size_t count = buckets_.empty() ? first_bucket_count : buckets_.size() * 2;
	buckets_.assign(count, 0);
	for (size_t i = 0; i < runs_.size(); i++) {
		uint32_t& bucket = buckets_[runs_[i].hash & (count - 1)];
		runs_[i].next = bucket;
		bucket = (uint32_t)(i + 1);
	}
}

void resource_index_t::reserve(size_t resources)
{
	runs_.reserve(resources / run_size + 1);
}

void resource_index_t::clear()
{
	runs_.clear();
	runs_.shrink_to_fit();
	buckets_.clear();
	buckets_.shrink_to_fit();
	last_valid_ = false;
}

size_t resource_index_t::longest_chain() const
{
	size_t longest = 0;
	for (uint32_t first : buckets_) {
		size_t length = 0;
		for (uint32_t run = first; run != 0; run = runs_[run - 1].next)
			length++;
		if (length > longest)
			longest = length;
	}
	return longest;
}

}  // namespace quor
