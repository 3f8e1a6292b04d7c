// A message: a command code and named fields, each holding one or more
// items of one type code, in the order in which fields were first added.
#ifndef QUOR_PLATFORM_MESSAGE_H
#define QUOR_PLATFORM_MESSAGE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/hash.h"
#include "platform/status.h"

// The layout a flattened message's first four bytes announce: "1BOF" (as
// Flatten writes it), "FOB1" (flattened on a big-endian machine) or
// later_layout (as today's platform writes it, read only); null for
// anything else. Says nothing of whether the rest parses.
extern const char later_layout[];
const char* flattened_layout(const void* data, size_t size);

class BMessage {
public:
	BMessage() = default;
	~BMessage() = default;
	BMessage(const BMessage&) = delete;
	BMessage& operator=(const BMessage&) = delete;

	uint32_t what = 0;

	// Appends one item; refuses an empty name or one of more than 255
	// bytes (B_BAD_VALUE) and an item whose type differs from that of the
	// field of the same name (B_BAD_TYPE).
	status_t AddData(const char* name, type_code type, const void* data,
		ssize_t numBytes, bool isFixedSize = false, int32_t count = 1);
	status_t AddString(const char* name, const char* text);

	ssize_t FlattenedSize() const;
	status_t Flatten(char* buffer, ssize_t size) const;
	// Accepts exactly one flattened message filling the size bytes, in
	// any of the layouts flattened_layout names; anything else gives
	// B_BAD_VALUE and leaves the message empty.
	status_t Unflatten(const char* data, size_t size);

	status_t FindString(const char* name, const char** text) const;
	status_t FindData(const char* name, type_code type, int32_t index,
		const void** data, ssize_t* numBytes) const;
	status_t RemoveName(const char* name);
	int32_t CountNames(type_code type) const;
	// Fields by index, in the order in which they were added.
	status_t GetInfo(type_code type, int32_t index, const char** name,
		type_code* typeFound, int32_t* countFound) const;
	void MakeEmpty();

	// Whether a field lays its items end to end, all of one size, as the
	// platform's tools may flatten them (messages built here never do).
	bool HasFixedSizeField() const;

	// The longest chain a lookup by field name may walk.
	size_t LongestNameChain() const { return quor::longest_chain(names_); }

private:
	struct Field {
		std::string name;
		type_code type;
		std::vector<std::string> items;
		bool fixed = false;       // items laid end to end, all one size
		uint64_t data_size = 0;   // the flattened size of the items
	};

	status_t unflatten_later(const char* data, size_t size);
	const Field* find_field(const char* name) const;
	const Field* field_at(type_code type, int32_t index) const;

	std::vector<Field> fields_;
	std::unordered_map<std::string, size_t, quor::text_hash> names_;
};

#endif
