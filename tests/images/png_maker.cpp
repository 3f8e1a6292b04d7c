/*
 * Builds PNG pictures in memory with libpng, together with the pixels a reader should get from
 * them. make_png computes each sample once and hands it both to the packed row and to
 * expect_pixel, so the expected values never pass through a PNG decoder. For palette pictures
 * set_palette and expect_pixel work out colours and alpha separately, so their formulas must stay
 * the same. The last two functions make single chunks and compressed data for building PNG data by
 * hand.
 */
#include "png_maker.h"

#include <png.h>
#include <zlib.h>

#include <stdexcept>

#include "images/images.h"

namespace quor_test {

namespace {

// A palette pixel has one sample, its index, which is why it counts as one channel.
int channels_of(int colour_type) {
  switch (colour_type) {
    case PNG_COLOR_TYPE_GRAY: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;  // palette
  }
}

// A sample that differs by pixel and channel and reaches the depth's top.
unsigned sample(int x, int y, int channel, int depth) {
  // The remainder keeps the value within 0 to top. At depth 4, pixel (1, 1) of channel 0 gives 37
  // + 101 + 13 = 151, and 151 % 16 = 7.
  unsigned top = (1u << depth) - 1;
  return (x * 37u + y * 101u + channel * 59u + x * y * 13u) % (top + 1);
}

// Sixteen bits keep their high byte; smaller depths are stretched so that their top becomes 255.
// At depth 4, 7 becomes 7 * 255 / 15 = 119.
uint8_t to_eight_bits(unsigned value, int depth) {
  if (depth == 16) return static_cast<uint8_t>(value >> 8);
  return static_cast<uint8_t>(value * 255 / ((1u << depth) - 1));
}

// index counts samples, not bytes. Sixteen-bit samples go high byte first, as PNG stores them.
void put_sample(std::vector<uint8_t>* row, int index, unsigned value, int depth) {
  if (depth == 16) {
    (*row)[index * 2] = static_cast<uint8_t>(value >> 8);
    (*row)[index * 2 + 1] = static_cast<uint8_t>(value);
  } else if (depth == 8) {
    (*row)[index] = static_cast<uint8_t>(value);
  } else {
    // Small samples fill a byte from its high end. At depth 2, index 5 starts at bit 10: byte 1,
    // shifted left by 8 - 2 - 2 = 4. The bits are ORed in, so the row must start as zeros and take
    // each sample once.
    int bit = index * depth;
    (*row)[bit / 8] |= static_cast<uint8_t>(value << (8 - depth - bit % 8));
  }
}

void write_bytes(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}

// Nothing to flush in memory. Given a null pointer instead, libpng would use its own flush, which
// takes the write pointer for a FILE.
void flush(png_structp) {}

// The palette pictures' own palette: colours of no system entry at the start.
png_color own_colour(int i) {
  // The casts wrap round: red is 3 + 37 * 7 = 262 at i = 37, stored as 6.
  return png_color{static_cast<png_byte>(3 + i * 7), static_cast<png_byte>(250 - i), static_cast<png_byte>(i * 5 % 256)};
}

void set_palette(png_structp png, png_infop info, const png_recipe& recipe) {
  // The palette is as long as the depth allows, so each index that sample() yields has an entry.
  int count = 1 << recipe.bit_depth;
  std::vector<png_color> colours(count);
  std::vector<png_byte> alpha(count);
  for (int i = 0; i < count; ++i) {
    colours[i] = recipe.system_palette
        ? png_color{quor::images::system_palette[i][0], quor::images::system_palette[i][1],
                    quor::images::system_palette[i][2]}
        : own_colour(i);
    alpha[i] = static_cast<png_byte>(i * 97 % 256);
  }
  png_set_PLTE(png, info, colours.data(), count);
  if (recipe.with_trns) png_set_tRNS(png, info, alpha.data(), count, nullptr);
}

void expect_pixel(const png_recipe& recipe, const std::vector<unsigned>& samples, made_png* made) {
  int depth = recipe.bit_depth;
  uint8_t rgba[4] = {0, 0, 0, 255};
  switch (recipe.colour_type) {
    case PNG_COLOR_TYPE_PALETTE: {
      unsigned i = samples[0];
      png_color colour = recipe.system_palette
          ? png_color{quor::images::system_palette[i][0], quor::images::system_palette[i][1],
                      quor::images::system_palette[i][2]}
          : own_colour(static_cast<int>(i));
      rgba[0] = colour.red, rgba[1] = colour.green, rgba[2] = colour.blue;
      // Must match the alpha that set_palette writes: entry 0 is fully transparent, entry 3 has
      // 291 % 256 = 35.
      if (recipe.with_trns) rgba[3] = static_cast<uint8_t>(i * 97 % 256);
      made->indices.push_back(static_cast<uint8_t>(i));
      break;
    }
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      rgba[0] = rgba[1] = rgba[2] = to_eight_bits(samples[0], depth);
      if (samples.size() == 2) rgba[3] = to_eight_bits(samples[1], depth);
      break;
    default:
      for (int c = 0; c < static_cast<int>(samples.size()); ++c) rgba[c] = to_eight_bits(samples[c], depth);
  }
  made->rgba.insert(made->rgba.end(), rgba, rgba + 4);
}

}  // namespace

made_png make_png(const png_recipe& recipe) {
  made_png made;
  int channels = channels_of(recipe.colour_type);
  // Rounds up to whole bytes: three gray pixels of 4 bits are 12 bits and take (12 + 7) / 8 = 2.
  size_t row_bytes = (static_cast<size_t>(recipe.width) * channels * recipe.bit_depth + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(recipe.height, std::vector<uint8_t>(row_bytes));
  for (int y = 0; y < recipe.height; ++y) {
    for (int x = 0; x < recipe.width; ++x) {
      std::vector<unsigned> samples;
      for (int c = 0; c < channels; ++c) {
        samples.push_back(sample(x, y, c, recipe.bit_depth));
        put_sample(&rows[y], x * channels + c, samples.back(), recipe.bit_depth);
      }
      expect_pixel(recipe, samples, &made);
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so it is set before the calls that
  // write.
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng refused " + describe(recipe));
  png_set_write_fn(png, &made.bytes, write_bytes, flush);
  png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bit_depth, recipe.colour_type,
               recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette has to be in place before png_write_info, which writes its chunks ahead of the
  // image data.
  if (recipe.colour_type == PNG_COLOR_TYPE_PALETTE) set_palette(png, info, recipe);
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_info(png, info);
  // Makes the passes of an interlaced picture itself, so the rows are given whole either way.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return made;
}

std::string describe(const png_recipe& recipe) {
  // Indexed by PNG's colour type numbers, of which 1 and 5 are not in use.
  static const char* const names[] = {"gray", "?", "rgb", "palette", "gray_alpha", "?", "rgba"};
  std::string text = std::string(names[recipe.colour_type]) + "_" + std::to_string(recipe.bit_depth);
  if (recipe.interlaced) text += "_interlaced";
  if (recipe.system_palette) text += "_system";
  if (recipe.with_trns) text += "_trns";
  return text;
}

std::vector<uint8_t> png_chunk(const char name[4], const std::vector<uint8_t>& data) {
  std::vector<uint8_t> chunk;
  uint32_t length = static_cast<uint32_t>(data.size());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(length >> shift));
  chunk.insert(chunk.end(), name, name + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The checksum covers the name and the data but not the length, hence the 4 bytes passed over.
  uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(crc >> shift));
  return chunk;
}

std::vector<uint8_t> deflate_bytes(const std::vector<uint8_t>& data) {
  // size goes in as the room for the worst case and comes back as the length used, to which out is
  // then cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

}  // namespace quor_test
