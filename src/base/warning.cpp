// Warnings: the host's handler, and reporting to it.
#include "base/warning.h"

#include <cstdarg>
#include <cstdio>

#include "base/numbers_locale.h"
#include "base/position.h"

namespace quor {

namespace {

quor_warning_fn handler = nullptr;
void* handler_context = nullptr;

void report(const char* file, int32_t line, int32_t column, const char* format, va_list args)
{
	char message[1024];
	// Formatted before the switch to the host's locale, so numbers keep the "." decimal point when
	// the caller runs in a numbers_scope_t; a longer text is cut at 1,023 characters.
	vsnprintf(message, sizeof message, format, args);
	host_locale_scope_t host;
	// Called without a null check, so both callers test handler first; message lives only until
	// report returns.
	handler(handler_context, file, line, column, message);
}

}  // namespace

bool warnings_wanted()
{
	return handler != nullptr;
}

void warn_at(const char* file, int32_t line, int32_t column, const char* format, ...)
{
	if (handler == nullptr)
		return;
	va_list args;
	va_start(args, format);
	report(file, line, column, format, args);
	va_end(args);
}

void warn(const char* format, ...)
{
	if (handler == nullptr)
		return;
	va_list args;
	va_start(args, format);
	report(lexfile, yylineno, token_column(), format, args);
	va_end(args);
}

void set_warning_handler(quor_warning_fn fn, void* context)
{
	handler = fn;
	// Clearing the handler drops its context too.
	handler_context = fn != nullptr ? context : nullptr;
}

}  // namespace quor
