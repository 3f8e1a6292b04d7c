// Fuzzes message unflattening: a message that is accepted must flatten
// into bytes that unflatten to the same message, and every field it
// reports must be reachable.
#include <cstdint>
#include <cstring>
#include <memory>

#include "fuzz_support.h"
#include "platform/message.h"

using namespace quor_fuzz;

namespace {

// Reads every item of every field, so that a field the walk reports but
// cannot give back shows up here.
void walk_fields(const BMessage& message)
{
	const char* name;
	type_code type;
	int32_t count;
	for (int32_t i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type, &count) == B_OK; i++) {
		check(count > 0, "a field without items");
		for (int32_t item = 0; item < count; item++) {
			const void* bytes;
			ssize_t size;
			check(message.FindData(name, type, item, &bytes, &size) == B_OK, "an item cannot be found");
			check(size >= 0, "an item of negative size");
			if (size > 0)
				check(bytes != nullptr, "an item without bytes");
		}
	}
}

std::unique_ptr<char[]> flatten(const BMessage& message, ssize_t* size)
{
	*size = message.FlattenedSize();
	check(*size >= 18, "a flattened size below the header's");
	std::unique_ptr<char[]> bytes(new char[*size]);
	check(message.Flatten(bytes.get(), *size) == B_OK, "an accepted message does not flatten");
	return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMessage message;
	if (message.Unflatten(reinterpret_cast<const char*>(data), size) != B_OK) {
		check(message.CountNames(B_ANY_TYPE) == 0 && message.what == 0, "a refused message is not empty");
		return 0;
	}
	walk_fields(message);
	ssize_t first_size;
	std::unique_ptr<char[]> first = flatten(message, &first_size);
	BMessage again;
	check(again.Unflatten(first.get(), first_size) == B_OK, "a flattened message is refused");
	ssize_t second_size;
	std::unique_ptr<char[]> second = flatten(again, &second_size);
	check(first_size == second_size && memcmp(first.get(), second.get(), first_size) == 0,
		"flattening is not stable");
	return 0;
}
