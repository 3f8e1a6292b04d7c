// Compound types: default values, and values built from positional and
// named field values laid end to end in field order.
#ifndef QUOR_PARSER_COMPOUND_H
#define QUOR_PARSER_COMPOUND_H

#include "base/values.h"

namespace quor {

data_t make_default(type_t t);

// Consumes name (a tracked string), the values and the list's array.
data_t make_type(char* name, list_t values);

}  // namespace quor

#endif
