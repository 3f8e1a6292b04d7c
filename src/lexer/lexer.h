// The scanner's input: the file being read, its name and line for error
// reports, the include stack and the literal buffer; and the conversions
// of the scanner's literal texts.
#ifndef QUOR_LEXER_LEXER_H
#define QUOR_LEXER_LEXER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "base/position.h"
#include "base/values.h"

// The generated scanner's own names.
typedef struct yy_buffer_state* YY_BUFFER_STATE;
extern FILE* yyin;
int yylex();
YY_BUFFER_STATE yy_create_buffer(FILE* file, int size);
void yy_switch_to_buffer(YY_BUFFER_STATE buffer);
void yy_delete_buffer(YY_BUFFER_STATE buffer);
void yyrestart(FILE* file);

namespace quor {

// Where the string, raw literal or comment being scanned opened (its
// last piece, for adjacent literals): a literal's token begins there, and
// an error at its end points back at it.
struct opening_t {
	size_t offset = 0;
	int line = 0;
	int32_t column = 0;
};
extern opening_t opening;

// The opener is the last length bytes of the match.
void mark_opening(size_t length);
// The token that the match ends began at the opening.
void end_at_opening();
// Aborts with the message and a note at the opening.
[[noreturn]] void abort_unterminated(const char* message, const char* note);

// Set-up before each input file (yyin open) and clean-up after it,
// however the parse ended: every stream and buffer is closed.
void init_lexer();
void clean_up_lexer();

// Starts the count of include openings afresh, for a new compile.
void reset_include_openings();
// Carries out an include directive whose name and closing quote (or
// closing '>') have been matched; aborts with "cannot open include %s".
void open_include(const char* text, size_t length);
// Leaves the current included file and resumes the one that included it.
void close_include();
bool in_include();

// The literal buffer that collects a string or raw literal's bytes.
void resetbuf();
void addbuf(unsigned char byte);
void addbuf_text(const char* text, size_t length);
// Room for count more bytes at the end of the collected ones, which the
// caller fills and then ends at end (a pointer into that room).
unsigned char* reserve_literal(size_t count);
void literal_filled(const unsigned char* end);
// The collected bytes as a string value (a NUL added) or a raw value, in
// a tracked block of exactly their size.
data_t string_value();
data_t raw_value();

// Reads scanner input; aborts with "cannot read %s" on a read error.
size_t read_input(char* buffer, size_t size);

// Literal texts: digits in a base, saturating at the largest uint64;
// a decimal type code saturating at the largest uint32; a real number.
uint64_t parse_integer(const char* digits, int base);
// The same for the decimal digits of a token, the most common literal.
uint64_t parse_decimal(const char* digits, size_t length);
uint32_t parse_decimal_code(const char* digits);
double parse_float(const char* text);
// Four characters as a code, the first in the most significant byte.
uint32_t code_from_chars(const char* chars);
// The same code as an integer literal: widened as a signed 32-bit number.
uint64_t code_as_integer(const char* chars);
// The identifier's text in a tracked block.
char* copy_ident(const char* text, size_t length);
// The token for a character the rules do not name: its code, or the
// undefined token for a NUL byte, which must not read as the end.
int character_token(char c);

}  // namespace quor

#endif
