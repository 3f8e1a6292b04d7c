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

}  // namespace quor

#endif
