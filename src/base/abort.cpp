// The abort path: records a compile error with the scanner's position and
// unwinds to compile_file.
#include "base/abort.h"

#include <cstdarg>
#include <cstdio>

#include "base/position.h"
#include "base/state.h"

namespace quor {

void abort_compile(status_t code, const char* format, ...)
{
	char message[QUOR_PATH_MAX];
	va_list args;
	va_start(args, format);
	vsnprintf(message, sizeof message, format, args);
	va_end(args);
	record_error(code, lexfile, yylineno, token_column(), message);
	throw compile_abort{};
}

void abort_compile()
{
	throw compile_abort{};
}

}  // namespace quor
