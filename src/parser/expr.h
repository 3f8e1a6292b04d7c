// Conversions between the built-in types and the integer operators.
#ifndef QUOR_PARSER_EXPR_H
#define QUOR_PARSER_EXPR_H

#include <cstdint>
#include <string>

#include "base/values.h"

namespace quor {

// Converts d to type to, consuming d; aborts with "cannot cast to this
// type" where no conversion exists.
data_t cast(type_t to, data_t d);
// The same into a field's type; a refusal explains itself in the field's
// terms ("short_info is a string; 5 is an integer") and points at
// named_by, the identifier that named the field, when not null.
data_t cast_to_field(const field_t& f, data_t d, const char* named_by);

// Warns when an integer of from bytes, read unsigned, changes on being
// cut to the to bytes of the named type: when it fits there neither as
// an unsigned nor as a signed number.
void check_cut(uint64_t v, uint32_t from, uint32_t to, const char* type_name, bool is_signed);
// Whether it fits so; and the warning's words, "V does not fit in TARGET
// and becomes R".
bool fits_in(uint64_t v, uint32_t from, uint32_t to);
std::string cut_words(uint64_t v, uint32_t from, uint32_t to, const std::string& target, bool is_signed);

// Both give an int32 value, computed in 32-bit wrapping arithmetic.
data_t unary_expr(data_t d, char op);
data_t binary_expr(data_t a, data_t b, char op);

}  // namespace quor

#endif
