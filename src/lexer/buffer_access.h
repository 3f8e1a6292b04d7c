// The only way from outside the generated scanner into flex's own state,
// defined beside the rules (lexer.l), where that state is visible. The
// hand scanning (hand_scan.cpp) reads the text after a match straight
// from flex's buffer, and makes the scanner go on after what it took;
// the input code switches buffers and start conditions. flex offers no
// interface for the first two, so they are done here, in one place,
// with the buffer's own variables: should flex change them, this file and
// lexer.l are all that change.
#ifndef QUOR_LEXER_BUFFER_ACCESS_H
#define QUOR_LEXER_BUFFER_ACCESS_H

#include "lexer/lexer.h"

namespace quor {

// The text after the last match, as far as the buffer holds it: flex
// marks a match's end with a NUL in place of the character after it,
// which is put back, and the buffer's data end in two NULs (at end), so
// a scan that stops at a NUL never reads past them.
struct untaken_text_t {
	char* text;
	const char* end;
};
untaken_text_t untaken_text();

// The scanner's next match starts at p, in the text untaken_text gave:
// what lies before it was taken by hand, as the rules would have taken it.
void continue_at(char* p);

// The buffer being scanned, and the return to the start condition of
// normal text, for the input code's includes.
YY_BUFFER_STATE current_buffer();
void enter_normal_state();

}  // namespace quor

#endif
