// The picture library's recognition in its C interface. It draws nothing
// and so links no cairo: a program that only names pictures (quor -l)
// takes this and the readers alone.
#include <cstdio>
#include <cstring>

#include "quor_pictures.h"
#include "pictures/bitmap.h"
#include "pictures/picture.h"

using namespace quor::pictures;

namespace {

// Identifies the bytes, flattens the result into a C struct of fixed-size fields and returns the
// kind as a number. A refused picture returns QUOR_PICTURE_NONE, yet info still tells the kind it
// looked like, with the refused flag and the reason. Callers that want only the kind can pass a
// null info.
int kind_number(picture_kind kind)
{
	switch (kind) {
	case picture_kind::none: return QUOR_PICTURE_NONE;
	case picture_kind::icon: return QUOR_PICTURE_ICON;
	case picture_kind::vector_icon: return QUOR_PICTURE_VECTOR_ICON;
	case picture_kind::bitmap: return QUOR_PICTURE_BITMAP;
	case picture_kind::image: return QUOR_PICTURE_IMAGE;
	}
	return QUOR_PICTURE_NONE;
}

int32_t clamp_side(int64_t side)
{
	// The picture's sides are 64-bit, so one of 3000000000 is reported as 2147483647 instead of
	// wrapping.
	return side > INT32_MAX ? INT32_MAX : (int32_t)side;
}

void fill_info(const picture_t& p, quor_picture_info* info)
{
	// Fields that do not apply to this kind stay zero or empty.
	memset(info, 0, sizeof *info);
	info->kind = kind_number(p.kind);
	info->refused = p.refused;
	info->drawable = p.drawable;
	info->width = clamp_side(p.width);
	info->height = clamp_side(p.height);
	info->shapes = (int32_t)p.icon.shapes.size();
	if (p.kind == picture_kind::bitmap && !p.refused) {
		info->color_space = p.bitmap.color_space;
		const char* name = color_space_name(p.bitmap.color_space);
		// A colour space without a name is shown by its number, 8 as 0x0008.
		if (name)
			snprintf(info->color_space_name, sizeof info->color_space_name, "%s", name);
		else
			snprintf(info->color_space_name, sizeof info->color_space_name, "0x%04X",
				p.bitmap.color_space);
	}
	if (p.image.format)
		snprintf(info->format, sizeof info->format, "%s", p.image.format);
	snprintf(info->why, sizeof info->why, "%s", p.why.c_str());
}

}  // namespace

extern "C" int quor_identify_picture(uint32_t type, const void* data, size_t size, quor_picture_info* info)
{
	picture_t p = identify_picture(type, (const uint8_t*)data, data ? size : 0);
	if (info)
		fill_info(p, info);
	return p.refused ? QUOR_PICTURE_NONE : kind_number(p.kind);
}
