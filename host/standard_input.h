// A script read from standard input ("-"): copied whole into a private
// file first, so that the library reads it as any script and an error's
// line can be quoted from it, and known to the user as "<stdin>".
#ifndef QUOR_HOST_STANDARD_INPUT_H
#define QUOR_HOST_STANDARD_INPUT_H

#include <string>
#include <vector>

#include "private_folder.h"

namespace quor {

// The name errors and warnings give the script.
extern const char STANDARD_INPUT_NAME[];

bool names_standard_input(const std::vector<std::string>& inputs);

// Reads standard input to its end into a file of folder, set in *path;
// false, reported, when it cannot be read or written.
bool copy_standard_input(private_folder_t& folder, std::string* path);

}  // namespace quor

#endif
