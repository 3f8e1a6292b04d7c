// What a resource's bytes are as a picture, and everything read from them
// that drawing it needs, so that the bytes are parsed once.
#ifndef QUOR_PICTURES_PICTURE_H
#define QUOR_PICTURES_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "pictures/bitmap.h"
#include "pictures/image_formats.h"
#include "pictures/vector_icon.h"

namespace quor::pictures {

enum class picture_kind { none, icon, vector_icon, bitmap, image };

constexpr uint32_t bitmap_type = 0x42424D50;      // 'BBMP'

struct picture_t {
	picture_kind kind = picture_kind::none;
	bool refused = false;        // looks like `kind` but does not parse
	bool drawable = false;
	int64_t width = 0, height = 0;
	std::string why;             // refused or not drawable: the reason

	const uint8_t* indices = nullptr;  // a palette icon: width * height palette indices
	vector_icon_t icon;
	bitmap_t bitmap;
	image_file_t image;
};

// Decides by the type code and the bytes: a palette icon by its type and
// exact size, a vector icon by "ncif", an archived bitmap by 'BBMP' or a
// message of class "BBitmap", an image file by its signature. The picture
// may point into data, which must outlive it.
picture_t identify_picture(uint32_t type, const uint8_t* data, size_t size);

}  // namespace quor::pictures

#endif
