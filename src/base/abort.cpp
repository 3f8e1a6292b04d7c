// The abort path: records a compile error with the scanner's position and
// unwinds to compile_file.
#include "base/abort.h"

#include <cstdarg>
#include <cstdio>

#include "base/position.h"
#include "base/state.h"

namespace quor {

namespace {

void record_formatted(status_t code, const char* format, va_list args)
{
	char message[QUOR_PATH_MAX];
	vsnprintf(message, sizeof message, format, args);
	record_error(code, lexfile, yylineno, token_column(), message);
}

}  // namespace

void abort_compile(status_t code, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	record_formatted(code, format, args);
	va_end(args);
	throw compile_abort{};
}

void record_compile_error(status_t code, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	record_formatted(code, format, args);
	va_end(args);
}

void abort_compile()
{
	throw compile_abort{};
}

}  // namespace quor
