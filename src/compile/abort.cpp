// The abort path: records a compile error with the scanner's position and
// unwinds to compile_file.
#include "compile/abort.h"

#include <cstdarg>

#include "lexer/lexer.h"
#include "quor/interface.h"

namespace quor {

void abort_compile(status_t code, const char* format, ...)
{
	quor_err = code;
	quor_err_line = yylineno;
	copy_bounded(quor_err_file, lexfile);
	va_list args;
	va_start(args, format);
	set_error_msgv(format, args);
	va_end(args);
	throw compile_abort{};
}

void abort_compile()
{
	throw compile_abort{};
}

}  // namespace quor
