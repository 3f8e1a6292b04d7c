// Palette indices, 32-bit bitmap pixels and PNG files into RGBA. A B_RGB32
// pixel of the colour 77 74 77 (red, green, blue) is the platform's
// transparent one; every other B_RGB32 pixel is opaque.
#include <cstring>

#include "images/images.h"
#include "pictures/raster.h"

namespace quor::pictures {

namespace {

// Unpacks pictures into tightly packed rows of four bytes a pixel, red first. raster_rgba picks
// the way by kind and reports the picture's own size, raster_indices keeps the palette form where
// there is one, and scale_rgba resizes finished pixels. Bitmap rows are found by row_bytes, which
// need not equal the bytes their pixels take.
void indices_to_rgba(const uint8_t* indices, size_t count, uint8_t* rgba)
{
	for (size_t i = 0; i < count; i++)
		images::palette_rgba(indices[i], rgba + 4 * i);
}

void bitmap_to_rgba(const bitmap_t& b, uint8_t* rgba)
{
	for (int32_t y = 0; y < b.height; y++) {
		const uint8_t* row = (const uint8_t*)b.data.data() + (size_t)y * b.row_bytes;
		uint8_t* out = rgba + (size_t)y * b.width * 4;
		// This colour space has one byte a pixel; the loop below steps four bytes at a time and
		// would misread it.
		if (b.color_space == color_space_cmap8) {
			indices_to_rgba(row, (size_t)b.width, out);
			continue;
		}
		for (int32_t x = 0; x < b.width; x++, row += 4, out += 4) {
			// Stored pixels run blue, green, red, so bytes 10 20 30 come out as 30 20 10.
			out[0] = row[2];
			out[1] = row[1];
			out[2] = row[0];
			if (b.color_space == color_space_rgba32)
				out[3] = row[3];
			else
				out[3] = (row[2] == 0x77 && row[1] == 0x74 && row[0] == 0x77) ? 0 : 255;
		}
	}
}

}  // namespace

bool raster_rgba(const picture_t& p, const uint8_t* data, size_t size, std::vector<uint8_t>* rgba,
	int* width, int* height, std::string* why)
{
	if (p.refused || !p.drawable) {
		*why = p.why;
		return false;
	}
	// The picture holds only the format and size of an image file, so its pixels are decoded from
	// data.
	if (p.kind == picture_kind::image) {
		images::decoded_png png;
		if (!images::decode_png(data, size, max_image_pixels, &png, why))
			return false;
		*width = png.width;
		*height = png.height;
		*rgba = std::move(png.rgba);
		return true;
	}
	if (p.kind != picture_kind::icon && p.kind != picture_kind::bitmap) {
		*why = "it is no picture of pixels";
		return false;
	}
	*width = (int)p.width;
	*height = (int)p.height;
	// Sized up front, because the fillers write through a bare pointer and cannot grow the vector.
	rgba->assign((size_t)p.width * (size_t)p.height * 4, 0);
	if (p.kind == picture_kind::icon)
		indices_to_rgba(p.indices, (size_t)(p.width * p.height), rgba->data());
	else
		bitmap_to_rgba(p.bitmap, rgba->data());
	return true;
}

bool raster_indices(const picture_t& p, std::vector<uint8_t>* indices)
{
	if (p.refused)
		return false;
	if (p.kind == picture_kind::icon) {
		indices->assign(p.indices, p.indices + p.width * p.height);
		return true;
	}
	if (p.kind != picture_kind::bitmap || p.bitmap.color_space != color_space_cmap8)
		return false;
	const bitmap_t& b = p.bitmap;
	indices->resize((size_t)b.width * (size_t)b.height);
	// Copied row by row so that bytes past the width in a stored row are left out.
	for (int32_t y = 0; y < b.height; y++)
		memcpy(indices->data() + (size_t)y * b.width, b.data.data() + (size_t)y * b.row_bytes,
			(size_t)b.width);
	return true;
}

void scale_rgba(const uint8_t* from, int from_width, int from_height, uint8_t* to, int width, int height)
{
	for (int y = 0; y < height; y++) {
		// Rounds down, so the source row stays below from_height: 2 rows stretched to 5 are taken
		// as 0, 0, 0, 1, 1. The product is 64-bit to keep it from overflowing.
		int sy = (int)((int64_t)y * from_height / height);
		for (int x = 0; x < width; x++) {
			int sx = (int)((int64_t)x * from_width / width);
			memcpy(to + ((size_t)y * width + x) * 4, from + ((size_t)sy * from_width + sx) * 4, 4);
		}
	}
}

}  // namespace quor::pictures
