// An archived bitmap: the fields of a message of class "BBitmap" that say
// its size, colour space and rows, checked against one another.
#ifndef QUOR_PICTURES_BITMAP_H
#define QUOR_PICTURES_BITMAP_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quor::pictures {

enum : uint32_t { color_space_rgb32 = 0x0008, color_space_rgba32 = 0x2008, color_space_cmap8 = 0x0004 };

struct bitmap_t {
	int32_t width = 0, height = 0;
	uint32_t color_space = 0;
	uint32_t row_bytes = 0;
	std::string data;  // row_bytes * height bytes at least, top row first
};

// "B_RGB32", "B_RGBA32", "B_CMAP8", or null for a colour space not drawn.
const char* color_space_name(uint32_t color_space);
// Bytes of one pixel in a colour space drawn; 0 for any other.
int bytes_per_pixel(uint32_t color_space);

// Whether the bytes are a flattened message of class "BBitmap".
bool is_bitmap_message(const uint8_t* data, size_t size);

// Reads the bitmap of a flattened message; false with the reason when it is
// no message, a field is missing or of the wrong type, the frame is empty
// or its rows do not fit the data. A colour space not drawn is read (its
// rows checked by _rowbytes alone).
bool read_bitmap(const uint8_t* data, size_t size, bitmap_t* bitmap, std::string* why);

}  // namespace quor::pictures

#endif
