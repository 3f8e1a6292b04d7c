// The parser's tokens: the scanner's, except that integer elements of an
// array that are each followed by a comma come as one token holding their
// bytes, so that a long array of numbers costs one reduction per run, not
// four per element.
#ifndef QUOR_PARSER_TOKENS_H
#define QUOR_PARSER_TOKENS_H

namespace quor {

// The next token for the parser, its value in yylval.
int next_token();

// Forgets runs and nesting, before each parse.
void reset_tokens();

}  // namespace quor

#endif
