// A file given as a script that is no text: an executable, a picture,
// binary data. Asked only once its compile has failed, so that a script
// is never refused for its bytes.
#ifndef QUOR_HOST_BINARY_INPUT_H
#define QUOR_HOST_BINARY_INPUT_H

#include <string>

namespace quor {

// What the file is when it is no script: "an ELF file without
// resources", "a PNG image", or "binary data" when its first 4 KiB hold
// a NUL or more bytes that are no text than bytes that are; "" for a
// file that reads as text, or cannot be read.
std::string binary_kind(const std::string& path);

}  // namespace quor

#endif
