// The JSON object of one resource. A record is read as the decompiler
// reads it: its type code, its size and its texts' NULs say whether the
// bytes are what the built-in type compiles to; anything else gets no
// "value".
#include "resource_json.h"

#include <cstring>
#include <vector>

#include "picture_text.h"
#include "quor.h"

namespace quor {

namespace {

constexpr uint32_t code(const char (&four)[5])
{
	return (uint32_t)(unsigned char)four[0] << 24 | (uint32_t)(unsigned char)four[1] << 16
		| (uint32_t)(unsigned char)four[2] << 8 | (uint32_t)(unsigned char)four[3];
}

// One NUL, the last byte: what a string literal gives.
bool is_text(const uint8_t* bytes, size_t size)
{
	return size >= 1 && memchr(bytes, 0, size) == bytes + size - 1;
}

std::string_view text_of(const uint8_t* bytes)
{
	return std::string_view((const char*)bytes);
}

uint32_t word_at(const uint8_t* bytes)
{
	uint32_t value;
	memcpy(&value, bytes, sizeof value);
	return value;
}

void write_app_flags(json_writer& json, uint32_t value)
{
	// The launch mode is the two low bits, each other flag a bit.
	static const struct {
		uint32_t bits, mask;
		const char* name;
	} flags[] = {
		{0, 3, "B_SINGLE_LAUNCH"},
		{1, 3, "B_MULTIPLE_LAUNCH"},
		{2, 3, "B_EXCLUSIVE_LAUNCH"},
		{4, 4, "B_BACKGROUND_APP"},
		{8, 8, "B_ARGV_ONLY"},
	};
	json.begin_object();
	json.member("value", value);
	json.key("names");
	json.begin_array();
	for (const auto& flag : flags)
		if ((value & flag.mask) == flag.bits)
			json.value(flag.name);
	json.end_array();
	json.end_object();
}

constexpr size_t version_numbers = 5;
constexpr size_t short_info_size = 64;

void write_app_version(json_writer& json, const uint8_t* bytes)
{
	static const char* const names[version_numbers] = {
		"major", "middle", "minor", "variety", "internal"};
	static const char* const varieties[] = {"B_APPV_DEVELOPMENT", "B_APPV_ALPHA",
		"B_APPV_BETA", "B_APPV_GAMMA", "B_APPV_GOLDEN_MASTER", "B_APPV_FINAL"};
	json.begin_object();
	for (size_t i = 0; i < version_numbers; i++) {
		uint32_t number = word_at(bytes + 4 * i);
		json.key(names[i]);
		if (i == 3 && number < sizeof varieties / sizeof varieties[0])
			json.value(varieties[number]);
		else
			json.value(number);
	}
	json.member("short_info", text_of(bytes + version_numbers * 4));
	json.member("long_info", text_of(bytes + version_numbers * 4 + short_info_size));
	json.end_object();
}

// The "types" strings of a file-types message; false when the bytes are
// no message.
bool file_types_of(const void* data, size_t size, std::vector<std::string>* types)
{
	auto add = [](void* context, const char* name, uint32_t type, const void* item,
				   size_t length) {
		if (strcmp(name, "types") == 0 && type == code("CSTR")
			&& is_text((const uint8_t*)item, length))
			static_cast<std::vector<std::string>*>(context)->emplace_back((const char*)item);
		return 0;
	};
	return quor_read_message(data, size, add, types) == 0;
}

// The record or string the resource is, by the decompiler's tests; null
// for none. The icons are records too, but have no value to show.
const char* record_kind(uint32_t type, const char* name, const uint8_t* bytes, size_t size)
{
	const char* record = quor_record_type(type, name, bytes, size);
	if (record != nullptr && strstr(record, "_icon") == nullptr)
		return record;
	// The decompiler writes both string codes as string literals.
	if ((type == code("CSTR") || type == code("MIMS")) && is_text(bytes, size))
		return "string";
	std::vector<std::string> types;
	if (type == code("MSGG") && strcmp(name, "BEOS:FILE_TYPES") == 0
		&& file_types_of(bytes, size, &types))
		return "file_types";
	return nullptr;
}

void write_value(json_writer& json, const std::string& kind, const uint8_t* bytes, size_t size)
{
	if (kind == "app_flags") {
		write_app_flags(json, word_at(bytes));
	} else if (kind == "app_version") {
		write_app_version(json, bytes);
	} else if (kind == "file_types") {
		std::vector<std::string> types;
		file_types_of(bytes, size, &types);
		json.begin_array();
		for (const std::string& text : types)
			json.value(text);
		json.end_array();
	} else {
		json.value(text_of(bytes));
	}
}

// "kind", "width" and "height" of a picture (the size where it is known:
// an image file's format may not say).
void write_picture(json_writer& json, uint32_t type, const void* data, size_t size)
{
	quor_picture_info info;
	if (!identify_picture(type, data, size, &info))
		return;
	json.member("kind", picture_kind_name(info.kind));
	if (info.width <= 0)
		return;
	json.member("width", (int64_t)info.width);
	json.member("height", (int64_t)info.height);
}

}  // namespace

void write_resource_json(json_writer& json, const std::string& file, uint32_t type, int32_t id,
	const char* name, const void* data, size_t size)
{
	const uint8_t* bytes = (const uint8_t*)data;
	const char* layout = quor_message_layout(data, size);
	const char* kind = record_kind(type, name, bytes, size);
	// The code's four characters as they are (the writer escapes what is
	// not text), and as the number they make.
	const char four[4] = {(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type};
	json.begin_object();
	json.member("file", file);
	json.member("type", std::string_view(four, 4));
	json.member("type_code", type);
	json.member("id", id);
	json.member("name", name);
	json.member("size", (uint64_t)size);
	json.key("layout");
	if (layout != nullptr)
		json.value(layout);
	else
		json.null();
	if (kind != nullptr) {
		json.key("value");
		write_value(json, kind, bytes, size);
	}
	write_picture(json, type, data, size);
	json.end_object();
}

}  // namespace quor
