// The macros of the file being compiled, their definitions and their
// expansion with the C rules: rescanning, hide sets, #, ## and
// __VA_ARGS__.
#ifndef QUOR_PREPROCESSOR_MACROS_H
#define QUOR_PREPROCESSOR_MACROS_H

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "preprocessor/tokens.h"

namespace quor {

// Defines the macro that tokens[first...] describe, as after "#define";
// "" on success, else the error's message.
std::string define_macro(const std::vector<token_t>& tokens, size_t first);
void undefine_macro(const std::string& name);
bool is_defined(const std::string& name);
void clear_macros();

// Whether an identifier of the text may name a macro: a cheap test that
// lets through every macro name and few others.
bool may_be_macro(const char* name, size_t length);
// For each character, whether a macro name may start with it.
const bool* macro_first_chars();

// Appends more tokens to the input from the lines that follow; false
// when none can come.
typedef std::function<bool(std::deque<token_t>&)> token_source_t;

// Expands every macro of input into out. more, when not null, supplies
// the tokens after input for an invocation that reaches past its end.
void expand_macros(std::deque<token_t> input, const token_source_t* more, std::vector<token_t>& out);

// A definition in the command's -D forms, NAME, NAME=VALUE or
// NAME(PARAMS)=VALUE, as the text of a #define line ("NAME 1" for
// NAME); false when it is malformed.
bool definition_text(const char* definition, std::string& text);

}  // namespace quor

#endif
