// Bytes as they stand between double quotes in a script, inline: every
// text and name a decompile writes goes through here, mostly a few bytes
// at a time. A byte stands for itself (is plain) unless it is below 0x20,
// a double quote, a backslash or 0x7F; put_string_byte writes the others.
#ifndef QUOR_DECOMPILE_ESCAPE_H
#define QUOR_DECOMPILE_ESCAPE_H

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "decompile/decompile.h"

namespace quor {

namespace escape_detail {

#ifdef __SSE2__
// One bit for every byte of block that is not plain, the first byte's
// lowest.
inline unsigned escape_marks(__m128i block)
{
	__m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(0x1F)), block);
	__m128i quotes = _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('"')),
		_mm_cmpeq_epi8(block, _mm_set1_epi8('\\')));
	__m128i marks = _mm_or_si128(_mm_or_si128(controls, quotes),
		_mm_cmpeq_epi8(block, _mm_set1_epi8(0x7F)));
	return (unsigned)_mm_movemask_epi8(marks);
}

// The first and the last sizeof(half_t) bytes of count (at most twice
// as many) side by side in a block, copied to out as well with copy.
template <typename half_t, bool copy>
inline __m128i load_ends(char* out, const uint8_t* bytes, size_t count)
{
	half_t first, last;
	memcpy(&first, bytes, sizeof first);
	memcpy(&last, bytes + count - sizeof last, sizeof last);
	if (copy) {
		memcpy(out, &first, sizeof first);
		memcpy(out + count - sizeof last, &last, sizeof last);
	}
	if constexpr (sizeof(half_t) == 8)
		return _mm_set_epi64x((long long)last, (long long)first);
	else
		return _mm_set_epi64x(0, (long long)((uint64_t)first | (uint64_t)last << (8 * sizeof first)));
}

// The length of the plain prefix, copied to out with copy. Loads and
// stores stay within the count bytes: a short count is taken as its first
// and last bytes, which may overlap, and a byte in both is found first in
// the first half.
template <bool copy>
inline size_t scan_plain(char* out, const uint8_t* bytes, size_t count)
{
	if (count >= 16) {
		size_t i = 0;
		for (; i + 16 <= count; i += 16) {
			__m128i block = _mm_loadu_si128((const __m128i*)(bytes + i));
			if (copy)
				_mm_storeu_si128((__m128i*)(out + i), block);
			unsigned marks = escape_marks(block);
			if (marks != 0)
				return i + (size_t)__builtin_ctz(marks);
		}
		if (i == count)
			return count;
		// The last sixteen bytes, those before i already found plain.
		__m128i block = _mm_loadu_si128((const __m128i*)(bytes + count - 16));
		if (copy)
			_mm_storeu_si128((__m128i*)(out + count - 16), block);
		unsigned marks = escape_marks(block);
		return marks == 0 ? count : count - 16 + (size_t)__builtin_ctz(marks);
	}
	if (count == 0)
		return 0;
	// Lanes past twice half hold zeros, which are not plain: they are
	// masked off.
	__m128i block;
	size_t half;
	if (count >= 8) {
		block = load_ends<uint64_t, copy>(out, bytes, count);
		half = 8;
	} else if (count >= 4) {
		block = load_ends<uint32_t, copy>(out, bytes, count);
		half = 4;
	} else if (count >= 2) {
		block = load_ends<uint16_t, copy>(out, bytes, count);
		half = 2;
	} else {
		block = load_ends<uint8_t, copy>(out, bytes, count);
		half = 1;
	}
	unsigned marks = escape_marks(block) & ((1u << 2 * half) - 1);
	if (marks == 0)
		return count;
	size_t at = (size_t)__builtin_ctz(marks);
	return at < half ? at : count - 2 * half + at;
}
#else
inline bool is_plain(uint8_t byte)
{
	return byte >= 0x20 && byte != 0x7F && byte != '"' && byte != '\\';
}

template <bool copy>
inline size_t scan_plain(char* out, const uint8_t* bytes, size_t count)
{
	size_t i = 0;
	for (; i < count && is_plain(bytes[i]); i++)
		if (copy)
			out[i] = (char)bytes[i];
	return i;
}
#endif

}  // namespace escape_detail

// How many bytes lead the count bytes that are plain (none of them is
// NUL). put_plain_prefix copies them to out as well, and perhaps bytes
// after them up to the count-th, for later text to replace.
inline size_t plain_prefix(const uint8_t* bytes, size_t count)
{
	return escape_detail::scan_plain<false>(nullptr, bytes, count);
}

inline size_t put_plain_prefix(char* out, const uint8_t* bytes, size_t count)
{
	return escape_detail::scan_plain<true>(out, bytes, count);
}

// The count bytes in string-literal notation, a NUL as any other byte; out
// has room for max_string_byte * count characters.
inline char* put_string_bytes(char* out, const uint8_t* bytes, size_t count)
{
	for (;;) {
		size_t run = escape_detail::scan_plain<true>(out, bytes, count);
		out += run;
		if (run == count)
			return out;
		out = put_string_byte(out, bytes[run]);
		bytes += run + 1;
		count -= run + 1;
	}
}

}  // namespace quor

#endif
