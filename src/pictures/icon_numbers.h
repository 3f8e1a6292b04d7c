// The numbers of a vector icon's bytes: one-byte counts, coordinates of one
// or two bytes, float24 and matrices, read through a cursor that stops at
// the end of the data and remembers where it stopped.
#ifndef QUOR_PICTURES_ICON_NUMBERS_H
#define QUOR_PICTURES_ICON_NUMBERS_H

#include <cstddef>
#include <cstdint>

#include "pictures/vector_icon.h"

namespace quor::pictures {

// 0 is 0.0; otherwise sign in bit 23, exponent (bias 32) in bits 22-17,
// mantissa in bits 16-0.
float decode_float24(uint32_t bits);

class icon_cursor_t {
public:
	icon_cursor_t(const uint8_t* data, size_t size) : data_(data), size_(size) {}

	// Each read past the end gives 0 and leaves the cursor short.
	uint8_t u8();
	double coordinate();
	double float24();
	matrix_t matrix();
	point_t point();

	bool short_of_data() const { return short_; }
	size_t left() const { return short_ ? 0 : size_ - at_; }

private:
	const uint8_t* data_;
	size_t size_;
	size_t at_ = 0;
	bool short_ = false;
};

}  // namespace quor::pictures

#endif
