// The compile run: each input file compiled in turn into the output.
#ifndef QUOR_COMPILE_DRIVER_H
#define QUOR_COMPILE_DRIVER_H

#include "platform/status.h"
#include "platform/storage.h"

namespace quor {

void compile_file(const char* name);

// An executable that cannot be written (a PEF file, an ELF file whose
// headers point outside it) is refused before it is changed: status, the
// outcome of taking path's resources for writing, becomes a write error
// that says why. Any other status comes back as it is.
status_t refuse_executable(status_t status, const char* path);

// True when the file opened is still the one at path: a run that waited
// for another's lock on it finds out whether that one replaced it.
bool still_named(const BFile& opened, const char* path);

}  // namespace quor

#endif
