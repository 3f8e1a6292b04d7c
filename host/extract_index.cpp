// index.json: what -x wrote for each resource, for programs.
#include "extraction.h"
#include "json.h"

namespace quor {

namespace {

// These strings must match the ones note_picture assigns to kind; a spelling missing here loses
// its width and height in the index.
bool is_picture(const std::string& kind)
{
	return kind == "icon" || kind == "vector icon" || kind == "bitmap" || kind == "image";
}

// Highest byte first, so 0x43535452 gives "CSTR".
std::string four_characters(uint32_t type)
{
	return std::string{(char)(type >> 24), (char)(type >> 16), (char)(type >> 8), (char)type};
}

void write_entry(json_writer& json, const extracted_t& r)
{
	json.begin_object();
	json.member("file", r.file);
	json.member("type", four_characters(r.type));
	json.member("type_code", r.type);
	json.member("id", r.id);
	json.member("name", r.name);
	json.member("size", (uint64_t)r.bytes.size());
	json.member("kind", r.kind);
	// The kind decides, not the size: a picture that fell back to data still holds the width and
	// height noted earlier.
	if (is_picture(r.kind)) {
		json.member("width", (int32_t)r.width);
		json.member("height", (int32_t)r.height);
	}
	json.key("files");
	json.begin_array();
	// Empty for resources not reached after a failed write, since the index is written even then.
	for (const std::string& name : r.files)
		json.value(name);
	json.end_array();
	json.end_object();
}

}  // namespace

std::string extraction_index(const std::vector<extracted_t>& resources)
{
	std::string text;
	json_writer json(&text);
	json.begin_array();
	for (const extracted_t& r : resources)
		write_entry(json, r);
	json.end_array();
	text += "\n";
	return text;
}

}  // namespace quor
