// What picture a resource holds, in the words -l shows after its line:
// "icon 32x32", "vector icon 64x64, 7 shapes", "bitmap 16x16 B_CMAP8",
// "image PNG 48x48".
#ifndef QUOR_HOST_PICTURE_TEXT_H
#define QUOR_HOST_PICTURE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "quor_pictures.h"

namespace quor {

// "" for bytes that are no picture, or that look like one but do not parse.
std::string describe_picture(uint32_t type, const void* data, size_t size);

// The same words for what quor_identify_picture found.
std::string describe_picture(const quor_picture_info& info);

// What picture the bytes are, as quor_identify_picture says; false for
// none (and always in a command built without the picture library).
bool identify_picture(uint32_t type, const void* data, size_t size, quor_picture_info* info);

// A picture's kind in the words of the listings and indexes programs read:
// "icon", "vector icon", "bitmap" or "image"; null for none.
inline const char* picture_kind_name(int kind)
{
	switch (kind) {
		case QUOR_PICTURE_ICON: return "icon";
		case QUOR_PICTURE_VECTOR_ICON: return "vector icon";
		case QUOR_PICTURE_BITMAP: return "bitmap";
		case QUOR_PICTURE_IMAGE: return "image";
	}
	return nullptr;
}

}  // namespace quor

#endif
