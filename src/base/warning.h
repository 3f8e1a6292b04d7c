// Warnings: the host's handler, and reporting to it, either at a given
// place or at the token the scanner is on. Nothing is formatted when no
// handler is set.
#ifndef QUOR_BASE_WARNING_H
#define QUOR_BASE_WARNING_H

#include <cstdint>

#include "quor.h"

namespace quor {

// Held under the library lock by the exported call that sets it.
void set_warning_handler(quor_warning_fn fn, void* context);

bool warnings_wanted();

void warn_at(const char* file, int32_t line, int32_t column, const char* format, ...)
	__attribute__((format(printf, 4, 5)));

// At the scanner's file, line and column.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quor

#endif
