// Reads archived bitmaps from flattened messages through the platform's
// message code. Item bytes keep the byte order of the machine that
// flattened the message: big-endian for a "FOB1" message.
#include <cmath>
#include <cstring>

#include "pictures/bitmap.h"
#include "platform/message.h"

namespace quor::pictures {

namespace {

// Beyond this a frame is not taken as a size (and no data could hold it).
constexpr double largest_side = 1 << 30;

// The message, its byte order and the place for a refusal's reason, shared by the steps of
// read_bitmap. The message is held by reference and must outlive this.
struct fields_t {
	const BMessage& message;
	bool big_endian;
	std::string* why;

	// Gives false back so that a step can refuse in one statement; the reason is dropped when why
	// is null.
	bool fail(const std::string& reason)
	{
		if (why)
			*why = reason;
		return false;
	}

	uint32_t word(const uint8_t* p) const
	{
		return big_endian ? (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]
			: (uint32_t)p[3] << 24 | p[2] << 16 | p[1] << 8 | p[0];
	}

	// The field's first item, of `size` bytes unless size is 0.
	bool find(const char* name, type_code type, size_t size, const uint8_t** bytes,
		size_t* found_size = nullptr)
	{
		// FindData hands out a pointer into the message's own memory, so the bytes last only as
		// long as the message does.
		const void* data;
		ssize_t found;
		status_t status = message.FindData(name, type, 0, &data, &found);
		if (status == B_NAME_NOT_FOUND)
			return fail("it has no field \"" + std::string(name) + "\"");
		// An item of the wrong length is refused as well, since word() would read past a shorter
		// one.
		if (status != B_OK || (size != 0 && (size_t)found != size))
			return fail("its field \"" + std::string(name) + "\" is not of the expected type");
		*bytes = (const uint8_t*)data;
		if (found_size)
			*found_size = (size_t)found;
		return true;
	}

	bool find_long(const char* name, uint32_t* value)
	{
		const uint8_t* bytes;
		if (!find(name, B_INT32_TYPE, 4, &bytes))
			return false;
		*value = word(bytes);
		return true;
	}
};

bool side_of(float low, float high, int32_t* side)
{
	// The edges name the first and last pixel, hence the + 1: 0 to 31 is 32 pixels. Subtracting as
	// doubles keeps two huge floats from overflowing.
	double length = std::round((double)high - (double)low + 1);
	// Negated so that NaN, which fails both comparisons, is refused before the cast to an integer.
	if (!(length >= 1 && length <= largest_side))
		return false;
	*side = (int32_t)length;
	return true;
}

bool read_frame(fields_t& f, bitmap_t* bitmap)
{
	const uint8_t* bytes;
	if (!f.find("_frame", B_RECT_TYPE, 16, &bytes))
		return false;
	float edge[4];
	for (int i = 0; i < 4; i++) {
		uint32_t bits = f.word(bytes + 4 * i);
		memcpy(&edge[i], &bits, 4);
	}
	// The edges lie as left, top, right, bottom, so 0 pairs with 2 and 1 with 3.
	if (!side_of(edge[0], edge[2], &bitmap->width) || !side_of(edge[1], edge[3], &bitmap->height))
		return f.fail("its frame (" + std::to_string(edge[0]) + ", " + std::to_string(edge[1]) + ", "
			+ std::to_string(edge[2]) + ", " + std::to_string(edge[3]) + ") holds no pixels");
	return true;
}

bool read_rows(fields_t& f, bitmap_t* bitmap)
{
	// This is 0 for a colour space not listed in bytes_per_pixel; the check of the row against the
	// width is then skipped.
	int bpp = bytes_per_pixel(bitmap->color_space);
	if (bitmap->row_bytes == 0 || bitmap->row_bytes > INT32_MAX)
		return f.fail("its _rowbytes " + std::to_string((int32_t)bitmap->row_bytes) + " is not a row");
	// Compared in 64 bits: 2^30 pixels of 4 bytes would wrap to 0 in 32.
	if (bpp != 0 && bitmap->row_bytes < (uint64_t)bitmap->width * bpp)
		return f.fail("its rows of " + std::to_string(bitmap->row_bytes) + " bytes are shorter than "
			+ std::to_string(bitmap->width) + " pixels of " + std::to_string(bpp) + " bytes");
	const uint8_t* data;
	size_t size;
	if (!f.find("_data", B_ANY_TYPE, 0, &data, &size))
		return false;
	uint64_t needed = (uint64_t)bitmap->row_bytes * (uint64_t)bitmap->height;
	if ((uint64_t)size < needed)
		return f.fail(std::to_string(bitmap->height) + " rows of " + std::to_string(bitmap->row_bytes)
			+ " bytes do not fit its " + std::to_string(size) + " bytes of _data");
	// Takes just the rows the frame needs; bytes after them are dropped.
	bitmap->data.assign((const char*)data, (size_t)needed);
	return true;
}

}  // namespace

const char* color_space_name(uint32_t color_space)
{
	switch (color_space) {
	case color_space_rgb32: return "B_RGB32";
	case color_space_rgba32: return "B_RGBA32";
	case color_space_cmap8: return "B_CMAP8";
	}
	return nullptr;
}

// Keep the cases in step with color_space_name: a space named there but missing here would lose
// its row length check.
int bytes_per_pixel(uint32_t color_space)
{
	switch (color_space) {
	case color_space_rgb32:
	case color_space_rgba32: return 4;
	case color_space_cmap8: return 1;
	}
	return 0;
}

bool is_bitmap_message(const uint8_t* data, size_t size)
{
	if (flattened_layout(data, size) == nullptr)
		return false;
	BMessage message;
	const char* name;
	return message.Unflatten((const char*)data, size) == B_OK
		&& message.FindString("class", &name) == B_OK && strcmp(name, "BBitmap") == 0;
}

bool read_bitmap(const uint8_t* data, size_t size, bitmap_t* bitmap, std::string* why)
{
	*bitmap = bitmap_t();
	BMessage message;
	const char* layout = flattened_layout(data, size);
	fields_t f{message, layout != nullptr && strcmp(layout, "FOB1") == 0, why};
	if (layout == nullptr || message.Unflatten((const char*)data, size) != B_OK)
		return f.fail("it is not a flattened message");
	// The order matters: read_rows relies on the size, colour space and row length that the
	// earlier steps fill in.
	bool ok = read_frame(f, bitmap) && f.find_long("_cspace", &bitmap->color_space)
		&& f.find_long("_rowbytes", &bitmap->row_bytes) && read_rows(f, bitmap);
	// A failed step may leave earlier fields set, so the caller gets an empty bitmap instead of
	// half of one.
	if (!ok)
		*bitmap = bitmap_t();
	return ok;
}

}  // namespace quor::pictures
