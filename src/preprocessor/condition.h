// The integer expressions of #if and #elif.
#ifndef QUOR_PREPROCESSOR_CONDITION_H
#define QUOR_PREPROCESSOR_CONDITION_H

#include <vector>

#include "preprocessor/tokens.h"

namespace quor {

// Whether the expression of tokens[first...] (the rest of a directive
// on line) is not zero: defined is applied, macros expanded, other names
// read as 0, and the value computed in 64 bits. Aborts on a malformed
// expression or a division by zero that is evaluated.
bool evaluate_condition(const std::vector<token_t>& tokens, size_t first, int32_t line);

}  // namespace quor

#endif
