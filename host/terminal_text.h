// Names and texts that come from input (file names, script text in a
// message) are printed with their control characters escaped, so that a
// script cannot send escape sequences to the user's terminal.
#ifndef QUOR_HOST_TERMINAL_TEXT_H
#define QUOR_HOST_TERMINAL_TEXT_H

#include <string>

namespace quor {

// text with each control character (below 0x20 but the tab, and 0x7F) as
// \xHH, and each UTF-8 encoded C1 control (U+0080 to U+009F) as \uHHHH.
std::string escape_controls(const std::string& text);

}  // namespace quor

#endif
