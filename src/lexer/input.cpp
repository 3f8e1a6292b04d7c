// The scanner's input: per-file set-up and clean-up, the include stack,
// the literal buffer and the conversions of literal texts.
#include <sys/mman.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/abort.h"
#include "base/memory.h"
#include "base/opened_files.h"
#include "base/state.h"
#include "base/warning.h"
#include "lexer/lexer.h"
#include "lexer/runs.h"
#include "parser.h"
#include "platform/storage.h"
#include "preprocessor/preprocessor.h"

namespace quor {

opening_t opening;

namespace {

// The scanner's buffer for each file it reads.
constexpr int buffer_size = 16384;
constexpr size_t lexbuf_step = 65536;
// Deeper nesting than this is a file that includes itself: it fails as
// opening one file too many would.
constexpr size_t include_depth_limit = 1000;
// Depth alone does not bound the work: files that each include the next
// twice open two to the power of their number. A compile stops at this many
// openings, far more than any real set of scripts needs.
constexpr size_t include_openings_limit = 1000000;
size_t include_openings = 0;

struct include_t {
	YY_BUFFER_STATE buffer;
	char* name;
	int line;
	scan_position_t position;
};

std::vector<include_t> include_stack;

// A tracked block, so that a large literal's bytes can become its value
// as they are.
unsigned char* lexbuf = nullptr;
size_t lexsize = 0;
size_t lexcnt = 0;

#ifdef MADV_POPULATE_WRITE
// A large buffer's pages are made present a piece at a time ahead of the
// bytes written to them: one call in place of a fault per page.
constexpr size_t populate_step = 1 << 20;
unsigned char* populated = nullptr;  // where the pages made present end

void populate_lexbuf(size_t count)
{
	const uintptr_t page = 4096;
	uintptr_t from = (uintptr_t)(lexbuf + lexcnt) & ~(page - 1);
	uintptr_t end = (uintptr_t)(lexbuf + lexsize) & ~(page - 1);
	uintptr_t to = from + populate_step < end ? from + populate_step : end;
	if (to > from)
		madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
	populated = to < (uintptr_t)(lexbuf + lexcnt + count) ? lexbuf + lexsize : reinterpret_cast<unsigned char*>(to);
}
#endif

// Makes room for count more bytes, doubling so a long literal costs
// linear time.
void reserve_lexbuf(size_t count)
{
	if (lexcnt + count > lexsize) {
		size_t size = lexsize;
		while (size < lexcnt + count)
			size = size < lexbuf_step ? lexbuf_step : size * 2;
		lexbuf = static_cast<unsigned char*>(resize_mem(lexbuf, size));
		lexsize = size;
#ifdef MADV_POPULATE_WRITE
		populated = nullptr;
#endif
	}
#ifdef MADV_POPULATE_WRITE
	if (lexsize >= populate_step && lexbuf + lexcnt + count > populated)
		populate_lexbuf(count);
#endif
}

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

unsigned char hex_digit(char c)
{
	return hex_table.value[(unsigned char)c];
}

// A character's value as a digit of any base up to 36; 36 for anything
// that is no digit.
int digit_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')
		return (c | 0x20) - 'a' + 10;
	return 36;
}

data_t literal_value(simple_t type, bool add_nul)
{
	size_t size = lexcnt + (add_nul ? 1 : 0);
	// A large literal's buffer becomes its value, cut to its size, rather
	// than being copied: a copy would touch every page once more, and the
	// next literal starts a buffer of its own.
	if (lexsize > lexbuf_step) {
		reserve_lexbuf(size - lexcnt);
		if (add_nul)
			lexbuf[lexcnt] = '\0';
		data_t d;
		d.type = builtin_type(type);
		d.name = nullptr;
		d.size = (uint32_t)size;
		d.ptr = resize_mem(lexbuf, size);
		lexbuf = nullptr;
		lexsize = 0;
		return d;
	}
	data_t d = make_data((uint32_t)size, builtin_type(type));
	if (lexcnt > 0)
		memcpy(d.ptr, lexbuf, lexcnt);
	if (add_nul)
		static_cast<char*>(d.ptr)[lexcnt] = '\0';
	return d;
}

}  // namespace

