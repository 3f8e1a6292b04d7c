// The abort path: a compile error found at any depth below compile_file
// records the error state and abandons the current file at once.
#ifndef QUOR_BASE_ABORT_H
#define QUOR_BASE_ABORT_H

#include "platform/status.h"

namespace quor {

// What abort_compile throws; only compile_file catches it.
struct compile_abort {};

// Records code, the scanner's file, line and column and the formatted
// message,
// then throws compile_abort.
[[noreturn]] void abort_compile(status_t code, const char* format, ...)
	__attribute__((format(printf, 2, 3)));

// Records the error as abort_compile does, and returns: the caller adds
// what it knows (a token's place, a note) and then abandons the file.
void record_compile_error(status_t code, const char* format, ...)
	__attribute__((format(printf, 2, 3)));

// Abandons the file without touching the error state, for a caller that
// has filled it itself.
[[noreturn]] void abort_compile();

}  // namespace quor

#endif
