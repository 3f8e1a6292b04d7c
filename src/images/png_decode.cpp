// PNG files into RGBA pixels (and palette indices where the file's palette
// is the system palette), through libpng, from bytes that may be hostile.
#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "images/images.h"

namespace quor::images {

namespace {

const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct source {
  const uint8_t* data;
  size_t size;
  size_t at;
  char why[200];
  // What libpng may hold at once: its row buffers, zlib's window and the
  // few chunks it keeps. Past it a file is refused, whatever it claims.
  size_t budget;
  size_t taken;
  size_t peak;
};

// Each block carries its size in front, so that freeing gives it back.
png_voidp take_memory(png_structp png, png_alloc_size_t size) {
  auto* from = static_cast<source*>(png_get_mem_ptr(png));
  if (size > from->budget - from->taken) return nullptr;
  auto* block = static_cast<max_align_t*>(malloc(size + sizeof(max_align_t)));
  if (!block) return nullptr;
  *reinterpret_cast<size_t*>(block) = size;
  from->taken += size;
  if (from->taken > from->peak) from->peak = from->taken;
  return block + 1;
}

void give_memory(png_structp png, png_voidp pointer) {
  if (!pointer) return;
  auto* from = static_cast<source*>(png_get_mem_ptr(png));
  auto* block = static_cast<max_align_t*>(pointer) - 1;
  from->taken -= *reinterpret_cast<size_t*>(block);
  free(block);
}

// A row of the widest kind of pixel (16-bit RGBA) and its filter byte, for
// libpng's two row buffers and the interlacing pass, on top of zlib's
// window and the chunks kept.
size_t memory_budget(uint32_t width) {
  return (static_cast<size_t>(width) * 8 + 1) * 4 + (size_t{1} << 20);
}

void read_bytes(png_structp png, png_bytep into, size_t count) {
  auto* from = static_cast<source*>(png_get_io_ptr(png));
  if (count > from->size - from->at) png_error(png, "the file ends early");
  memcpy(into, from->data + from->at, count);
  from->at += count;
}

void note_error(png_structp png, png_const_charp message) {
  auto* from = static_cast<source*>(png_get_error_ptr(png));
  snprintf(from->why, sizeof from->why, "%s", message);
  png_longjmp(png, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

// Every chunk but IHDR, PLTE, tRNS, IDAT and IEND says nothing of the
// pixels: skipped unread, so that a text or profile chunk that inflates to
// gigabytes costs nothing.
void skip_ancillary_chunks(png_structp png) {
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}

// True when every entry of the file's palette is the system palette's
// entry of the same index (a shorter palette is the table's beginning).
bool has_system_palette(png_structp png, png_infop info) {
  png_colorp colours = nullptr;
  int count = 0;
  if (!png_get_PLTE(png, info, &colours, &count) || count < 1) return false;
  for (int i = 0; i < count; ++i) {
    if (colours[i].red != system_palette[i][0] || colours[i].green != system_palette[i][1] ||
        colours[i].blue != system_palette[i][2])
      return false;
  }
  return true;
}

// Palette pictures are read as one index a byte and coloured here, so that
// the indices survive; every other kind goes through libpng's expansion to
// eight-bit RGBA.
void set_transforms(png_structp png, png_infop info, bool indexed) {
  if (indexed) {
    png_set_packing(png);
  } else {
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
}

void colour_indices(png_structp png, png_infop info, decoded_png* out) {
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  png_bytep alpha = nullptr;
  int alpha_count = 0;
  png_color_16p unused = nullptr;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &alpha_count, &unused);
  size_t pixels = out->indices.size();
  out->rgba.resize(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t index = out->indices[i];
    // An index past the palette is an error libpng leaves to the reader:
    // it is drawn black, as most viewers draw it.
    png_color colour = index < count ? colours[index] : png_color{0, 0, 0};
    uint8_t* to = &out->rgba[i * 4];
    to[0] = colour.red;
    to[1] = colour.green;
    to[2] = colour.blue;
    to[3] = index < alpha_count ? alpha[index] : 255;
  }
}

// The part that libpng may leave by longjmp: nothing here owns memory that
// a jump would leak (the pixel vectors belong to the caller's result).
bool read_png(png_structp png, png_infop info, size_t max_pixels, decoded_png* out,
              std::vector<png_bytep>* rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  auto* from = static_cast<source*>(png_get_io_ptr(png));
  skip_ancillary_chunks(png);
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  out->width = static_cast<int>(width);
  out->height = static_cast<int>(height);
  if (static_cast<uint64_t>(width) * height > max_pixels) {
    snprintf(from->why, sizeof from->why, "the picture is %ux%u, more than %zu pixels", width,
             height, max_pixels);
    return false;
  }
  bool indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
  bool keep_indices = indexed && has_system_palette(png, info);
  set_transforms(png, info, indexed);
  size_t pixel_bytes = indexed ? 1 : 4;
  if (png_get_rowbytes(png, info) != width * pixel_bytes) png_error(png, "unexpected row layout");
  std::vector<uint8_t>& pixels = indexed ? out->indices : out->rgba;
  pixels.resize(static_cast<size_t>(width) * height * pixel_bytes);
  rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = &pixels[y * width * pixel_bytes];
  png_read_image(png, rows->data());
  if (indexed) {
    colour_indices(png, info, out);
    if (!keep_indices) out->indices.clear();
  }
  return true;
}

}  // namespace

bool is_png(const uint8_t* data, size_t size) {
  return size >= sizeof png_signature && memcmp(data, png_signature, sizeof png_signature) == 0;
}

bool read_png_size(const uint8_t* data, size_t size, uint32_t* width, uint32_t* height) {
  // The signature, then the IHDR chunk's length and name, then its width and height.
  if (size < 24 || !is_png(data, size) || memcmp(data + 12, "IHDR", 4) != 0) return false;
  auto be32 = [](const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
  };
  *width = be32(data + 16);
  *height = be32(data + 20);
  return true;
}

bool decode_png(const uint8_t* data, size_t size, size_t max_pixels, decoded_png* out,
                std::string* why) {
  *out = decoded_png();
  if (!is_png(data, size)) {
    *why = "not a PNG file";
    return false;
  }
  uint32_t width = 0, height = 0;
  read_png_size(data, size, &width, &height);
  source from{data, size, 0, "damaged PNG file", memory_budget(width), 0, 0};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &from, note_error, ignore_warning,
                                             &from, take_memory, give_memory);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *why = "out of memory";
    return false;
  }
  png_set_read_fn(png, &from, read_bytes);
  std::vector<png_bytep> rows;
  bool done = false;
  try {
    done = read_png(png, info, max_pixels, out, &rows);
  } catch (const std::bad_alloc&) {
    snprintf(from.why, sizeof from.why, "out of memory");
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!done) {
    int stated_width = out->width, stated_height = out->height;
    *out = decoded_png();
    out->width = stated_width;
    out->height = stated_height;
    *why = from.why;
  }
  out->decoder_memory = from.peak;
  return done;
}

}  // namespace quor::images
