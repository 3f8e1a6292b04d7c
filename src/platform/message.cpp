// Messages and their flattened form: "1BOF" little-endian as written
// here, "FOB1" big-endian as flattened on PowerPC machines, and "HMF1" as
// today's platform writes it, each read with every length checked
// against the bytes given.
#include "platform/message.h"

#include <cstring>

namespace {

constexpr uint32_t format_little = 0x464F4231;  // the bytes "1BOF"
constexpr size_t message_header_size = 17;
constexpr uint8_t message_flags = 0x01;
constexpr uint8_t field_valid = 0x01;
constexpr uint8_t field_mini = 0x02;
constexpr uint8_t field_fixed = 0x04;
constexpr uint8_t field_single = 0x08;
constexpr size_t max_name_length = 255;
constexpr uint64_t max_data_size = 0xFFFFFFFF;

uint64_t padded_item_size(uint64_t size)
{
	return (4 + size + 7) / 8 * 8;
}

// ---- writing -------------------------------------------------------------

class writer_t {
public:
	explicit writer_t(char* out) : out_(out) {}
	void u8(uint8_t value) { out_[at_++] = (char)value; }
	void u32(uint32_t value)
	{
		for (int i = 0; i < 4; i++)
			u8((uint8_t)(value >> (8 * i)));
	}
	void bytes(const void* data, size_t size)
	{
		if (size > 0)
			memcpy(out_ + at_, data, size);
		at_ += size;
	}
	void zeros(size_t size)
	{
		memset(out_ + at_, 0, size);
		at_ += size;
	}

private:
	char* out_;
	size_t at_ = 0;
};

uint32_t header_checksum(const unsigned char* header)
{
	auto big_word = [header](int at) {
		return (uint32_t)header[at] << 24 | (uint32_t)header[at + 1] << 16
			| (uint32_t)header[at + 2] << 8 | header[at + 3];
	};
	return big_word(8) + big_word(12) + header[16];
}

// ---- reading -------------------------------------------------------------

// A bounded view of the flattened bytes; every read fails rather than
// pass the limit.
struct cursor_t {
	const unsigned char* bytes;
	size_t limit;
	size_t at;
	bool big_endian;

