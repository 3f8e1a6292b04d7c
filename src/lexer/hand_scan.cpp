// The scanner's hand scanning: every run of text taken straight from its
// buffer instead of a match at a time. Each function is headed by the
// flex rule (lexer.l) or grammar rule (parser.y) that it must agree with,
// quoted: it takes only what that rule would take, gives the same bytes,
// moves the position as the rule's matches would (advance_position), and
// leaves everything else to the rules. The both-ways test compiles every
// script with these runs on and off and requires the same result.
// Every function reads only up to the first character that does not
// belong, and the buffer ends in NULs.
#include "lexer/hand_scan.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "lexer/buffer_access.h"
#include "lexer/fast_paths.h"
#include "lexer/lexer.h"

namespace quor {

bool fast_paths = true;

namespace {

// ---- characters -------------------------------------------------------

// [0-9]+			{ yylval.i = parse_decimal(yytext, yyleng); return INTEGER; }
// [ \t\n\r\f]+		;
// ","[ \t]+		return ',';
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
constexpr char_classes_t char_class;

// [ \t\n\r\f]+		;
// The blanks between tokens; the preprocessor has blanks of its own.
inline bool is_blank(unsigned char c)
{
	return char_class[c] & BLANK;
}

// [ \t\n\r\f]+		;
// Past the blanks at p up to a newline.
inline char* skip_spaces(char* p)
{
	while (is_blank((unsigned char)*p) && *p != '\n')
		p++;
	return p;
}

// ","[ \t]+		return ',';
// Past a comma's match: the comma and the spaces and tabs after it.
inline const unsigned char* past_comma(const unsigned char* q)
{
	q++;
	while (*q == ' ' || *q == '\t')
		q++;
	return q;
}

// ---- decimal integers -------------------------------------------------

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// [0-9]+			{ yylval.i = parse_decimal(yytext, yyleng); return INTEGER; }
// Eight digit characters at once, the first in the lowest byte.
inline uint64_t eight_digits(uint64_t text)
{
	uint64_t v = text - 0x3030303030303030ull;
	v = v * 10 + (v >> 8);
	return ((v & 0x000000FF000000FFull) * 0x000F424000000064ull
		+ ((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull) >> 32;
}

// [0-9]+			{ yylval.i = parse_decimal(yytext, yyleng); return INTEGER; }
// The bytes of text that are no digits, as nonzero bytes (the ones after
// the first of them may be wrong).
inline uint64_t non_digits(uint64_t text)
{
	const uint64_t high = 0xF0F0F0F0F0F0F0F0ull, zeros = 0x3030303030303030ull;
	return ((text & high) ^ zeros) | (((text + 0x0606060606060606ull) & high) ^ zeros);
}
#endif

// [0-9]+			{ yylval.i = parse_decimal(yytext, yyleng); return INTEGER; }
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

// [0-9]+			{ yylval.i = parse_decimal(yytext, yyleng); return INTEGER; }
// 0[0-7]{1,24}		{ yylval.i = parse_integer(yytext, 8); return INTEGER; }
// A decimal literal that the first rule reads with nothing cut and no
// message: no leading 0 (which makes an octal literal, or one of the
// other rules'), at most ten digits and a value below 2^32. Asked in two
// steps, before and after reading the digits (read_digits), so that the
// loops that use it compile as tightly as written out.
inline bool starts_plain_decimal(const unsigned char* p)
{
	return (char_class[p[0]] & DIGIT) && !(p[0] == '0' && (char_class[p[1]] & DIGIT));
}

inline bool is_plain_decimal(size_t length, uint64_t value)
{
	// Ten digits cannot overflow, and below 2^32 nothing is cut.
	return length <= 10 && value <= UINT32_MAX;
}

// ---- a string's plain bytes -------------------------------------------

// <STR>[^\\\n\"\0]{1,256}	take_string_bytes(yytext, yyleng);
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

// ---- raw data ---------------------------------------------------------

// HEX	[0-9a-fA-F]
// The value of each hexadecimal digit character, and no_digit for every
// other character; raw data is made of little else, so a table beats the
// comparisons.
constexpr unsigned char no_digit = 16;
struct hex_table_t {
	unsigned char value[256] = {};
	constexpr hex_table_t()
	{
		for (int c = 0; c < 256; c++)
			value[c] = no_digit;
		for (int c = '0'; c <= '9'; c++)
			value[c] = (unsigned char)(c - '0');
		for (int c = 'a'; c <= 'f'; c++)
			value[c] = value[c - 'a' + 'A'] = (unsigned char)(c - 'a' + 10);
	}
};
constexpr hex_table_t hex_table;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// <RAWDATA>{HEX}{HEX}	take_raw_bytes(yytext);
// The four bytes of eight hexadecimal digits at once; false when any of
// the eight characters is no digit. A byte is a digit when its range
// checks, done on all eight at once without carries between them, say so.
bool eight_hex_digits(const unsigned char* text, uint32_t* bytes)
{
	const uint64_t ones = 0x0101010101010101ull;
	uint64_t x;
	memcpy(&x, text, 8);
	uint64_t seven = x & 0x7F * ones;
	uint64_t digit = (seven + (0x80 - '0') * ones) & ~(seven + (0x7F - '9') * ones);
	uint64_t lower = seven | 0x20 * ones;
	uint64_t letter = (lower + (0x80 - 'a') * ones) & ~(lower + (0x7F - 'f') * ones);
	if (((digit | letter) & ~x & 0x80 * ones) != 0x80 * ones)
		return false;
	uint64_t values = (x & 0x0F * ones) + (letter >> 7 & ones) * 9;
	uint64_t pairs = (values & 0x00FF00FF00FF00FFull) << 4 | (values >> 8 & 0x00FF00FF00FF00FFull);
	pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFFull;
	*bytes = (uint32_t)(pairs | pairs >> 16);
	return true;
}
#endif

#ifdef __SSE2__
// <RAWDATA>{HEX}{HEX}	take_raw_bytes(yytext);
// Up to sixteen bytes from 32 characters at once: returns how many of
// them, from the first, are hexadecimal digits (32 for all), and stores
// the bytes of the pairs among those (and garbage after them, up to
// sixteen bytes in all).
int hex_block(const unsigned char* text, unsigned char* bytes)
{
	__m128i halves[2];
	uint32_t digits = 0;
	for (int i = 0; i < 2; i++) {
		__m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16 * i));
		// Unsigned below-comparisons, as signed ones with the top bit flipped.
		const __m128i flip = _mm_set1_epi8((char)0x80);
		__m128i digit = _mm_sub_epi8(x, _mm_set1_epi8('0'));
		__m128i letter = _mm_sub_epi8(_mm_or_si128(x, _mm_set1_epi8(0x20)), _mm_set1_epi8('a'));
		__m128i is_digit = _mm_cmplt_epi8(_mm_xor_si128(digit, flip), _mm_set1_epi8((char)(0x80 + 10)));
		__m128i is_letter = _mm_cmplt_epi8(_mm_xor_si128(letter, flip), _mm_set1_epi8((char)(0x80 + 6)));
		digits |= (uint32_t)_mm_movemask_epi8(_mm_or_si128(is_digit, is_letter)) << (16 * i);
		__m128i values = _mm_or_si128(_mm_and_si128(is_digit, digit),
			_mm_and_si128(is_letter, _mm_add_epi8(letter, _mm_set1_epi8(10))));
		// Each 16-bit lane holds a pair, its first digit in the low byte.
		__m128i pairs = _mm_or_si128(_mm_slli_epi16(values, 4), _mm_srli_epi16(values, 8));
		halves[i] = _mm_and_si128(pairs, _mm_set1_epi16(0xFF));
	}
	_mm_storeu_si128(reinterpret_cast<__m128i*>(bytes), _mm_packus_epi16(halves[0], halves[1]));
	return digits == UINT32_MAX ? 32 : __builtin_ctz(~digits);
}
#endif

// <RAWDATA>{HEX}{HEX}	take_raw_bytes(yytext);
// Stores at *out the bytes of every pair of digits at the start of text,
// which ends before end in a character that is no digit (as the
// scanner's buffer does), and moves *out past them; returns the number of
// characters taken, which is even. *out has room for half the text and
// sixteen bytes more.
size_t add_hex_pairs(const unsigned char* text, const unsigned char* end, unsigned char** out)
{
	const unsigned char* p = text;
	unsigned char* o = *out;
#ifdef __SSE2__
	while (end - p >= 32) {
		int digits = hex_block(p, o);
		o += digits / 2;
		p += digits & ~1;
		if (digits < 32) {
			*out = o;
			return (size_t)(p - text);
		}
	}
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
	uint32_t four;
	while (end - p >= 8 && eight_hex_digits(p, &four)) {
		memcpy(o, &four, 4);
		o += 4;
		p += 8;
	}
#endif
	for (;;) {
		unsigned high = hex_table.value[p[0]];
		unsigned low = hex_table.value[p[1]];
		if ((high | low) >= no_digit)
			break;
		*o++ = (unsigned char)(high << 4 | low);
		p += 2;
	}
	*out = o;
	return (size_t)(p - text);
}

// <RAWDATA>\"[ \t\n\r\f]+\$\"	mark_opening(2);
// Past the join of adjacent raw literals at p, which closes one and opens
// the next; null when p holds none. At least one blank: a closing quote
// followed at once by `$"` ends the literal, and the rules read on from
// there. Counts the join's newlines into *lines, the last at *newline.
const unsigned char* past_raw_join(const unsigned char* p, int* lines, const unsigned char** newline)
{
	if (*p != '"')
		return nullptr;
	const unsigned char* q = p + 1;
	for (; is_blank(*q); q++)
		if (*q == '\n') {
			*newline = q;
			++*lines;
		}
	if (q == p + 1 || q[0] != '$' || q[1] != '"')
		return nullptr;
	return q + 2;
}

// <RAWDATA>{HEX}{HEX}	take_raw_bytes(yytext);
// <RAWDATA>\"[ \t\n\r\f]+\$\"	mark_opening(2);
// Takes from the start of text, which ends before end in a character that
// is no digit (as the scanner's buffer does), every digit pair and every
// join, as those rules' matches would take them: the bytes are appended,
// the position kept and each join's opening marked. Returns the number of
// characters taken.
size_t take_raw_data(const char* text, const char* end)
{
	const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
	const unsigned char* stop = reinterpret_cast<const unsigned char*>(end);
	const unsigned char* p = start;
	// The buffer holds a bounded piece of the script, so room for all the
	// bytes its text can give costs little and grows the literal as it fills.
	unsigned char* out = reserve_literal((size_t)(stop - start) / 2 + 16);
	for (;;) {
		size_t taken = add_hex_pairs(p, stop, &out);
		if (taken > 0) {
			advance_position(reinterpret_cast<const char*>(p), taken, nullptr);
			p += taken;
		}
		int lines = 0;
		const unsigned char* newline = nullptr;
		const unsigned char* q = past_raw_join(p, &lines, &newline);
		if (q == nullptr)
			break;
		yylineno += lines;
		advance_position(reinterpret_cast<const char*>(p), (size_t)(q - p),
			reinterpret_cast<const char*>(newline));
		mark_opening(2);
		p = q;
	}
	literal_filled(out);
	return (size_t)(p - start);
}

// ---- whole statements -------------------------------------------------

// [ \t\n\r\f]+		;
// Past c, and the spaces before it; null when something else comes first.
char* expect(char* p, char c)
{
	if (*p != c) {
		p = skip_spaces(p);
		if (*p != c)
			return nullptr;
	}
	return p + 1;
}

// \"			{ resetbuf(); mark_opening(1); BEGIN(STR); }
// <STR>[^\\\n\"\0]{1,256}	take_string_bytes(yytext, yyleng);
// <STR>\"			{ BEGIN(INITIAL); end_at_opening(); yylval.d = string_value(); return STRING; }
// Past the closing quote of a string of plain bytes opened at p (spaces
// before it skipped), the quote made its NUL; null for anything else.
// A string that the next one joins (<STR>\"[ \t\n\r\f]+\") is not taken:
// a statement's next token must be ')' or ';'.
inline char* plain_string(char* p, const char* end, char** text)
{
	p = expect(p, '"');
	if (p == nullptr)
		return nullptr;
	char* close = plain_string_end(p, end);
	if (*close != '"')
		return nullptr;
	*text = p;
	return close + 1;
}

// resource
//	: RESOURCE id expr ';'
// id
//	: '(' integer ')'
//	| '(' integer ',' STRING ')'
// "resource"		return RESOURCE;
// The statement at text, as take_plain_statements describes it, up to and
// with its semicolon: past it, or null when there is none. Nothing is
// changed in the text before the statement is known to be one.
char* match_plain_statement(char* text, const char* end, plain_statement_t* statement)
{
	// The shortest statement, `resource(0)"";`, is 14 characters long.
	if (end - text < 16 || memcmp(text, "resource", 8) != 0)
		return nullptr;
	char* p = expect(text + 8, '(');
	if (p == nullptr)
		return nullptr;
	p = skip_spaces(p);
	const unsigned char* digits = reinterpret_cast<const unsigned char*>(p);
	if (!starts_plain_decimal(digits))
		return nullptr;
	uint64_t id;
	size_t length = read_digits(&digits, reinterpret_cast<const unsigned char*>(end), &id);
	if (!is_plain_decimal(length, id))
		return nullptr;
	p += length;
	char* name = nullptr;
	char* name_end = nullptr;
	char* after_comma = expect(p, ',');
	if (after_comma != nullptr) {
		p = plain_string(after_comma, end, &name);
		if (p == nullptr)
			return nullptr;
		name_end = p - 1;
	}
	p = expect(p, ')');
	if (p == nullptr)
		return nullptr;
	char* value;
	p = plain_string(p, end, &value);
	if (p == nullptr)
		return nullptr;
	char* value_end = p - 1;
	p = expect(p, ';');
	if (p == nullptr)
		return nullptr;
	statement->id = (uint32_t)id;
	statement->name = name;
	statement->value = value;
	statement->value_length = (size_t)(value_end - value);
	if (name_end != nullptr)
		*name_end = '\0';
	*value_end = '\0';
	return p;
}

}  // namespace

// <STR>[^\\\n\"\0]{1,256}	take_string_bytes(yytext, yyleng);
// The match's bytes, then the string's plain bytes after it, as far as the
// buffer holds them, as further matches of the rule would take them;
// what ends them is left to the rules.
void take_string_bytes(const char* text, size_t length)
{
	addbuf_text(text, length);
	if (!fast_paths)
		return;
	untaken_text_t rest = untaken_text();
	char* stop = plain_string_end(rest.text, rest.end);
	if (stop != rest.text) {
		addbuf_text(rest.text, (size_t)(stop - rest.text));
		advance_position(rest.text, (size_t)(stop - rest.text), nullptr);
	}
	continue_at(stop);
}

// <RAWDATA>{HEX}{HEX}	take_raw_bytes(yytext);
// The match's pair, then the pairs and joins after it (take_raw_data).
void take_raw_bytes(const char* pair)
{
	unsigned char* out = reserve_literal(1);
	*out = (unsigned char)(hex_table.value[(unsigned char)pair[0]] << 4 | hex_table.value[(unsigned char)pair[1]]);
	literal_filled(out + 1);
	if (!fast_paths)
		return;
	untaken_text_t rest = untaken_text();
	continue_at(rest.text + take_raw_data(rest.text, rest.end));
}

// arrayfields
//	: arrayfields ',' expr
// [0-9]+			{ yylval.i = parse_decimal(yytext, yyleng); return INTEGER; }
// [ \t\n\r\f]+		;
// ","[ \t]+		return ',';
int take_integer_elements(uint32_t* values, int max)
{
	untaken_text_t rest = untaken_text();
	const unsigned char* p = reinterpret_cast<const unsigned char*>(rest.text);
	const unsigned char* end = reinterpret_cast<const unsigned char*>(rest.end);
	int count = 0;
	int lines = 0;
	while (count < max) {
		const unsigned char* q = p;
		int element_lines = 0;
		while (char_class[*q] & BLANK)
			element_lines += *q++ == '\n';
		if (!starts_plain_decimal(q))
			break;
		uint64_t value;
		size_t length = read_digits(&q, end, &value);
		// After the digits, a blank or the comma: anything else makes
		// another token of them (a real number, say).
		if (!is_plain_decimal(length, value) || !(char_class[*q] & (BLANK | COMMA)))
			break;
		while (char_class[*q] & BLANK)
			element_lines += *q++ == '\n';
		if (*q != ',')
			break;
		q = past_comma(q);
		values[count++] = (uint32_t)value;
		lines += element_lines;
		p = q;
	}
	char* stop = rest.text + (reinterpret_cast<const char*>(p) - rest.text);
	if (stop != rest.text) {
		size_t length = (size_t)(stop - rest.text);
		yylineno += lines;
		advance_position(rest.text, length, lines > 0 ? last_newline(rest.text, length) : nullptr);
	}
	continue_at(stop);
	return count;
}

// script
//	| script resource
// [ \t\n\r\f]+		;
// Each statement, with the blanks before it, moves the position as the
// rules' matches of it would, the semicolon being the last token.
int take_plain_statements(plain_statement_t* statements, int max)
{
	untaken_text_t rest = untaken_text();
	char* p = rest.text;
	int count = 0;
	while (count < max) {
		char* keyword = p;
		const char* newline = nullptr;
		int lines = 0;
		for (; is_blank((unsigned char)*keyword); keyword++)
			if (*keyword == '\n') {
				lines++;
				newline = keyword;
			}
		plain_statement_t& statement = statements[count];
		char* after = match_plain_statement(keyword, rest.end, &statement);
		if (after == nullptr)
			break;
		yylineno += lines;
		advance_position(p, (size_t)(after - p), newline);
		scan_position.token = scan_position.next - 1;
		statement.line = yylineno;
		statement.column = (int32_t)(scan_position.next - (size_t)(after - keyword) - scan_position.line + 1);
		statement.position = scan_position;
		count++;
		p = after;
	}
	continue_at(p);
	return count;
}

}  // namespace quor
