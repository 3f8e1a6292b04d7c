// The icons kept as palette indices, a byte a pixel in a square: which
// type codes hold them and how many pixels a side. A PNG imported under
// one of these codes becomes its indices, a decompile with files writes
// one as an indexed PNG, and the picture library knows one by its code
// and size: all go by this table, so that what one writes the others read
// back.
#ifndef QUOR_IMAGES_PALETTE_ICONS_H
#define QUOR_IMAGES_PALETTE_ICONS_H

#include <cstdint>

namespace quor::images {

struct palette_icon_t {
	uint32_t type;
	int side;
	const char* type_name;  // the built-in type a script writes it as
	const char* what;       // the icon in words, for messages
};

constexpr palette_icon_t palette_icons[] = {
	{0x49434F4E, 32, "large_icon", "a large icon"},  // 'ICON'
	{0x4D49434E, 16, "mini_icon", "a mini icon"},    // 'MICN'
};

// The palette icon kept under the type code; null for any other code.
constexpr const palette_icon_t* palette_icon_of(uint32_t type)
{
	for (const palette_icon_t& icon : palette_icons)
		if (icon.type == type)
			return &icon;
	return nullptr;
}

}  // namespace quor::images

#endif
