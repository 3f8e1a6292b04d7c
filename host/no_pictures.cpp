// The command built without the picture library: -l names no pictures.
#include "picture_text.h"

namespace quor {

std::string describe_picture(uint32_t, const void*, size_t)
{
	return "";
}

bool identify_picture(uint32_t, const void*, size_t, quor_picture_info*)
{
	return false;
}

}  // namespace quor
