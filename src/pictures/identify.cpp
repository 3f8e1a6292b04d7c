// Recognising a picture among a resource's bytes, in a fixed order: a
// palette icon's type code and size say more than any bytes it holds.
#include <cstdio>

#include "images/palette_icons.h"
#include "pictures/picture.h"

namespace quor::pictures {

namespace {

void identify_icon(const uint8_t* data, int side, picture_t* p)
{
	p->kind = picture_kind::icon;
	p->drawable = true;
	p->width = p->height = side;
	p->indices = data;
}

void identify_vector_icon(const uint8_t* data, size_t size, picture_t* p)
{
	p->kind = picture_kind::vector_icon;
	p->refused = !read_vector_icon(data, size, &p->icon, &p->why);
	p->drawable = !p->refused;
	p->width = p->height = p->refused ? 0 : (int64_t)canvas_units;
}

void identify_bitmap(const uint8_t* data, size_t size, picture_t* p)
{
	p->kind = picture_kind::bitmap;
	p->refused = !read_bitmap(data, size, &p->bitmap, &p->why);
	if (p->refused)
		return;
	p->width = p->bitmap.width;
	p->height = p->bitmap.height;
	p->drawable = color_space_name(p->bitmap.color_space) != nullptr;
	if (!p->drawable) {
		char hex[16];
		snprintf(hex, sizeof hex, "0x%04X", p->bitmap.color_space);
		p->why = std::string("its colour space ") + hex + " is not one drawn";
	}
}

void identify_image(const uint8_t* data, size_t size, picture_t* p)
{
	p->kind = picture_kind::image;
	p->refused = !read_image_file(data, size, &p->image, &p->why);
	p->width = p->image.width;
	p->height = p->image.height;
	// A PNG file is drawn through the PNG reader; the others are only kept.
	p->drawable = !p->refused && std::string(p->image.format) == "PNG";
	if (!p->refused && !p->drawable)
		p->why = std::string("its ") + p->image.format + " file is kept as it is, not drawn";
}

}  // namespace

picture_t identify_picture(uint32_t type, const uint8_t* data, size_t size)
{
	picture_t p;
	const images::palette_icon_t* icon = images::palette_icon_of(type);
	if (icon != nullptr && size == (size_t)(icon->side * icon->side))
		identify_icon(data, icon->side, &p);
	else if (has_vector_icon_magic(data, size))
		identify_vector_icon(data, size, &p);
	else if (is_bitmap_message(data, size)
		|| (type == bitmap_type && image_signature(data, size) == nullptr))
		identify_bitmap(data, size, &p);
	else if (image_signature(data, size) != nullptr)
		identify_image(data, size, &p);
	return p;
}

}  // namespace quor::pictures
