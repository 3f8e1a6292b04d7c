// The runs and statements taken by hand from the scanner's buffer are
// only a faster way to the tokens that the scanner's rules and the
// grammar give. With them switched off, only the rules and the grammar
// scan: the both-ways test and the compile fuzz target compile each
// script both ways and require the same result. Not part of the exported
// interface.
#ifndef QUOR_LEXER_FAST_PATHS_H
#define QUOR_LEXER_FAST_PATHS_H

namespace quor {

// True unless a test switched them off; read at each place a fast path
// may start, so a change takes effect at the next token.
extern bool fast_paths;

}  // namespace quor

#endif
