// The compile run: each input file compiled in turn into the output.
#ifndef QUOR_COMPILE_DRIVER_H
#define QUOR_COMPILE_DRIVER_H

#include "platform/status.h"

namespace quor {

void compile_file(const char* name);

// An executable that cannot be written (a PEF file, an ELF file whose
// headers point outside it) is refused before it is changed: status, the
// outcome of taking path's resources for writing, becomes a write error
// that says why. Any other status comes back as it is.
status_t refuse_executable(status_t status, const char* path);

}  // namespace quor

#endif
