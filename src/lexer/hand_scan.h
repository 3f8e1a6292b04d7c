// What the scanner takes by hand from its buffer where its rules would
// take it a match at a time: a string's plain bytes, raw data's digit
// pairs and joins, integer elements of an array and whole resource
// statements of the commonest shapes. Each is only a faster way to the
// tokens, values, positions and messages the rules and the grammar give,
// and stops before anything they would read otherwise; while
// quor::fast_paths is off, nothing is taken by hand. hand_scan.cpp heads
// each of its functions with the rule it must agree with.
#ifndef QUOR_LEXER_HAND_SCAN_H
#define QUOR_LEXER_HAND_SCAN_H

#include <cstddef>
#include <cstdint>

#include "base/position.h"

namespace quor {

// The actions of the rules whose matches a run continues: the match's
// bytes are collected, then the run that follows it in the buffer.
// For <STR>[^\\\n\"\0]{1,256}: the plain bytes of a string.
void take_string_bytes(const char* text, size_t length);
// For <RAWDATA>{HEX}{HEX}: the pair, then further pairs and the joins
// `"<blanks>$"` of adjacent raw literals.
void take_raw_bytes(const char* pair);

// Takes, straight from the buffer after the last token, integer elements
// such as "12, " and "7\n,\t": a decimal literal without a leading 0 whose
// value is below 2^32 (so no rule reads it otherwise and no message goes
// with it), blanks, a comma and blanks. Stops before anything else, and
// after max elements; their values go to values. Returns how many it took.
// The scanner goes on after them as if its rules had matched them.
int take_integer_elements(uint32_t* values, int max);

// A resource statement of the commonest shapes, `resource(ID) "VALUE";`
// and `resource(ID, "NAME") "VALUE";`: blanks may come before it and
// spaces between its tokens, but no newline, comment or anything else;
// the id is a decimal literal without a leading 0 whose value is below
// 2^32, and the strings hold plain bytes only, no escape and no join.
struct plain_statement_t {
	uint32_t id;
	int32_t column;  // of its keyword, on line
	const char* name;  // null when the statement gives none
	const char* value;
	size_t value_length;
	// Where the scanner stands after the statement's semicolon.
	int line;
	scan_position_t position;
};
// Takes up to max such statements in a row, straight from the buffer
// after the last token, and returns how many. Their texts stay in the
// buffer, each ended by a NUL in place of its closing quote, until the
// next token is read. The scanner goes on after them as if its rules had
// matched them, the last semicolon being the last token. A statement
// that the buffer does not hold whole is left to the rules.
int take_plain_statements(plain_statement_t* statements, int max);

// Puts the scanner's position back to where it was after the statement,
// for errors found while its resource is added.
inline void stand_after(const plain_statement_t& statement)
{
	yylineno = statement.line;
	scan_position = statement.position;
}

}  // namespace quor

#endif
