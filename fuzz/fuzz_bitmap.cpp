// Fuzzes the archived bitmap reader: whatever the message, a bitmap is
// refused with a reason, or read with rows that fit its data; one that is
// drawn converts to PNG and back to the same pixels (palette indices for
// B_CMAP8), and draws at any size within the data's own bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "images/images.h"
#include "pictures/output.h"
#include "pictures/picture.h"
#include "pictures/raster.h"

using namespace quor_fuzz;
using namespace quor::pictures;

namespace {

constexpr uint32_t bitmap_resource_type = 0x42424D50;  // 'BBMP'

void check_png_round_trip(const picture_t& p, const uint8_t* data, size_t size)
{
	std::vector<uint8_t> png, rgba, indices;
	std::string warning, why;
	check(write_picture_png(p, data, size, 64, &png, &warning, &why), "a drawable bitmap gave no PNG");
	int width, height;
	check(raster_rgba(p, data, size, &rgba, &width, &height, &why), "a drawable bitmap gave no pixels");
	check(width == p.width && height == p.height, "pixels of another size");
	quor::images::decoded_png back;
	check(quor::images::decode_png(png.data(), png.size(), (size_t)width * height, &back, &why),
		"the PNG written does not read back");
	check(back.width == width && back.height == height, "the PNG is of another size");
	if (raster_indices(p, &indices))
		check(back.indices == indices, "the indexed PNG lost indices");
	else
		check(back.rgba == rgba, "the RGBA PNG lost pixels");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	picture_t p = identify_picture(bitmap_resource_type, data, size);
	if (p.kind != picture_kind::bitmap)
		return 0;  // an image file under that type
	if (p.refused || !p.drawable) {
		check(!p.why.empty(), "a bitmap refused without a reason");
		return 0;
	}
	const bitmap_t& b = p.bitmap;
	check(b.width >= 1 && b.height >= 1, "a bitmap without pixels");
	check((uint64_t)b.row_bytes * b.height <= size, "rows past the data");
	check((uint64_t)b.width * bytes_per_pixel(b.color_space) <= b.row_bytes, "pixels past a row");
	check_png_round_trip(p, data, size);
	std::vector<uint8_t> rgba(40 * 24 * 4);
	std::string warning, why;
	check(draw_picture(p, data, size, 40, 24, rgba.data(), &warning, &why), "a drawable bitmap not drawn");
	return 0;
}
