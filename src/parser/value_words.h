// Types and values in the words of an explanation: "a string", "an
// int32", "5", "\"1\"", "an integer".
#ifndef QUOR_PARSER_VALUE_WORDS_H
#define QUOR_PARSER_VALUE_WORDS_H

#include <string>

#include "base/values.h"

namespace quor {

// What a field of the type takes: "a string", "a uint32", "raw data".
std::string type_words(type_t t);

// "NAME is TYPE; VALUE is KIND": why the value cannot go into the field.
std::string wrong_kind_words(const char* field, type_t field_type, const data_t& value);

}  // namespace quor

#endif
