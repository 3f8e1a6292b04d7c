// Pixels into PNG files through libpng, in memory.
#include <png.h>

#include <csetjmp>
#include <new>

#include "images/images.h"

namespace quor::images {

namespace {

// No exception may cross libpng's C frames: running out of memory becomes
// libpng's own error.
void append_bytes(png_structp png, png_bytep data, size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + count);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void flush_nothing(png_structp) {}

void jump_on_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void ignore_warning(png_structp, png_const_charp) {}

void set_system_palette(png_structp png, png_infop info) {
  png_color colours[256];
  png_byte alpha[256];
  for (int i = 0; i < 256; ++i) {
    colours[i] = png_color{system_palette[i][0], system_palette[i][1], system_palette[i][2]};
    alpha[i] = i == transparent_index ? 0 : 255;
  }
  png_set_PLTE(png, info, colours, 256);
  png_set_tRNS(png, info, alpha, 256, nullptr);
}

// The part libpng may leave by longjmp; rows and out belong to the caller.
bool write_png(png_structp png, png_infop info, int width, int height, const uint8_t* pixels,
               bool indexed, std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (indexed) {
    set_system_palette(png, info);
    // Filters rarely help palette pictures.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  } else {
    // One filter for every row: trying all five on each row took more
    // time than drawing the picture, for files a few per cent smaller.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  }
  size_t row_bytes = static_cast<size_t>(width) * (indexed ? 1 : 4);
  for (int y = 0; y < height; ++y) (*rows)[y] = const_cast<png_bytep>(pixels + y * row_bytes);
  png_write_info(png, info);
  png_write_image(png, rows->data());
  png_write_end(png, nullptr);
  return true;
}

bool encode_png(int width, int height, const uint8_t* pixels, bool indexed,
                std::vector<uint8_t>* out) {
  out->clear();
  if (width < 1 || height < 1 || width > 0x7FFFFFFF / 4) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_on_error, ignore_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, flush_nothing);
  // Pictures here are icons of a few thousand pixels: zlib's quick
  // levels leave them a few per cent larger in a fraction of the time
  // its searching ones take, which were a third of drawing an icon.
  png_set_compression_level(png, 2);
  bool done = false;
  try {
    std::vector<png_bytep> rows(height);
    done = write_png(png, info, width, height, pixels, indexed, &rows);
  } catch (const std::bad_alloc&) {
  }
  png_destroy_write_struct(&png, &info);
  if (!done) out->clear();
  return done;
}

}  // namespace

bool encode_indexed_png(int width, int height, const uint8_t* indices, std::vector<uint8_t>* out) {
  return encode_png(width, height, indices, true, out);
}

bool encode_rgba_png(int width, int height, const uint8_t* rgba, std::vector<uint8_t>* out) {
  return encode_png(width, height, rgba, false, out);
}

}  // namespace quor::images
