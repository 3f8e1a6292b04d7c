// The compile run: each input file compiled in turn into the output.
#ifndef QUOR_COMPILE_DRIVER_H
#define QUOR_COMPILE_DRIVER_H

namespace quor {

void compile_file(const char* name);

}  // namespace quor

#endif
