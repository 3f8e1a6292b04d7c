// Image files kept whole as resources: PNG, JPEG, GIF and BMP, known by
// their signatures, and their size read from their headers.
#ifndef QUOR_PICTURES_IMAGE_FORMATS_H
#define QUOR_PICTURES_IMAGE_FORMATS_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quor::pictures {

struct image_file_t {
	const char* format = nullptr;  // "PNG", "JPEG", "GIF", "BMP"
	int64_t width = 0, height = 0;
};

// The format whose signature the bytes begin with, or null.
const char* image_signature(const uint8_t* data, size_t size);

// The format and size; false with the reason when the signature is there
// but the header that gives the size is not.
bool read_image_file(const uint8_t* data, size_t size, image_file_t* image, std::string* why);

}  // namespace quor::pictures

#endif
