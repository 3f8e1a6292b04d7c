// Signatures and header sizes of the image files applications keep whole.
// A BMP's two-byte signature is common in text, so its header's own size
// must be one that BMP writers use before the bytes count as one.
#include <cstring>

#include "pictures/image_formats.h"

namespace quor::pictures {

namespace {

// Recognises image files by their first bytes and reads width and height from their headers
// without decoding any pixels. read_image_file asks image_signature for the format, then hands the
// bytes to that format's size reader. The size readers rely on the signature having matched, as
// some of their reads are covered by its length check alone.
const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

uint32_t big16(const uint8_t* p) { return (uint32_t)p[0] << 8 | p[1]; }
uint32_t big32(const uint8_t* p) { return big16(p) << 16 | big16(p + 2); }
uint32_t little16(const uint8_t* p) { return (uint32_t)p[1] << 8 | p[0]; }
uint32_t little32(const uint8_t* p) { return little16(p + 2) << 16 | little16(p); }

bool is_bmp_header_size(uint32_t size)
{
	for (uint32_t known : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
		if (size == known)
			return true;
	return false;
}

bool png_size(const uint8_t* data, size_t size, image_file_t* image)
{
	// 24 bytes reach to the end of the height, the last field read here.
	if (size < 24 || memcmp(data + 12, "IHDR", 4) != 0)
		return false;
	image->width = big32(data + 16);
	image->height = big32(data + 20);
	return true;
}

// C4, C8 and CC lie within the range but do not start a frame, so they carry no size.
bool is_jpeg_frame_marker(uint8_t marker)
{
	return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the segments up to the first frame header.
bool jpeg_size(const uint8_t* data, size_t size, image_file_t* image)
{
	size_t at = 2;
	while (at + 4 <= size) {
		if (data[at] != 0xFF)
			return false;
		uint8_t marker = data[at + 1];
		// Any number of 0xFF fill bytes may stand before a marker; step over one and look again.
		if (marker == 0xFF) {
			at++;
			continue;
		}
		// These markers stand alone, with no length after them.
		if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
			at += 2;
			continue;
		}
		// The image's end or its scan data came before any frame header, so no size can follow.
		if (marker == 0xD9 || marker == 0xDA)
			return false;
		size_t length = big16(data + at + 2);
		if (is_jpeg_frame_marker(marker)) {
			if (length < 7 || at + 9 > size)
				return false;
			// Two marker bytes, two of length and one of sample precision come first; height
			// stands before width.
			image->height = big16(data + at + 5);
			image->width = big16(data + at + 7);
			return true;
		}
		// The length counts its own two bytes but not the marker: a segment at 2 of length 16 ends
		// at 20.
		at += 2 + length;
	}
	return false;
}

bool gif_size(const uint8_t* data, size_t size, image_file_t* image)
{
	if (size < 10)
		return false;
	image->width = little16(data + 6);
	image->height = little16(data + 8);
	return true;
}

bool bmp_size(const uint8_t* data, size_t size, image_file_t* image)
{
	// The 12-byte header holds 16-bit sizes ending at byte 22, which image_signature has already
	// required.
	if (little32(data + 14) == 12) {
		image->width = little16(data + 18);
		image->height = little16(data + 20);
	} else {
		if (size < 26)
			return false;
		image->width = (int32_t)little32(data + 18);
		int32_t height = (int32_t)little32(data + 22);
		// Widened before negating, as the lowest 32-bit value has no positive counterpart in 32
		// bits.
		image->height = height < 0 ? -(int64_t)height : height;  // negative: rows top first
	}
	return image->width > 0;
}

}  // namespace

const char* image_signature(const uint8_t* data, size_t size)
{
	if (size >= 8 && memcmp(data, png_signature, 8) == 0)
		return "PNG";
	if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
		return "JPEG";
	if (size >= 6 && (memcmp(data, "GIF87a", 6) == 0 || memcmp(data, "GIF89a", 6) == 0))
		return "GIF";
	if (size >= 22 && data[0] == 'B' && data[1] == 'M' && is_bmp_header_size(little32(data + 14)))
		return "BMP";
	return nullptr;
}

bool read_image_file(const uint8_t* data, size_t size, image_file_t* image, std::string* why)
{
	*image = image_file_t();
	const char* format = image_signature(data, size);
	if (format == nullptr) {
		if (why)
			*why = "it is no PNG, JPEG, GIF or BMP file";
		return false;
	}
	image->format = format;
	// Chosen by the format's first letter, with BMP as the rest, so a new format needs its own
	// letter or another test.
	bool sized = format[0] == 'P' ? png_size(data, size, image)
		: format[0] == 'J' ? jpeg_size(data, size, image)
		: format[0] == 'G' ? gif_size(data, size, image) : bmp_size(data, size, image);
	if (!sized || image->width == 0 || image->height == 0) {
		if (why)
			*why = std::string("its ") + format + " header does not give its size";
		return false;
	}
	return true;
}

}  // namespace quor::pictures
