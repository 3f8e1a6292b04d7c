// Syntax errors: the message built from the tokens the parser expected,
// recorded in the error state with the scanner's file and line.
#ifndef QUOR_PARSER_SYNTAX_ERROR_H
#define QUOR_PARSER_SYNTAX_ERROR_H

namespace quor {

// "parse error", with ", expecting `A' or `B'" when the count of names
// (every token expected, as the grammar spells them, "$" for the end) is
// one to four; and its explanation, its place and any note. at_end: the
// token met is the end of the file.
void report_syntax_error(const char* const* names, int count, bool at_end);

// Sets the error state to QUOR_COMPILE_ERR with the message.
void record_syntax_error(const char* message);

// The generated parser's own texts: its full stack is
// "parser stack overflow".
const char* parser_message(const char* message);

}  // namespace quor

#endif
