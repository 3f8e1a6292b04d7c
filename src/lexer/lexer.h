// The scanner's input: the file being read, its name and line for error
// reports, the include stack and the literal buffer.
#ifndef QUOR_LEXER_LEXER_H
#define QUOR_LEXER_LEXER_H

#include <cstddef>
#include <cstdio>

#include "parser/values.h"

// The generated scanner's own names.
extern FILE* yyin;
extern int yylineno;
int yylex();

namespace quor {

extern char lexfile[1024];

// Set-up before each input file (yyin open) and clean-up after it,
// however the parse ended.
void init_lexer();
void clean_up_lexer();

// Carries out an include directive whose name has been matched (text is
// the name and its closing quote); aborts with "cannot open include %s".
void open_include(const char* text, size_t length);
// Leaves the current included file and resumes the one that included it.
void close_include();
bool in_include();

// The literal buffer that collects a string or raw literal's bytes.
void resetbuf();
void addbuf(unsigned char byte);
// The collected bytes as a string value (a NUL added) or a raw value, in
// a tracked block of exactly their size.
data_t string_value();
data_t raw_value();

// Reads scanner input; aborts with "cannot read %s" on a read error.
size_t read_input(char* buffer, size_t size);

}  // namespace quor

#endif
