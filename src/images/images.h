// Pictures in and out of the platform's palette: the system palette, the
// rule that turns a colour into one of its indices, and PNG files read and
// written with libpng. Shared by the compiler's icon import and the picture
// library's writers, so that what one writes the other reads back exactly.
#ifndef QUOR_IMAGES_IMAGES_H
#define QUOR_IMAGES_IMAGES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quor::images {

// The platform's 256 colours, red, green, blue. Index 255 is drawn
// transparent; it holds white like index 63.
extern const uint8_t system_palette[256][3];
constexpr uint8_t transparent_index = 255;

// Alpha below 128: the transparent index; otherwise the nearest colour of
// indexes 0-254 by squared RGB distance, the lowest index on a tie.
uint8_t nearest_palette_index(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// The colour of an index as straight RGBA (255 fully transparent).
void palette_rgba(uint8_t index, uint8_t rgba[4]);

bool is_png(const uint8_t* data, size_t size);

// The width and height a PNG's header states, without decoding it; false
// when the data is not a PNG or its header is cut short.
bool read_png_size(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height);

struct decoded_png {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;     // width * height * 4, straight alpha, top row first
  std::vector<uint8_t> indices;  // width * height, only when the PNG's palette is the system one
  size_t decoder_memory = 0;     // the most libpng held at once, beside the pixels
};

// Decodes any colour type, bit depth and interlacing. A picture of more than
// max_pixels pixels is refused from its header, before any pixel memory is
// taken; text and profile chunks are skipped unread, so that no chunk
// inflates past the picture's own size. On failure *why says what was wrong.
bool decode_png(const uint8_t* data, size_t size, size_t max_pixels, decoded_png* out,
                std::string* why);

// Colour type 3 with the system palette and a tRNS chunk that makes index 255
// transparent and every other index opaque: converts back to the same bytes.
bool encode_indexed_png(int width, int height, const uint8_t* indices, std::vector<uint8_t>* out);
// Colour type 6, 8 bits a channel, straight alpha.
bool encode_rgba_png(int width, int height, const uint8_t* rgba, std::vector<uint8_t>* out);

}  // namespace quor::images

#endif
