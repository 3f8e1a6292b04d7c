// The number forms of a vector icon, most significant byte first.
#include "pictures/icon_numbers.h"

#include <cstring>

namespace quor::pictures {

// Decodes an icon's numbers from bytes through a cursor that the larger reads share, each building
// on u8. Once a read runs past the end, the later ones give 0, so a caller can read a whole matrix
// and check short_of_data afterwards.
float decode_float24(uint32_t bits)
{
	if (bits == 0)
		return 0.0f;
	uint32_t sign = bits >> 23 & 1, exponent = bits >> 17 & 0x3F, mantissa = bits & 0x1FFFF;
	uint32_t single = sign << 31 | (exponent - 32 + 127) << 23 | mantissa << 6;
	float value;
	memcpy(&value, &single, sizeof value);
	return value;
}

uint8_t icon_cursor_t::u8()
{
	if (short_ || at_ >= size_) {
		short_ = true;
		return 0;
	}
	return data_[at_++];
}

double icon_cursor_t::coordinate()
{
	uint8_t first = u8();
	if (first < 0x80)
		return (double)first - 32;
	uint8_t second = u8();
	// The top bit marks the two-byte form: 0xB3 0x00 gives 13056 / 102 - 128 = 0, as the single
	// byte 0x20 does.
	return (double)((first & 0x7F) << 8 | second) / 102 - 128;
}

double icon_cursor_t::float24()
{
	uint32_t bits = (uint32_t)u8() << 16;
	bits |= (uint32_t)u8() << 8;
	bits |= u8();
	return decode_float24(bits);
}

matrix_t icon_cursor_t::matrix()
{
	matrix_t m;
	m.a = float24();
	m.b = float24();
	m.c = float24();
	m.d = float24();
	m.tx = float24();
	m.ty = float24();
	return m;
}

point_t icon_cursor_t::point()
{
	point_t p;
	p.x = coordinate();
	p.y = coordinate();
	return p;
}

}  // namespace quor::pictures
