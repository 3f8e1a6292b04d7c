// The parser's tokens: the scanner's, except that integer elements of an
// array that are each followed by a comma come as one token holding their
// bytes, so that a long array of numbers costs one reduction per run, not
// four per element.
#ifndef QUOR_PARSER_TOKENS_H
#define QUOR_PARSER_TOKENS_H

#include "parser/places.h"

namespace quor {

// The next token for the parser, its value in yylval.
int next_token();

// Forgets runs, nesting and places, before each parse.
void reset_tokens();

// The places of the last token handed out (the parser's lookahead when a
// syntax error is found) and of the token before it.
const token_place_t& last_token_place();
const token_place_t& previous_token_place();

// The keyword of the last statement begun (RESOURCE, TYPE, ENUM; 0
// before any), and its place. Statements taken whole have their own.
int statement_start(token_place_t* place);

// The keyword of the statement a syntax error is in: the last token
// handed out is the parser's lookahead, which may begin the next one.
int statement_before_lookahead();

// The brace or parenthesis left open last, and its place; false when
// none is open.
bool innermost_open_bracket(char* bracket, token_place_t* place);

}  // namespace quor

#endif
