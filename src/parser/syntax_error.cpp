// Syntax errors: "parse error", with the list of expected tokens when
// the parser had one to four of them.
#include "parser/syntax_error.h"

#include <cstdlib>
#include <cstring>

#include "base/position.h"
#include "base/state.h"

namespace quor {

void record_syntax_error(const char* message)
{
	record_error(QUOR_COMPILE_ERR, lexfile, yylineno, token_column(), message);
}

void report_syntax_error(const char* const* names, int count)
{
	static const char head[] = "parse error";
	size_t size = sizeof head;
	for (int i = 0; i < count; i++)
		size += strlen(", expecting `") + strlen(names[i]) + 1;
	char* message = static_cast<char*>(malloc(size));
	if (message == nullptr) {
		record_syntax_error("parse error; also virtual memory exceeded");
		return;
	}
	char* end = stpcpy(message, head);
	for (int i = 0; i < count; i++) {
		end = stpcpy(end, i == 0 ? ", expecting `" : " or `");
		end = stpcpy(end, names[i]);
		end = stpcpy(end, "'");
	}
	record_syntax_error(message);
	free(message);
}

const char* parser_message(const char* message)
{
	return strcmp(message, "memory exhausted") == 0 ? "parser stack overflow" : message;
}

}  // namespace quor
