// Files the command writes itself (the dependency file) are put in place
// whole by the library, and checked first like the output, so that a slip
// cannot overwrite an input, the output or a device.
#ifndef QUOR_HOST_OUTPUT_FILE_H
#define QUOR_HOST_OUTPUT_FILE_H

#include <string>

namespace quor {

// Writes text as the whole of path (see quor_write_file); false with the
// reason in error.
bool write_whole_file(const std::string& path, const std::string& text, std::string& error);

// True when path and other name one file, existing or to be made: the same
// file, or the same name in the same folder.
bool same_file(const std::string& path, const std::string& other);

// True when path names (through links) a file that starts as an ELF file.
bool is_elf_file(const std::string& path);

// True when a file can be made at path: its folder exists and may be
// written; otherwise false with the system's reason in error.
bool folder_takes_file(const std::string& path, std::string& error);

}  // namespace quor

#endif
