// The character classes and digit conversions of the runs that the
// scanner's actions take by hand from its buffer: integer elements of an
// array, the joins of raw literals, a string's plain bytes and whole
// resource statements. Every function reads only up to the first
// character that does not belong, and the buffer ends in NULs.
#ifndef QUOR_LEXER_RUNS_H
#define QUOR_LEXER_RUNS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace quor {

// The characters that integer elements are made of.
enum : unsigned char { BLANK = 1, DIGIT = 2, COMMA = 4 };
struct char_classes_t {
	unsigned char of[256] = {};
	constexpr char_classes_t()
	{
		for (int c = '0'; c <= '9'; c++)
			of[c] = DIGIT;
		of[(unsigned char)' '] = of[(unsigned char)'\t'] = of[(unsigned char)'\n'] = BLANK;
		of[(unsigned char)'\r'] = of[(unsigned char)'\f'] = BLANK;
		of[(unsigned char)','] = COMMA;
	}
	unsigned char operator[](unsigned char c) const { return of[c]; }
};
inline constexpr char_classes_t char_class;

// The blanks between tokens; the preprocessor has blanks of its own.
inline bool is_white_space(char c)
{
	return char_class[(unsigned char)c] & BLANK;
}

// Past the blanks at p up to a newline.
template <typename text_t>
inline text_t* skip_spaces(text_t* p)
{
	while (is_white_space(*p) && *p != '\n')
		p++;
	return p;
}

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight digit characters at once, the first in the lowest byte.
inline uint64_t eight_digits(uint64_t text)
{
	uint64_t v = text - 0x3030303030303030ull;
	v = v * 10 + (v >> 8);
	return ((v & 0x000000FF000000FFull) * 0x000F424000000064ull
		+ ((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull) >> 32;
}

// The bytes of text that are no digits, as nonzero bytes (the ones after
// the first of them may be wrong).
inline uint64_t non_digits(uint64_t text)
{
	const uint64_t high = 0xF0F0F0F0F0F0F0F0ull, zeros = 0x3030303030303030ull;
	return ((text & high) ^ zeros) | (((text + 0x0606060606060606ull) & high) ^ zeros);
}
#endif

// The first character at or after p that ends a string's plain bytes: a
// quote, a backslash, a newline or a NUL; sixteen at a time where the
// text holds sixteen more characters before end.
template <typename text_t>
inline text_t* plain_string_end(text_t* p, const char* end)
{
#ifdef __SSE2__
	while (end - p >= 16) {
		__m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
		__m128i stops = _mm_or_si128(
			_mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('"')), _mm_cmpeq_epi8(text, _mm_set1_epi8('\\'))),
			_mm_or_si128(_mm_cmpeq_epi8(text, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(text, _mm_setzero_si128())));
		int found = _mm_movemask_epi8(stops);
		if (found != 0)
			return p + __builtin_ctz((unsigned)found);
		p += 16;
	}
#endif
	while (*p != '"' && *p != '\\' && *p != '\n' && *p != '\0')
		p++;
	return p;
}

// Reads the decimal digits at *q (at least one), the first eight at once
// where the text holds eight more characters before end; moves *q past
// them and returns how many there were (the value wraps past nineteen).
inline size_t read_digits(const unsigned char** q, const unsigned char* end, uint64_t* value)
{
	const unsigned char* p = *q;
	uint64_t v = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	if (end - p >= 8) {
		uint64_t text;
		memcpy(&text, p, 8);
		uint64_t others = non_digits(text);
		if (others != 0) {
			int length = __builtin_ctzll(others) / 8;
			int shift = 8 * (8 - length);
			*value = eight_digits(text << shift | 0x3030303030303030ull >> (64 - shift));
			*q = p + length;
			return (size_t)length;
		}
		v = eight_digits(text);
		p += 8;
	}
#endif
	while (char_class[*p] & DIGIT)
		v = v * 10 + (uint64_t)(*p++ - '0');
	*value = v;
	size_t length = (size_t)(p - *q);
	*q = p;
	return length;
}

}  // namespace quor

#endif
