// Integer literals cut to the 32 bits of an int32. The warning waits
// until the literal's use is known: written as the value of a field, it
// is about that field and its own type ("5000000000 does not fit in field
// major (uint32) ..."); anywhere else it is about int32, once the token
// after the next is read, or another warning comes: the parser reads one
// token past the literal before it knows where the value goes.
#ifndef QUOR_PARSER_LITERAL_CUTS_H
#define QUOR_PARSER_LITERAL_CUTS_H

#include <cstdint>
#include <string>

#include "base/values.h"

namespace quor {

struct literal_cut_t {
	const void* value;  // the literal's int32 bytes, which name it
	uint64_t literal;
	std::string file;
	int32_t line;
	int32_t column;
	bool in_field;      // the value of a field, its warning left to the field
};

namespace literal_cuts_detail {
extern bool waiting;     // the last cut's use is not known yet
extern int tokens_read;  // since it was cut
void warn_waiting();
}  // namespace literal_cuts_detail

// The literal that d holds was cut, at the scanner's place.
void defer_literal_cut(const data_t& d, uint64_t literal);

// A waiting cut is warned about as an int32's, before any other warning.
inline void warn_literal_cut()
{
	if (literal_cuts_detail::waiting)
		literal_cuts_detail::warn_waiting();
}

// A token is read: the second one since a waiting cut ends the wait.
inline void count_token_for_literal_cut()
{
	if (literal_cuts_detail::waiting && ++literal_cuts_detail::tokens_read == 2)
		literal_cuts_detail::warn_waiting();
}

// The warning of a cut as an int32's: "V does not fit in int32 and
// becomes R", at the literal.
void warn_literal_as_int32(const literal_cut_t& cut);

// d is the value of a field: when it is the waiting literal, its warning
// waits for the field's cast.
void mark_field_value(const data_t& d);

// The cut literal that d holds, taken out of the waiting ones; false
// when d holds none.
bool take_literal_cut(const data_t& d, literal_cut_t* cut);

// After each parse: every cut still waiting, also one left to a field
// that was never cast, is warned about as an int32's.
void warn_remaining_literal_cuts();
// Before each parse: none is waiting.
void forget_literal_cuts();

}  // namespace quor

#endif
