// The decompiler's internals: the output streams and the routines that
// write resource statements, values, messages and archives back as script
// text that compiles into the same bytes.
#ifndef QUOR_DECOMPILE_H
#define QUOR_DECOMPILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/message.h"
#include "platform/status.h"
#include "types/builtin_types.h"

namespace quor {

// The run's state, valid during one quor_decompile call.
extern const char* quor_name;
extern char header_name[1025];
extern FILE* quor_file;
extern FILE* header_file;
extern int tabs;

// Writing. Every write goes through these; the first failure is kept
// (errno and the stream's file name) and later writes are dropped, so a
// full disk costs no more than a working one.
// Text collects in a buffer of output_capacity bytes per stream, written
// out when full and by flush_output, which close_output_files calls.
void emit(FILE* stream, const char* text, size_t length);
inline void emit(FILE* stream, const char* text) { emit(stream, text, strlen(text)); }
void emitf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
bool write_failed();
int write_error();
const char* write_error_file();
void reset_write_failure();
// Records a failure found outside emit (a failed fclose).
void note_write_failure(FILE* stream, int error);
void flush_output(FILE* stream);
// Room for count (at most output_capacity) bytes of script text, written
// in place; output_advance takes the text up to end.
constexpr size_t output_capacity = 1 << 18;
struct text_buffer_t {
	char data[output_capacity];
	size_t used;
};
extern text_buffer_t script_text;
// Writes out the script text collected so far.
void write_script_text();
inline char* output_space(size_t count)
{
	if (script_text.used + count > output_capacity)
		write_script_text();
	return script_text.data + script_text.used;
}
inline void output_advance(char* end) { script_text.used = (size_t)(end - script_text.data); }
// A literal text for the script, straight into its buffer.
template <size_t size>
inline void put_script(const char (&text)[size])
{
	char* out = output_space(size - 1);
	memcpy(out, text, size - 1);
	output_advance(out + size - 1);
}

void indent();
void open_brace();
void close_brace();
// The code's four bytes, most significant first, into text (five bytes);
// true only when all four are printable.
bool make_code(type_code code, char* text);
void write_code(type_code code);
void write_field_name(const char* name);
bool is_ident(const char* text);
bool is_keyword(const char* text);
bool has_prefix(const char* text);

// Formatting into output_space: bytes as pairs of hexadecimal digits, a
// number in decimal, one byte in string-literal notation (at most
// max_string_byte characters); each returns the end of what it wrote.
char* put_hex(char* out, const uint8_t* bytes, size_t count);
// The line's indentation; tabs stays small (messages nest at most 64 deep).
char* put_indent(char* out);
char* put_decimal(char* out, int64_t value);
constexpr size_t max_string_byte = 5;
char* put_string_byte(char* out, unsigned char byte);
// escape.h has the runs of plain bytes and put_string_bytes.
// Writes a NUL-terminated text as it must stand between double quotes to
// read back as the same bytes.
void write_escaped(const char* text);

void examine_data(const char* name, type_code type, const void* bytes, size_t size);

// A value of a simple type that the table writes as a number, a truth
// value or a real; raw data when its size or bytes do not allow.
void write_simple(const char* name, const type_facts_t& type, const void* bytes, size_t size);
void write_point(const char* name, const void* bytes, size_t size);
void write_rect(const char* name, const void* bytes, size_t size);
void write_rgb(const char* name, const void* bytes, size_t size);
void write_string(const char* name, type_code type, const void* bytes, size_t size);
void write_other(const char* name, type_code type, const void* bytes, size_t size);
void write_raw(const char* name, type_code type, const void* bytes, size_t size, size_t width);
// Bytes as an array of raw lines of width bytes, whatever their size.
void write_raw_array(const void* bytes, size_t size, size_t width);
// Writes a whole resource statement but its ";" when the resource is an
// application record whose bytes a built-in type compiles to exactly
// (signature, flags, version, file types, icons); false when nothing was
// written.
bool write_app_record(type_code type, int32_t id, const char* name, const void* bytes,
	size_t size);
// The built-in record type write_app_record writes the resource as
// ("app_signature", ..., "vector_icon"), by the same tests; null for none,
// and for the file types, which it writes as a message.
const char* app_record_name(type_code type, const char* name, const void* data, size_t size);

// A string value of at most string_line_limit bytes that ends in its only
// NUL is one string literal; put_one_string_line writes it into out,
// which has room for one_string_line_space bytes, and returns null when
// the value is not one (out then holds nothing that counts).
constexpr size_t string_line_limit = 64;
constexpr size_t one_string_line_space = max_string_byte * string_line_limit + 2;
bool fits_one_string_line(const uint8_t* bytes, size_t size);
char* put_one_string_line(char* out, const uint8_t* bytes, size_t size);

const uint8_t* write_raw_line(const uint8_t* bytes, const uint8_t* end, size_t width);
const uint8_t* write_string_line(const uint8_t* bytes, const uint8_t* end, size_t limit);
bool is_string(const void* bytes, size_t size);

// Text for a real that reads back as the same float (or double): "%#g"
// when that is exact, else the fewest further digits that are.
std::string real_text(double value, bool single);

// Message values. read_as_message unflattens the bytes into message and
// tells whether they are to be written as one; write_message removes the
// fields "class" and "add_on" from message when it writes an archive.
bool read_as_message(type_code type, const void* bytes, size_t size, BMessage* message);
void write_message(const char* name, BMessage& message, type_code type);
void write_fields(BMessage& message);

// The budget for writing nested messages as messages: beyond it a nested
// value is written as raw data, which still reads back as the same bytes.
void reset_message_budget(size_t resource_size);
bool enter_message(size_t size);
void leave_message(size_t size);

// "resource", the id and name where they are not the defaults of the
// built-in type of that name, and the type's name, when the type has
// this code and the resource a name; false when nothing was written.
bool write_builtin_start(const char* type_name, type_code type, int32_t id, const char* name);

// Files beside the script (QUOR_FILES_BESIDE). start_files finds the
// folder and the import paths before anything is written;
// write_file_resource writes a resource kept as a file as an import
// statement but its ";" (false when the resource is not one);
// commit_files writes the files once the run has succeeded.
status_t start_files(const char* script, const char* header);
bool write_file_resource(type_code type, int32_t id, const char* name, const void* bytes,
	size_t size);
void commit_files();
void end_files();

void write_rsrc(type_code type, int32_t id, const char* name);
void examine_file(const char* path);
status_t open_output_files();
void close_output_files();

}  // namespace quor

#endif
