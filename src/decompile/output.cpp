// The decompiler's output primitives: checked writes to the script and
// header streams, indentation and braces, type-code text, field names and
// the escaping that lets names and texts read back as the same bytes.
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "decompile/decompile.h"

namespace quor {

const char* quor_name = nullptr;
char header_name[1025];
FILE* quor_file = nullptr;
FILE* header_file = nullptr;
int tabs = 0;

static int failed_errno = 0;
static const char* failed_file = nullptr;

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
}

void emit(FILE* stream, const char* text, size_t length)
{
	if (failed_file != nullptr || length == 0)
		return;
	if (fwrite(text, 1, length, stream) != length)
		note_write_failure(stream, errno);
}

void emit(FILE* stream, const char* text)
{
	emit(stream, text, strlen(text));
}

void emitf(FILE* stream, const char* format, ...)
{
	if (failed_file != nullptr)
		return;
	va_list args;
	va_start(args, format);
	int written = vfprintf(stream, format, args);
	va_end(args);
	if (written < 0)
		note_write_failure(stream, errno);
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

size_t append_string_byte(std::string& line, unsigned char byte)
{
	static const char control_letters[] = "btnvfr";  // 0x08 to 0x0D
	static const char hex[] = "0123456789ABCDEF";
	if (byte >= 0x08 && byte <= 0x0D) {
		line += '\\';
		line += control_letters[byte - 0x08];
		return 2;
	}
	if (byte == '"' || byte == '\\') {
		line += '\\';
		line += (char)byte;
		return 2;
	}
	if ((byte >= 0x20 && byte < 0x7F) || byte >= 0x80) {
		line += (char)byte;
		return 1;
	}
	line += "\\0x";
	line += hex[byte >> 4];
	line += hex[byte & 0x0F];
	return 5;
}

void write_escaped(const char* text)
{
	std::string line;
	for (const char* p = text; *p != '\0'; p++)
		append_string_byte(line, (unsigned char)*p);
	emit(quor_file, line.data(), line.size());
}

}  // namespace quor
