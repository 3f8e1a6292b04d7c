// The decompiler's output primitives: checked writes to the script and
// header streams, indentation and braces, type-code text, field names and
// the escaping that lets names and texts read back as the same bytes.
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>

#include "decompile/decompile.h"
#include "decompile/escape.h"

namespace quor {

const char* quor_name = nullptr;
char header_name[1025];
FILE* quor_file = nullptr;
FILE* header_file = nullptr;
int tabs = 0;

static int failed_errno = 0;
static const char* failed_file = nullptr;

// Each output collects its text in a large buffer of its own, which goes
// out in one write when it is full: the text comes a few bytes at a time,
// and a call into the stream for each piece cost more than formatting it.
text_buffer_t script_text;
static text_buffer_t header_text;

namespace {

text_buffer_t& buffer_of(FILE* stream)
{
	return stream == header_file ? header_text : script_text;
}

void write_buffer(FILE* stream, text_buffer_t& buffer)
{
	size_t used = buffer.used;
	buffer.used = 0;
	if (failed_file != nullptr || used == 0)
		return;
	if (fwrite(buffer.data, 1, used, stream) != used)
		note_write_failure(stream, errno);
}

}  // namespace

void note_write_failure(FILE* stream, int error)
{
	if (failed_file != nullptr)
		return;
	failed_errno = error != 0 ? error : EIO;
	failed_file = stream == header_file ? header_name : quor_name;
}

bool write_failed() { return failed_file != nullptr; }
int write_error() { return failed_errno; }
const char* write_error_file() { return failed_file; }

void reset_write_failure()
{
	failed_errno = 0;
	failed_file = nullptr;
	script_text.used = 0;
	header_text.used = 0;
}

void flush_output(FILE* stream)
{
	write_buffer(stream, buffer_of(stream));
}

void write_script_text()
{
	write_buffer(quor_file, script_text);
}

void emit(FILE* stream, const char* text, size_t length)
{
	if (failed_file != nullptr || length == 0)
		return;
	text_buffer_t& buffer = buffer_of(stream);
	if (buffer.used + length > output_capacity) {
		write_buffer(stream, buffer);
		if (length > output_capacity) {
			if (failed_file == nullptr && fwrite(text, 1, length, stream) != length)
				note_write_failure(stream, errno);
			return;
		}
	}
	memcpy(buffer.data + buffer.used, text, length);
	buffer.used += length;
}

void emitf(FILE* stream, const char* format, ...)
{
	if (failed_file != nullptr)
		return;
	char text[256];
	va_list args;
	va_start(args, format);
	int length = vsnprintf(text, sizeof text, format, args);
	va_end(args);
	if (length < 0) {
		note_write_failure(stream, errno);
		return;
	}
	if ((size_t)length < sizeof text) {
		emit(stream, text, (size_t)length);
		return;
	}
	std::string long_text((size_t)length, '\0');
	va_start(args, format);
	vsnprintf(&long_text[0], long_text.size() + 1, format, args);
	va_end(args);
	emit(stream, long_text.data(), long_text.size());
}

char* put_indent(char* out)
{
	memset(out, '\t', (size_t)tabs);
	return out + tabs;
}

void indent()
{
	static const char tab_run[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
	for (int left = tabs; left > 0; left -= 16)
		emit(quor_file, tab_run, left < 16 ? left : 16);
}

void open_brace()
{
	emit(quor_file, "\n");
	indent();
	emit(quor_file, "{\n");
	tabs++;
}

void close_brace()
{
	tabs--;
	emit(quor_file, "\n");
	indent();
	emit(quor_file, "}");
}

bool make_code(type_code code, char* text)
{
	for (int i = 0; i < 4; i++) {
		unsigned char byte = (unsigned char)(code >> (24 - 8 * i));
		if (byte < 0x20 || byte > 0x7E)
			return false;
		text[i] = (char)byte;
	}
	text[4] = '\0';
	return true;
}

void write_code(type_code code)
{
	char text[5];
	if (make_code(code, text))
		emitf(quor_file, "'%s'", text);
	else
		emitf(quor_file, "%lu", (unsigned long)code);
}

void write_field_name(const char* name)
{
	if (name == nullptr)
		return;
	emit(quor_file, "\"");
	write_escaped(name);
	emit(quor_file, "\" = ");
}

static bool is_ident_start(char c)
{
	return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_ident(const char* text)
{
	if (!is_ident_start(text[0]))
		return false;
	for (const char* p = text + 1; *p != '\0'; p++)
		if (!is_ident_start(*p) && !(*p >= '0' && *p <= '9'))
			return false;
	return true;
}

// Words the scanner takes as keywords, which cannot stand as identifiers.
bool is_keyword(const char* text)
{
	static const char* const keywords[] = {
		"enum", "resource", "array", "message", "archive", "type", "import", "false", "true",
	};
	for (const char* keyword : keywords)
		if (strcmp(text, keyword) == 0)
			return true;
	return false;
}

bool has_prefix(const char* text)
{
	return strlen(text) > 2 && text[0] == 'R' && text[1] == '_';
}

namespace {

// Two hexadecimal digits for every byte value, and two decimal digits for
// every number below 100: large outputs are made of little else.
struct digit_tables_t {
	char hex[512] = {};
	char decimal[200] = {};
	constexpr digit_tables_t()
	{
		const char digits[] = "0123456789ABCDEF";
		for (int b = 0; b < 256; b++) {
			hex[2 * b] = digits[b >> 4];
			hex[2 * b + 1] = digits[b & 0x0F];
		}
		for (int n = 0; n < 100; n++) {
			decimal[2 * n] = (char)('0' + n / 10);
			decimal[2 * n + 1] = (char)('0' + n % 10);
		}
	}
};
constexpr digit_tables_t digit_tables;

}  // namespace

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// Eight digits for four bytes at once: the nibbles are spread one a byte,
// high before low, and each becomes '0'-'9' or 'A'-'F' without a branch.
static uint64_t spread(uint64_t x)
{
	x = (x | x << 16) & 0x0000FFFF0000FFFFull;
	return (x | x << 8) & 0x00FF00FF00FF00FFull;
}

static void put_hex4(char* out, const uint8_t* bytes)
{
	uint32_t word;
	memcpy(&word, bytes, 4);
	uint64_t nibbles = spread(word >> 4 & 0x0F0F0F0Fu) | spread(word & 0x0F0F0F0Fu) << 8;
	uint64_t letters = (nibbles + 0x0606060606060606ull) >> 4 & 0x0101010101010101ull;
	uint64_t text = nibbles + 0x3030303030303030ull + letters * 7;
	memcpy(out, &text, 8);
}
#else
static void put_hex4(char* out, const uint8_t* bytes)
{
	for (int i = 0; i < 4; i++)
		memcpy(out + 2 * i, digit_tables.hex + 2 * bytes[i], 2);
}
#endif

char* put_hex(char* out, const uint8_t* bytes, size_t count)
{
	size_t i = 0;
	for (; i + 4 <= count; i += 4, out += 8)
		put_hex4(out, bytes + i);
	for (; i < count; i++, out += 2)
		memcpy(out, digit_tables.hex + 2 * bytes[i], 2);
	return out;
}

char* put_decimal(char* out, int64_t value)
{
	uint64_t left = value < 0 ? 0 - (uint64_t)value : (uint64_t)value;
	if (value < 0)
		*out++ = '-';
	// The digits from the bits: floor(bits * log10(2)), one more when the
	// number reaches the next power of ten (0 counts as 1).
	static const uint64_t powers[20] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
		100000000, 1000000000, 10000000000, 100000000000, 1000000000000, 10000000000000,
		100000000000000, 1000000000000000, 10000000000000000, 100000000000000000,
		1000000000000000000, 10000000000000000000u};
	size_t guess = (size_t)(64 - __builtin_clzll(left | 1)) * 1233 >> 12;
	size_t digits = guess + ((left | 1) >= powers[guess]);
	char* end = out + digits;
	char* first = end;
	for (; left >= 100; left /= 100) {
		first -= 2;
		memcpy(first, digit_tables.decimal + 2 * (left % 100), 2);
	}
	if (left >= 10)
		memcpy(first - 2, digit_tables.decimal + 2 * left, 2);
	else
		first[-1] = (char)('0' + left);
	return end;
}

char* put_string_byte(char* out, unsigned char byte)
{
	static const char control_letters[] = "btnvfr";  // 0x08 to 0x0D
	if (byte >= 0x08 && byte <= 0x0D) {
		out[0] = '\\';
		out[1] = control_letters[byte - 0x08];
		return out + 2;
	}
	if (byte == '"' || byte == '\\') {
		out[0] = '\\';
		out[1] = (char)byte;
		return out + 2;
	}
	if ((byte >= 0x20 && byte < 0x7F) || byte >= 0x80) {
		*out = (char)byte;
		return out + 1;
	}
	memcpy(out, "\\0x", 3);
	memcpy(out + 3, digit_tables.hex + 2 * byte, 2);
	return out + 5;
}

void write_escaped(const char* text)
{
	// In pieces that fit the output whatever their escapes take.
	const size_t piece = 4096;
	const uint8_t* bytes = (const uint8_t*)text;
	for (size_t left = strlen(text); left > 0;) {
		size_t count = left < piece ? left : piece;
		output_advance(put_string_bytes(output_space(max_string_byte * count), bytes, count));
		bytes += count;
		left -= count;
	}
}

}  // namespace quor
