// The words for a picture, from the picture library's recognition.
#include "picture_text.h"

namespace quor {

// Turns the picture library's findings into words: the overload taking raw bytes runs
// quor_identify_picture first, then passes what it found to this one, which picks the wording by
// kind.
std::string describe_picture(const quor_picture_info& info)
{
	std::string size = std::to_string(info.width) + "x" + std::to_string(info.height);
	switch (info.kind) {
		case QUOR_PICTURE_ICON: return "icon " + size;
		case QUOR_PICTURE_VECTOR_ICON:
			return "vector icon " + size + ", " + std::to_string(info.shapes)
				+ (info.shapes == 1 ? " shape" : " shapes");
		case QUOR_PICTURE_BITMAP: return "bitmap " + size + " " + info.color_space_name;
		// A width of 0 leaves the size out, giving "image PNG" alone.
		case QUOR_PICTURE_IMAGE:
			return std::string("image ") + info.format + (info.width > 0 ? " " + size : "");
	}
	return "";
}

bool identify_picture(uint32_t type, const void* data, size_t size, quor_picture_info* info)
{
	return quor_identify_picture(type, data, size, info) != QUOR_PICTURE_NONE;
}

std::string describe_picture(uint32_t type, const void* data, size_t size)
{
	// Left uninitialised, so it is read only after a kind was found.
	quor_picture_info info;
	if (quor_identify_picture(type, data, size, &info) == QUOR_PICTURE_NONE)
		return "";
	return describe_picture(info);
}

}  // namespace quor
