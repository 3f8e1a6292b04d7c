// Value constructors, joining and resizing, and the lists the grammar
// builds. Every block is tracked memory; operations that build a new
// value from others free the bytes of their inputs.
#include "base/values.h"

#include <cstring>

#include "base/abort.h"
#include "base/memory.h"
#include "base/warning.h"
#include "quor.h"

namespace quor {

type_t builtin_type(uint32_t code)
{
	type_facts_t facts = facts_of(code);
	type_t t;
	t.code = facts.code;
	t.count = 0;
	t.name = const_cast<char*>(facts.name);
	t.fields = nullptr;
	t.def_name = nullptr;
	t.def_id = 1;
	return t;
}

data_t make_data(uint32_t size, type_t type)
{
	data_t d;
	d.type = type;
	d.name = nullptr;
	d.size = size;
	d.ptr = alloc_mem(size);
	return d;
}

data_t make_bool(bool b)
{
	data_t d = make_data(1, builtin_type(B_BOOL_TYPE));
	*static_cast<uint8_t*>(d.ptr) = b ? 1 : 0;
	return d;
}

data_t make_int(uint64_t v)
{
	data_t d = make_data(sizeof v, builtin_type(B_UINT64_TYPE));
	memcpy(d.ptr, &v, sizeof v);
	return d;
}

data_t make_float(double f)
{
	data_t d = make_data(sizeof f, builtin_type(B_DOUBLE_TYPE));
	memcpy(d.ptr, &f, sizeof f);
	return d;
}

// Sizes are 32-bit: a joined value that would not fit cannot be stored.
static uint32_t add_sizes(uint32_t a, uint32_t b)
{
	if (b > UINT32_MAX - a)
		abort_compile(B_NO_MEMORY, "out of memory");
	return a + b;
}

data_t concat_data(data_t a, data_t b)
{
	uint32_t size = add_sizes(a.size, b.size);
	// grow_mem keeps a's bytes and doubles its capacity when it must
	// move, so an array built element by element is copied O(1) times
	// per byte on average.
	void* block = grow_mem(a.ptr, a.size, size);
	memcpy(static_cast<char*>(block) + a.size, b.ptr, b.size);
	free_mem(b.ptr);
	data_t d;
	d.type = builtin_type(B_RAW_TYPE);
	d.name = nullptr;
	d.size = size;
	d.ptr = block;
	return d;
}

data_t resize_data(data_t d, uint32_t n)
{
	if (n == 0)
		abort_compile(QUOR_COMPILE_ERR, "invalid size %lu", 0UL);
	if (n == d.size)
		return d;
	char* block = static_cast<char*>(alloc_mem(n));
	memset(block, 0, n);
	memcpy(block, d.ptr, d.size < n ? d.size : n);
	if (d.type.code == B_STRING_TYPE)
		block[n - 1] = '\0';
	free_mem(d.ptr);
	d.ptr = block;
	d.size = n;
	return d;
}

data_t fit_to_field(data_t d, uint32_t n)
{
	uint32_t size = d.size;
	bool is_string = d.type.code == B_STRING_TYPE;
	d = resize_data(d, n);
	if (size > n && is_string)
		warn("string cut to %lu bytes", (unsigned long)n);
	else if (size > n)
		warn("value cut from %lu to %lu bytes", (unsigned long)size, (unsigned long)n);
	else if (size < n && !is_string)
		warn("value padded from %lu to %lu bytes", (unsigned long)size, (unsigned long)n);
	return d;
}

// Appends one item. grow_mem only moves the array when its capacity is
// reached and then doubles it, so a list of n items costs O(n) in all.
template <typename T>
static list_t append_item(list_t l, const T& item)
{
	size_t used = (size_t)l.count * sizeof(T);
	void* items = grow_mem(l.items, used, used + sizeof(T));
	memcpy(static_cast<char*>(items) + used, &item, sizeof(T));
	return list_t{l.count + 1, items};
}

list_t make_field_list(field_t f)
{
	return append_item(empty_list(), f);
}

list_t concat_field_list(list_t l, field_t f)
{
	return append_item(l, f);
}

list_t make_data_list(data_t d)
{
	return append_item(empty_list(), d);
}

list_t concat_data_list(list_t l, data_t d)
{
	return append_item(l, d);
}

}  // namespace quor
