// Where the tokens the parser was handed stand in their file, so that an
// error found in a grammar action, after more tokens were read, still
// points at its own token: the unknown name, the statement, the value a
// missing ';' should follow.
#ifndef QUOR_PARSER_PLACES_H
#define QUOR_PARSER_PLACES_H

#include <cstdint>

#include "base/position.h"

namespace quor {

// Where a token stands, kept as the scanner's offsets (a copy of four
// words per token); its columns are worked out only when an error needs
// them.
struct token_place_t {
	size_t start = 0;       // where the token began
	size_t end = 0;         // just past it
	size_t line_start = 0;  // where the line it ends on begins
	int line = 0;           // the line it ends on
	unsigned file = 0;      // file_serial while it was read
};

// Where the last token the scanner read stands.
inline token_place_t scanner_place()
{
	const scan_position_t& at = scan_position;
	return token_place_t{at.token, at.next, at.line, yylineno, file_serial};
}

// 1-based columns on the place's line: where the token begins (1 when it
// began on an earlier line) and just past its end.
int32_t start_column(const token_place_t& place);
int32_t end_column(const token_place_t& place);

// True when the place lies in the file being read, the one an error names.
bool in_current_file(const token_place_t& place);

// Identifiers are kept by the address of their text, the last 64 of them:
// a lookup that fails has its name among the last few tokens read.
struct named_place_t {
	const char* name;
	token_place_t place;
};
namespace names_detail {
constexpr unsigned count = 64;
extern named_place_t names[count];
extern unsigned kept;  // every identifier so far; the last 64 are held
}  // namespace names_detail

inline void remember_name(const char* name, const token_place_t& place)
{
	using namespace names_detail;
	names[kept++ % count] = named_place_t{name, place};
}
// Where the identifier with this text block was read, the latest first.
bool find_name(const char* name, token_place_t* place);
void forget_names();

// The error just recorded points at the token itself (at_end: just past
// it), when the token lies in the file being read.
void point_at(const token_place_t& place, bool at_end = false);
// The same at the identifier's own place; nothing when it is not known.
void point_at_name(const char* name);

}  // namespace quor

#endif
