// PNG files of every colour type, bit depth and interlacing, made with
// libpng directly, with the RGBA pixels a reader must find in them.
#ifndef QUOR_TEST_PNG_MAKER_H
#define QUOR_TEST_PNG_MAKER_H

#include <cstdint>
#include <string>
#include <vector>

namespace quor_test {

struct png_recipe {
  int colour_type;  // PNG_COLOR_TYPE_*
  int bit_depth;
  bool interlaced;
  int width = 7, height = 5;
  // For palette pictures: the palette's first entries are the system
  // palette's (and then a pixel's index is kept), or a palette of its own.
  bool system_palette = false;
  bool with_trns = false;
};

struct made_png {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> rgba;     // what decoding must give
  std::vector<uint8_t> indices;  // the samples, for palette pictures
};

made_png make_png(const png_recipe& recipe);
std::string describe(const png_recipe& recipe);

// A chunk with its length and CRC, ready to splice into a file.
std::vector<uint8_t> png_chunk(const char name[4], const std::vector<uint8_t>& data);
// zlib's stream of the given bytes.
std::vector<uint8_t> deflate_bytes(const std::vector<uint8_t>& data);

}  // namespace quor_test

#endif
