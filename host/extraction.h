// quor -x DIR FILE...: every resource of the files given as files of its
// own in DIR, an index of them for programs (index.json) and a page that
// shows them to a person (index.html).
#ifndef QUOR_HOST_EXTRACTION_H
#define QUOR_HOST_EXTRACTION_H

#include <cstdint>
#include <string>
#include <vector>

namespace quor {

// A picture as the page shows it: a file of DIR or a data: URL, at a size
// in CSS pixels; pixelated pictures are scaled without smoothing.
struct page_picture_t {
	std::string source;
	int width = 0;
	int height = 0;
	bool pixelated = false;
};

// One resource, what it was found to be and what was written for it.
struct extracted_t {
	std::string file;  // the input, as given
	uint32_t type = 0;
	int32_t id = 0;
	std::string name;
	std::vector<uint8_t> bytes;
	// "icon", "vector icon", "bitmap", "image", "text", "message" or "data"
	std::string kind = "data";
	int width = 0, height = 0;  // pictures; a vector icon's canvas
	std::string description;    // what -l says of a picture
	std::vector<std::string> files;  // written, relative to DIR
	std::vector<page_picture_t> pictures;
	std::string text;  // a string's text, or a message's script
};

// The index: one object per resource, in the order given.
std::string extraction_index(const std::vector<extracted_t>& resources);

// The page: every resource in order, under the names of the files shown.
std::string extraction_page(const std::vector<std::string>& inputs,
	const std::vector<extracted_t>& resources);

// bytes as a data: URL of the given media type, for a picture the page
// shows that has no file of its own.
std::string data_url(const char* media_type, const std::string& bytes);

// 'TYPE' ID "NAME", as a warning names a resource.
std::string resource_label(const extracted_t& resource);

}  // namespace quor

#endif
