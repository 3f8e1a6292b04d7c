// The scanner's input: per-file set-up and clean-up, the include stack,
// the literal buffer and the conversions of literal texts.
#include <sys/mman.h>
#include <unistd.h>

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
#include "lexer/buffer_access.h"
#include "lexer/lexer.h"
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

data_t literal_value(uint32_t code, bool add_nul)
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
		d.type = builtin_type(code);
		d.name = nullptr;
		d.size = (uint32_t)size;
		d.ptr = resize_mem(lexbuf, size);
		lexbuf = nullptr;
		lexsize = 0;
		return d;
	}
	data_t d = make_data((uint32_t)size, builtin_type(code));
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
	file_serial++;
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
	std::string note = too_deep
		? "includes nested more than " + std::to_string(include_depth_limit) + " deep"
		: searched_folders_note(angled ? nullptr : lexfile);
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
	file_serial++;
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
	file_serial++;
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

unsigned char* reserve_literal(size_t count)
{
	reserve_lexbuf(count);
	return lexbuf + lexcnt;
}

void literal_filled(const unsigned char* end)
{
	lexcnt = (size_t)(end - lexbuf);
}

data_t string_value()
{
	return literal_value(B_STRING_TYPE, true);
}

data_t raw_value()
{
	return literal_value(B_RAW_TYPE, false);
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