void init_lexer()
{
	// The last file's buffer went with its sweep.
	lexbuf = nullptr;
	lexcnt = 0;
	lexsize = 0;
	reserve_lexbuf(lexbuf_step);
	yyrestart(yyin);
	yylineno = 1;
	scan_position = scan_position_t();
	enter_normal_state();
	if ((flags & QUOR_PREPROCESS) != 0) {
		start_preprocessing();
		enter_preprocessed_file(yyin);
	}
}

void clean_up_lexer()
{
	while (!include_stack.empty())
		close_include();
	stop_preprocessing();
	if (yyin != nullptr)
		fclose(yyin);
	yyin = nullptr;
	if (current_buffer() != nullptr)
		yy_delete_buffer(current_buffer());
	free_mem(lexbuf);
	lexbuf = nullptr;
	lexsize = lexcnt = 0;
}

// The note beside an include that cannot be opened: the folders it was
// looked for in, as the host gave them, or why none was tried.
[[noreturn]] static void refuse_include(const std::string& name, bool angled, bool too_deep)
{
	std::string note;
	if (too_deep)
		note = "includes nested more than " + std::to_string(include_depth_limit) + " deep";
	std::vector<std::string> folders = searched_folders(angled ? nullptr : lexfile);
	if (!too_deep && folders.empty())
		note = "no include folders to search";
	for (size_t i = 0; !too_deep && i < folders.size(); i++)
		note += (i == 0 ? "folders searched: \"" : ", \"") + folders[i] + "\"";
	record_note(lexfile, yylineno, token_column(), note.c_str());
	abort_compile(QUOR_COMPILE_ERR, "cannot open include %s", name.c_str());
}

void reset_include_openings()
{
	include_openings = 0;
}

