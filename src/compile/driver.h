// The compile run's output: the resource file every input adds to.
#ifndef QUOR_COMPILE_DRIVER_H
#define QUOR_COMPILE_DRIVER_H

#include "platform/resources.h"

namespace quor {

extern BResources rsrc;
extern const char* rsrc_file;

void compile_file(const char* name);

}  // namespace quor

#endif
