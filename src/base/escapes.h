// The character escapes of string literals, which the character constants
// of #if read too: one rule for both,
//   <STR>\\([0-7]{3}|0[xX]{HEX}{2}|[xX]{HEX}{2}|[^\n])
// An octal escape takes exactly three digits (its value cut to 8 bits), a
// hexadecimal one exactly two, \b \f \n \r \t \v and \0 give 8, 12, 10,
// 13, 9, 11 and 0, and a backslash before any other character but a
// newline gives that character: there is no bell escape, \a is the letter
// a, and \\ \' \" are the backslash and the quotes.
#ifndef QUOR_BASE_ESCAPES_H
#define QUOR_BASE_ESCAPES_H

#include <cstddef>

namespace quor {

// How many of the available characters after a backslash its escape
// takes, as the rule above matches them, the longest first: 3, 4 or 1;
// 0 before a newline or when none is available.
size_t escape_length(const char* text, size_t available);

// The byte that the escape of length characters after the backslash gives.
unsigned char escape_value(const char* text, size_t length);

}  // namespace quor

#endif
