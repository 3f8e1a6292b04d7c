// Any picture drawn at a size, or written as a PNG file.
#ifndef QUOR_PICTURES_OUTPUT_H
#define QUOR_PICTURES_OUTPUT_H

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/picture.h"

namespace quor::pictures {

// width * height straight RGBA pixels: a vector icon drawn at that size,
// a picture of pixels scaled without smoothing. data is the picture's
// bytes (a PNG file kept whole is decoded from them).
bool draw_picture(const picture_t& picture, const uint8_t* data, size_t size, int width, int height,
	uint8_t* rgba, std::string* warning, std::string* why);

// A palette icon or B_CMAP8 bitmap as an indexed PNG of the system
// palette, another bitmap as RGBA at its size, a vector icon as RGBA at
// pixels x pixels. An image file kept whole is refused: its bytes are its
// file.
bool write_picture_png(const picture_t& picture, const uint8_t* data, size_t size, int pixels,
	std::vector<uint8_t>* png, std::string* warning, std::string* why);

}  // namespace quor::pictures

#endif
