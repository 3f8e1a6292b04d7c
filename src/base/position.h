// Where the scanner is: the file, line and column that every error and
// warning is reported at.
#ifndef QUOR_BASE_POSITION_H
#define QUOR_BASE_POSITION_H

#include <cstddef>
#include <cstdint>

// The line being scanned, counted by the generated scanner.
extern int yylineno;

namespace quor {

// The file being scanned, as reported with every error.
extern char lexfile[1024];

// Where the scanner is in the file being scanned, in bytes from its
// start: kept per match at the cost of an addition, so that the column of
// an error is known without any per-character work.
struct scan_position_t {
	size_t next = 0;      // just past the last match
	size_t token = 0;     // where the last match, or the token it ends, began
	size_t line = 0;      // where line yylineno begins
	int line_number = 1;  // the line that line is the start of
};
extern scan_position_t scan_position;

// Changes whenever the scanner starts reading another file (an input, an
// include, the includer again), so that a place kept from a token tells
// whether it lies in the file being read.
extern unsigned file_serial;

// The one rule for moving the position, for every match, whether a rule
// of the scanner's or the hand scanning took it: the length bytes at
// text begin where the last match ended, and when they hold a newline
// (the last at last_newline; null for none) a line begins after it.
// yylineno already counts their newlines.
inline void advance_position(const char* text, size_t length, const char* last_newline)
{
	scan_position.token = scan_position.next;
	scan_position.next += length;
	if (last_newline != nullptr)
		scan_position.line = scan_position.token + (size_t)(last_newline - text) + 1;
	scan_position.line_number = yylineno;
}

// The last newline of the length bytes at text, or null.
const char* last_newline(const char* text, size_t length);

// Run before every rule's action, flex having counted the match's
// newlines: only a match that moved yylineno is searched for one.
inline void track_match(const char* text, size_t length)
{
	advance_position(text, length,
		yylineno != scan_position.line_number ? last_newline(text, length) : nullptr);
}

// The end of the file has been reached: errors there are reported at it.
void track_end_of_file();

// The 1-based column on line yylineno at which the last token begins; 1
// when it began on an earlier line.
int32_t token_column();

}  // namespace quor

#endif