	bool u8(uint8_t* value)
	{
		if (at >= limit)
			return false;
		*value = bytes[at++];
		return true;
	}
	bool u16(uint16_t* value)
	{
		if (limit - at < 2)
			return false;
		const unsigned char* p = bytes + at;
		*value = big_endian ? (uint16_t)(p[0] << 8 | p[1]) : (uint16_t)(p[1] << 8 | p[0]);
		at += 2;
		return true;
	}
	bool u32(uint32_t* value)
	{
		if (limit - at < 4)
			return false;
		const unsigned char* p = bytes + at;
		*value = big_endian
			? (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]
			: (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
		at += 4;
		return true;
	}
	bool length(bool mini, uint32_t* value)
	{
		uint8_t small;
		if (!mini)
			return u32(value);
		if (!u8(&small))
			return false;
		*value = small;
		return true;
	}
	bool span(uint64_t size, const char** out)
	{
		if (size > limit - at)
			return false;
		*out = (const char*)bytes + at;
		at += (size_t)size;
		return true;
	}
};

struct field_record_t {
	uint8_t flags;
	type_code type;
	uint32_t count;
	uint32_t data_size;
	std::string name;
	const char* data;
};

bool read_field_record(cursor_t* in, field_record_t* field)
{
	if (!in->u8(&field->flags) || !(field->flags & field_valid) || (field->flags & 0xF0)
		|| !in->u32(&field->type))
		return false;
	bool mini = field->flags & field_mini;
	field->count = 1;
	if (!(field->flags & field_single) && !in->length(mini, &field->count))
		return false;
	uint8_t name_length;
	const char* name;
	if (!in->length(mini, &field->data_size) || !in->u8(&name_length) || name_length == 0
		|| !in->span(name_length, &name) || memchr(name, '\0', name_length)
		|| !in->span(field->data_size, &field->data))
		return false;
	field->name.assign(name, name_length);
	return field->count > 0;
}

// Items of no bytes are refused: a count without data behind it would
// otherwise cost memory out of all proportion to the input.
bool split_fixed_items(const field_record_t& record, std::vector<std::string>* items)
{
	if (record.data_size < record.count || record.data_size % record.count != 0)
		return false;
	size_t size = record.data_size / record.count;
	items->reserve(record.count);
	for (uint32_t i = 0; i < record.count; i++)
		items->emplace_back(record.data + i * size, size);
	return true;
}

// Each item is a size word, its bytes and padding of any content; the
// padding of the last item may be cut short by the field's end.
bool split_variable_items(const field_record_t& record, bool big_endian,
	std::vector<std::string>* items)
{
	cursor_t in = {(const unsigned char*)record.data, record.data_size, 0, big_endian};
	for (uint32_t i = 0; i < record.count; i++) {
		uint32_t size;
		const char* bytes;
		if (!in.u32(&size) || !in.span(size, &bytes))
			return false;
		items->emplace_back(bytes, size);
		uint64_t padding = padded_item_size(size) - 4 - size;
		in.at += (size_t)(padding < in.limit - in.at ? padding : in.limit - in.at);
	}
	return true;
}

// ---- the later layout ("HMF1") ----------------------------------------
//
// A 48-byte header, a hash table of i32 entries, one 24-byte header per
// field, then the data area, where each field's name and NUL are followed
// by its items, each a u32 size and its bytes. Only the fields' order is
// needed for reading; the hash table and the chains are passed over.

constexpr size_t later_header_size = 48;
constexpr size_t later_field_header_size = 24;
constexpr uint32_t later_message_flags = 1;
constexpr uint16_t later_field_flags = 1;

struct later_field_t {
	uint16_t flags;
	uint16_t name_length;  // its NUL included
	type_code type;
	uint32_t count;
	uint32_t data_size;    // the items only
	uint32_t offset;       // of the name, in the data area
};

bool read_later_field_header(cursor_t* in, later_field_t* field)
{
	uint32_t next;
	return in->u16(&field->flags) && in->u16(&field->name_length) && in->u32(&field->type)
		&& in->u32(&field->count) && in->u32(&field->data_size) && in->u32(&field->offset)
		&& in->u32(&next);
}

// The field's name and items at its place in the data area. A name must
// end in its only NUL and fit the other layouts (1 to 255 bytes), so that
// the field can be written again; there must be items, and they must end
// exactly where the field's data size says.
bool read_later_field(const later_field_t& header, const unsigned char* area, size_t area_size,
	std::string* name, std::vector<std::string>* items)
{
	uint64_t end = (uint64_t)header.offset + header.name_length + header.data_size;
	if (header.flags != later_field_flags || header.name_length < 2
		|| header.name_length - 1u > max_name_length || header.count == 0 || end > area_size)
		return false;
	const char* text = (const char*)area + header.offset;
	if (memchr(text, '\0', header.name_length) != text + header.name_length - 1)
		return false;
	name->assign(text, header.name_length - 1u);
	cursor_t in = {area + header.offset + header.name_length, header.data_size, 0, false};
	items->reserve(header.count < header.data_size / 4 ? header.count : header.data_size / 4);
	for (uint32_t i = 0; i < header.count; i++) {
		uint32_t size;
		const char* bytes;
		if (!in.u32(&size) || !in.span(size, &bytes))
			return false;
		items->emplace_back(bytes, size);
	}
	return in.at == in.limit;
}

}  // namespace

const char later_layout[] = "HMF1";

// The value's size must be exactly what its header's counts and sizes add
// up to.
status_t BMessage::unflatten_later(const char* data, size_t size)
{
	cursor_t in = {(const unsigned char*)data, size, 4, false};
	uint32_t code, flags, data_size, field_count, table_size;
	// Six words of delivery data lie between the flags and the sizes.
	if (size < later_header_size || !in.u32(&code) || !in.u32(&flags)
		|| flags != later_message_flags || (in.at += 24, !in.u32(&data_size))
		|| !in.u32(&field_count) || !in.u32(&table_size))
		return B_BAD_VALUE;
	uint64_t fields_at = later_header_size + 4 * (uint64_t)table_size;
	uint64_t area_at = fields_at + later_field_header_size * (uint64_t)field_count;
	if (area_at + data_size != size)
		return B_BAD_VALUE;
	in.at = (size_t)fields_at;
	const unsigned char* area = (const unsigned char*)data + area_at;
	std::vector<Field> fields;
	std::unordered_map<std::string, size_t, quor::text_hash> names;
	for (uint32_t i = 0; i < field_count; i++) {
		later_field_t header;
		Field field;
		if (!read_later_field_header(&in, &header)
			|| !read_later_field(header, area, data_size, &field.name, &field.items)
			|| !names.emplace(field.name, fields.size()).second)
			return B_BAD_VALUE;
		field.type = header.type;
		for (const std::string& item : field.items)
			field.data_size += padded_item_size(item.size());
		fields.push_back(std::move(field));
	}
	what = code;
	fields_ = std::move(fields);
	names_ = std::move(names);
	return B_OK;
}

namespace {

bool read_header(cursor_t* in, size_t size, uint32_t* what)
{
	uint32_t checksum, stored_size;
	uint8_t flags;
	if (size < message_header_size + 1)
		return false;
	if (memcmp(in->bytes, "1BOF", 4) == 0)
		in->big_endian = false;
	else if (memcmp(in->bytes, "FOB1", 4) == 0)
		in->big_endian = true;
	else
		return false;
	in->at = 4;
	return in->u32(&checksum) && in->u32(&stored_size) && stored_size == size
		&& in->u32(what) && in->u8(&flags) && flags == message_flags;
}

}  // namespace

status_t BMessage::AddData(const char* name, type_code type, const void* data,
	ssize_t numBytes, bool isFixedSize, int32_t count)
{
	if (name == nullptr || numBytes < 0 || (data == nullptr && numBytes > 0))
		return B_BAD_VALUE;
	size_t name_length = strlen(name);
	if (name_length == 0 || name_length > max_name_length)
		return B_BAD_VALUE;
	auto found = names_.find(name);
	Field* field = found == names_.end() ? nullptr : &fields_[found->second];
	if (field && field->type != type)
		return B_BAD_TYPE;
	bool fixed = field ? field->fixed : isFixedSize;
	uint64_t size = (uint64_t)numBytes;
	if (fixed && field && size != field->items[0].size())
		return B_BAD_VALUE;
	uint64_t grown = (field ? field->data_size : 0) + (fixed ? size : padded_item_size(size));
	if (grown > max_data_size)
		return B_BAD_VALUE;
	if (!field) {
		names_.emplace(name, fields_.size());
		fields_.push_back(Field{name, type, {}, fixed, 0});
		field = &fields_.back();
	}
	field->items.emplace_back((const char*)data, (size_t)size);
	field->data_size = grown;
	return B_OK;
}

status_t BMessage::AddString(const char* name, const char* text)
{
	if (text == nullptr)
		return B_BAD_VALUE;
	return AddData(name, B_STRING_TYPE, text, (ssize_t)strlen(text) + 1);
}

namespace {

bool is_mini(uint64_t count, uint64_t data_size)
{
	return count <= 255 && data_size <= 255;
}

}  // namespace

ssize_t BMessage::FlattenedSize() const
{
	uint64_t size = message_header_size + 1;
	for (const Field& field : fields_) {
		bool mini = is_mini(field.items.size(), field.data_size);
		size_t count_size = field.items.size() == 1 ? 0 : mini ? 1 : 4;
		size += 1 + 4 + count_size + (mini ? 1 : 4) + 1 + field.name.size() + field.data_size;
	}
	return (ssize_t)size;
}

status_t BMessage::Flatten(char* buffer, ssize_t size) const
{
	ssize_t needed = FlattenedSize();
	if (buffer == nullptr || size < needed || (uint64_t)needed > max_data_size)
		return B_BAD_VALUE;
	writer_t out(buffer);
	out.u32(format_little);
	out.u32(0);
	out.u32((uint32_t)needed);
	out.u32(what);
	out.u8(message_flags);
	uint32_t checksum = header_checksum((const unsigned char*)buffer);
	writer_t(buffer + 4).u32(checksum);
	for (const Field& field : fields_) {
		uint32_t count = (uint32_t)field.items.size();
		bool mini = is_mini(count, field.data_size);
		out.u8(field_valid | (mini ? field_mini : 0) | (field.fixed ? field_fixed : 0)
			| (count == 1 ? field_single : 0));
		out.u32(field.type);
		if (count != 1)
			mini ? out.u8((uint8_t)count) : out.u32(count);
		mini ? out.u8((uint8_t)field.data_size) : out.u32((uint32_t)field.data_size);
		out.u8((uint8_t)field.name.size());
		out.bytes(field.name.data(), field.name.size());
		for (const std::string& item : field.items) {
			if (!field.fixed)
				out.u32((uint32_t)item.size());
			out.bytes(item.data(), item.size());
			if (!field.fixed)
				out.zeros(padded_item_size(item.size()) - 4 - item.size());
		}
	}
	out.u8(0);
	return B_OK;
}

status_t BMessage::Unflatten(const char* data, size_t size)
{
	MakeEmpty();
	if (data == nullptr)
		return B_BAD_VALUE;
	if (flattened_layout(data, size) == later_layout)
		return unflatten_later(data, size);
	cursor_t in = {(const unsigned char*)data, size, 0, false};
	uint32_t code;
	if (!read_header(&in, size, &code))
		return B_BAD_VALUE;
	in.limit = size - 1;  // the end byte is not part of any field
	std::vector<Field> fields;
	std::unordered_map<std::string, size_t, quor::text_hash> names;
	while (in.at < in.limit) {
		field_record_t record;
		Field field;
		if (!read_field_record(&in, &record) || !names.emplace(record.name, fields.size()).second)
			return B_BAD_VALUE;
		field.fixed = record.flags & field_fixed;
		bool split = field.fixed ? split_fixed_items(record, &field.items)
			: split_variable_items(record, in.big_endian, &field.items);
		if (!split)
			return B_BAD_VALUE;
		field.name = std::move(record.name);
		field.type = record.type;
		field.data_size = 0;
		for (const std::string& item : field.items)
			field.data_size += field.fixed ? item.size() : padded_item_size(item.size());
		fields.push_back(std::move(field));
	}
	if (data[size - 1] != 0)
		return B_BAD_VALUE;
	what = code;
	fields_ = std::move(fields);
	names_ = std::move(names);
	return B_OK;
}

const char* flattened_layout(const void* data, size_t size)
{
	static const char* const layouts[] = {"1BOF", "FOB1", later_layout};
	if (data == nullptr || size < 4)
		return nullptr;
	for (const char* layout : layouts)
		if (memcmp(data, layout, 4) == 0)
			return layout;
	return nullptr;
}

const BMessage::Field* BMessage::find_field(const char* name) const
{
	if (name == nullptr)
		return nullptr;
	auto found = names_.find(name);
	return found == names_.end() ? nullptr : &fields_[found->second];
}

// The index-th field of that type (any type for B_ANY_TYPE), in the order
// in which fields were added.
const BMessage::Field* BMessage::field_at(type_code type, int32_t index) const
{
	if (index < 0)
		return nullptr;
	if (type == B_ANY_TYPE)
		return (size_t)index < fields_.size() ? &fields_[(size_t)index] : nullptr;
	for (const Field& field : fields_) {
		if (field.type == type && index-- == 0)
			return &field;
	}
	return nullptr;
}

status_t BMessage::FindString(const char* name, const char** text) const
{
	const Field* field = find_field(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (field->type != B_STRING_TYPE || field->items.empty())
		return B_BAD_TYPE;
	const std::string& item = field->items[0];
	if (memchr(item.data(), '\0', item.size()) == nullptr)
		return B_BAD_VALUE;
	if (text)
		*text = item.c_str();
	return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, int32_t index,
	const void** data, ssize_t* numBytes) const
{
	const Field* field = find_field(name);
	if (field == nullptr)
		return B_NAME_NOT_FOUND;
	if (type != B_ANY_TYPE && type != field->type)
		return B_BAD_TYPE;
	if (index < 0 || (size_t)index >= field->items.size())
		return B_BAD_INDEX;
	const std::string& item = field->items[(size_t)index];
	if (data)
		*data = item.data();
	if (numBytes)
		*numBytes = (ssize_t)item.size();
	return B_OK;
}

// Fields after the removed one move down, so their indices are renumbered.
status_t BMessage::RemoveName(const char* name)
{
	if (name == nullptr)
		return B_BAD_VALUE;
	auto found = names_.find(name);
	if (found == names_.end())
		return B_NAME_NOT_FOUND;
	size_t removed = found->second;
	names_.erase(found);
	fields_.erase(fields_.begin() + (ptrdiff_t)removed);
	for (size_t i = removed; i < fields_.size(); i++)
		names_[fields_[i].name] = i;
	return B_OK;
}

int32_t BMessage::CountNames(type_code type) const
{
	if (type == B_ANY_TYPE)
		return (int32_t)fields_.size();
	int32_t count = 0;
	for (const Field& field : fields_)
		count += field.type == type;
	return count;
}

status_t BMessage::GetInfo(type_code type, int32_t index, const char** name,
	type_code* typeFound, int32_t* countFound) const
{
	const Field* field = field_at(type, index);
	if (field == nullptr)
		return B_BAD_INDEX;
	if (name)
		*name = field->name.c_str();
	if (typeFound)
		*typeFound = field->type;
	if (countFound)
		*countFound = (int32_t)field->items.size();
	return B_OK;
}

bool BMessage::HasFixedSizeField() const
{
	for (const Field& field : fields_)
		if (field.fixed)
			return true;
	return false;
}

void BMessage::MakeEmpty()
{
	what = 0;
	fields_.clear();
	names_.clear();
}
