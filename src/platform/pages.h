// Large blocks straight from the system, in huge pages where it gives
// them: faulting in a page of 4 KiB costs more than filling it, and a set
// of a million resources touches thousands of them. Smaller blocks come
// from the heap as usual.
#ifndef QUOR_PLATFORM_PAGES_H
#define QUOR_PLATFORM_PAGES_H

#include <cstddef>
#include <new>

namespace quor {

// Blocks of this size or more are mapped whole, this many bytes a page.
constexpr size_t huge_page_size = 2 << 20;

// size bytes (at least 1), contents unset; null when out of memory.
void* allocate_block(size_t size);
// Frees a block of allocate_block, given the same size.
void release_block(void* block, size_t size);

// One block owned: freed with it.
class block_t {
public:
	block_t() = default;
	explicit block_t(size_t size) : bytes_((char*)allocate_block(size)), size_(bytes_ ? size : 0) {}
	~block_t() { reset(); }
	block_t(block_t&& other) noexcept : bytes_(other.bytes_), size_(other.size_)
	{
		other.bytes_ = nullptr;
		other.size_ = 0;
	}
	block_t& operator=(block_t&& other) noexcept
	{
		if (this != &other) {
			reset();
			bytes_ = other.bytes_;
			size_ = other.size_;
			other.bytes_ = nullptr;
			other.size_ = 0;
		}
		return *this;
	}
	block_t(const block_t&) = delete;
	block_t& operator=(const block_t&) = delete;

	char* get() const { return bytes_; }
	size_t size() const { return size_; }
	explicit operator bool() const { return bytes_ != nullptr; }
	void reset()
	{
		if (bytes_ != nullptr)
			release_block(bytes_, size_);
		bytes_ = nullptr;
		size_ = 0;
	}

private:
	char* bytes_ = nullptr;
	size_t size_ = 0;
};

// For the standard containers: large arrays in huge pages.
template <typename T>
struct page_allocator {
	using value_type = T;

	page_allocator() = default;
	template <typename U>
	page_allocator(const page_allocator<U>&) {}

	T* allocate(size_t count)
	{
		if (count > (size_t)-1 / sizeof(T))
			throw std::bad_alloc();
		void* block = allocate_block(count * sizeof(T));
		if (block == nullptr)
			throw std::bad_alloc();
		return static_cast<T*>(block);
	}
	void deallocate(T* block, size_t count) { release_block(block, count * sizeof(T)); }

	template <typename U>
	bool operator==(const page_allocator<U>&) const { return true; }
	template <typename U>
	bool operator!=(const page_allocator<U>&) const { return false; }
};

}  // namespace quor

#endif