// Only a regular file is read: opening a named pipe or a device would
// wait for a writer, or read forever.
static FILE* open_regular(const char* path)
{
	BFile file(path, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return nullptr;
	int fd = file.Detach();
	FILE* stream = fdopen(fd, "r");
	if (stream == nullptr)
		close(fd);
	return stream;
}

void open_include(const char* text, size_t length)
{
	std::string name(text, length - 1);
	// <file> is looked for in the include directories only, as a C
	// compiler does; "file" beside the including file first.
	bool angled = text[length - 1] == '>';
	if (include_openings >= include_openings_limit)
		abort_compile(QUOR_COMPILE_ERR, "cannot open include %s: more than %zu includes in one compile",
			name.c_str(), include_openings_limit);
	include_openings++;
	char path[QUOR_PATH_MAX];
	bool too_deep = include_stack.size() >= include_depth_limit;
	if (too_deep || !find_included_file(name.c_str(), angled ? nullptr : lexfile, path))
		refuse_include(name, angled, too_deep);
	// Recorded before it is opened: a failure to open fails the compile.
	record_opened_file(path);
	FILE* file = open_regular(path);
	if (file == nullptr)
		refuse_include(name, angled, false);
	include_t suspended = {current_buffer(), strdup(lexfile), yylineno, scan_position};
	YY_BUFFER_STATE buffer = nullptr;
	bool entered = false;
	try {
		if (suspended.name == nullptr)
			throw std::bad_alloc();
		buffer = yy_create_buffer(file, buffer_size);
		if (preprocessing()) {
			enter_preprocessed_file(file);
			entered = true;
		}
		include_stack.push_back(suspended);
	} catch (...) {
		if (entered)
			leave_preprocessed_file();
		if (buffer != nullptr)
			yy_delete_buffer(buffer);
		fclose(file);
		free(suspended.name);
		abort_compile(B_NO_MEMORY, "out of memory");
	}
	copy_bounded(lexfile, path);
	yy_switch_to_buffer(buffer);
	yylineno = 1;
	scan_position = scan_position_t();
	enter_normal_state();
}

void close_include()
{
	if (preprocessing())
		leave_preprocessed_file();
	fclose(yyin);
	yy_delete_buffer(current_buffer());
	include_t top = include_stack.back();
	include_stack.pop_back();
	yy_switch_to_buffer(top.buffer);
	yylineno = top.line;
	scan_position = top.position;
	copy_bounded(lexfile, top.name);
	free(top.name);
}

bool in_include()
{
	return !include_stack.empty();
}

void mark_opening(size_t length)
{
	opening.offset = scan_position.next - length;
	opening.line = yylineno;
	opening.column = (int32_t)(opening.offset - scan_position.line + 1);
}

void end_at_opening()
{
	scan_position.token = opening.offset;
}

void abort_unterminated(const char* message, const char* note)
{
	record_note(lexfile, opening.line, opening.column, note);
	abort_compile(QUOR_COMPILE_ERR, "%s", message);
}

void resetbuf()
{
	lexcnt = 0;
}

void addbuf(unsigned char byte)
{
	reserve_lexbuf(1);
	lexbuf[lexcnt++] = byte;
}

void addbuf_text(const char* text, size_t length)
{
	reserve_lexbuf(length);
	memcpy(lexbuf + lexcnt, text, length);
	lexcnt += length;
}

void addbuf_hex(const char* digits, size_t length)
{
	reserve_lexbuf(length / 2);
	for (size_t i = 0; i + 1 < length; i += 2)
		lexbuf[lexcnt++] = (unsigned char)(hex_digit(digits[i]) << 4 | hex_digit(digits[i + 1]));
}

namespace {

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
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

// Appends the bytes of every pair of digits at the start of text, which
// ends before end in a character that is no digit (as the scanner's
// buffer does); returns the number of characters taken, which is even.
size_t addbuf_hex_run(const unsigned char* text, const unsigned char* end)
{
	// In steps of a bounded size, so that the buffer grows as it fills.
	const size_t step = 4096;
	const unsigned char* p = text;
	for (;;) {
		reserve_lexbuf(step);
		unsigned char* out = lexbuf + lexcnt;
		unsigned char* full = out + step;
#ifdef __SSE2__
		while (full - out >= 16 && end - p >= 32) {
			int digits = hex_block(p, out);
			out += digits / 2;
			p += digits & ~1;
			if (digits < 32) {
				lexcnt = (size_t)(out - lexbuf);
				return (size_t)(p - text);
			}
		}
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
		uint32_t four;
		while (out < full && end - p >= 8 && eight_hex_digits(p, &four)) {
			memcpy(out, &four, 4);
			out += 4;
			p += 8;
		}
#endif
		while (out < full) {
			unsigned high = hex_table.value[p[0]];
			unsigned low = hex_table.value[p[1]];
			if ((high | low) >= no_digit) {
				lexcnt = (size_t)(out - lexbuf);
				return (size_t)(p - text);
			}
			*out++ = (unsigned char)(high << 4 | low);
			p += 2;
		}
		lexcnt = (size_t)(out - lexbuf);
	}
}

}  // namespace

size_t take_raw_data(const char* text, const char* end)
{
	const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
	const unsigned char* stop = reinterpret_cast<const unsigned char*>(end);
	const unsigned char* p = start;
	// The position is kept as the rules' matches would keep it, piece by
	// piece, without a call per piece.
	for (;;) {
		size_t taken = addbuf_hex_run(p, stop);
		if (taken > 0) {
			track_match(reinterpret_cast<const char*>(p), taken);
			p += taken;
		}
		if (*p != '"')
			break;
		const unsigned char* q = p + 1;
		const unsigned char* newline = nullptr;
		int lines = 0;
		for (; is_white_space((char)*q); q++)
			if (*q == '\n') {
				newline = q;
				lines++;
			}
		if (q == p + 1 || q[0] != '$' || q[1] != '"')
			break;
		q += 2;
		yylineno += lines;
		scan_position.token = scan_position.next;
		scan_position.next += (size_t)(q - p);
		if (yylineno != scan_position.line_number) {
			if (newline != nullptr)
				scan_position.line = scan_position.token + (size_t)(newline - p) + 1;
			scan_position.line_number = yylineno;
		}
		mark_opening(2);
		p = q;
	}
	return (size_t)(p - start);
}

data_t string_value()
{
	return literal_value(simple_t::string, true);
}

data_t raw_value()
{
	return literal_value(simple_t::raw, false);
}

size_t read_input(char* buffer, size_t size)
{
	if (preprocessing())
		return read_preprocessed(buffer, size);
	size_t count = fread(buffer, 1, size, yyin);
	if (count == 0 && ferror(yyin))
		abort_compile(QUOR_COMPILE_ERR, "cannot read %s", lexfile);
	return count;
}

// A literal past 64 bits reads as the largest uint64.
static uint64_t too_large_literal()
{
	warn("integer literal does not fit in 64 bits");
	return UINT64_MAX;
}

uint64_t parse_integer(const char* digits, int base)
{
	// The rules hand over only digits of the base, so no sign, blank or
	// prefix needs skipping; like strtoull, it stops at the first other
	// character and saturates at the largest value on overflow. Up to
	// safe, one more digit of any base up to 36 cannot overflow.
	const uint64_t safe = UINT64_MAX / 36;
	uint64_t value = 0;
	for (const char* c = digits;; c++) {
		int digit = digit_value(*c);
		if (digit >= base)
			return value;
		if (value <= safe)
			value = value * (uint64_t)base + (uint64_t)digit;
		else if (__builtin_mul_overflow(value, (uint64_t)base, &value)
				|| __builtin_add_overflow(value, (uint64_t)digit, &value))
			return too_large_literal();
	}
}

uint64_t parse_decimal(const char* digits, size_t length)
{
	// Nineteen decimal digits never pass the largest uint64.
	uint64_t value = 0;
	size_t i = 0;
	for (; i < length && i < 19; i++)
		value = value * 10 + (uint64_t)(digits[i] - '0');
	for (; i < length; i++)
		if (__builtin_mul_overflow(value, (uint64_t)10, &value)
				|| __builtin_add_overflow(value, (uint64_t)(digits[i] - '0'), &value))
			return too_large_literal();
	return value;
}

uint32_t parse_decimal_code(const char* digits)
{
	uint64_t value = strtoull(digits, nullptr, 10);
	if (value <= UINT32_MAX)
		return (uint32_t)value;
	warn("type code does not fit in 32 bits");
	return UINT32_MAX;
}

double parse_float(const char* text)
{
	errno = 0;
	double value = strtod(text, nullptr);
	// Underflow is also reported for results that keep a few digits.
	if (errno == ERANGE && std::isinf(value))
		warn("real literal out of range, read as infinity");
	else if (errno == ERANGE && value == 0)
		warn("real literal too small, read as 0");
	return value;
}

uint32_t code_from_chars(const char* chars)
{
	const unsigned char* c = reinterpret_cast<const unsigned char*>(chars);
	return (uint32_t)c[0] << 24 | (uint32_t)c[1] << 16 | (uint32_t)c[2] << 8 | c[3];
}

uint64_t code_as_integer(const char* chars)
{
	return (uint64_t)(int64_t)(int32_t)code_from_chars(chars);
}

char* copy_ident(const char* text, size_t length)
{
	char* ident = static_cast<char*>(alloc_mem(length + 1));
	memcpy(ident, text, length + 1);
	return ident;
}

int character_token(char c)
{
	return c == '\0' ? (int)YYUNDEF : (int)(unsigned char)c;
}

}  // namespace quor
