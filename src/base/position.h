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

// Moves the line start past the last newline of a match that ended a line.
void find_line_start(const char* text, size_t length);

// Run before every rule's action.
inline void track_match(const char* text, size_t length)
{
	scan_position.token = scan_position.next;
	scan_position.next += length;
	if (yylineno != scan_position.line_number)
		find_line_start(text, length);
}

// The same for text, holding lines newlines, that a rule's action took
// from the buffer itself, as the rules would have matched it.
void track_taken(const char* text, size_t length, int lines);

// The end of the file has been reached: errors there are reported at it.
void track_end_of_file();

// The 1-based column on line yylineno at which the last token begins; 1
// when it began on an earlier line.
int32_t token_column();

}  // namespace quor

#endif
