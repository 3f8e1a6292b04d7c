// Pictures of pixels: palette icons, archived bitmaps and PNG files kept
// whole, turned into RGBA through the palette and the colour-space rules,
// and pixels scaled without smoothing.
#ifndef QUOR_PICTURES_RASTER_H
#define QUOR_PICTURES_RASTER_H

#include <cstdint>
#include <string>
#include <vector>

#include "pictures/picture.h"

namespace quor::pictures {

// The largest PNG kept whole that is drawn, in pixels.
constexpr size_t max_image_pixels = 4096 * 4096;

// The picture at its own size as straight RGBA; false with the reason for
// a picture that is no picture of pixels or cannot be drawn.
bool raster_rgba(const picture_t& picture, const uint8_t* data, size_t size, std::vector<uint8_t>* rgba,
	int* width, int* height, std::string* why);

// The palette indices of a palette icon or a B_CMAP8 bitmap, one per pixel,
// rows top first; false for any other picture.
bool raster_indices(const picture_t& picture, std::vector<uint8_t>* indices);

// Nearest-neighbour scaling of RGBA pixels.
void scale_rgba(const uint8_t* from, int from_width, int from_height, uint8_t* to, int width, int height);

}  // namespace quor::pictures

#endif
