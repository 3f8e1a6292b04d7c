// The scanner's position: kept per match, so that an error's column is
// known without any per-character work.
#include "base/position.h"

#include <cstring>

namespace quor {

char lexfile[1024];
scan_position_t scan_position;

void find_line_start(const char* text, size_t length)
{
	const void* newline = memrchr(text, '\n', length);
	if (newline != nullptr)
		scan_position.line = scan_position.token + (size_t)(static_cast<const char*>(newline) - text) + 1;
	scan_position.line_number = yylineno;
}

void track_end_of_file()
{
	scan_position.token = scan_position.next;
}

void track_taken(const char* text, size_t length, int lines)
{
	yylineno += lines;
	track_match(text, length);
}

int32_t token_column()
{
	size_t start = scan_position.token > scan_position.line ? scan_position.token : scan_position.line;
	size_t column = start - scan_position.line + 1;
	return column > INT32_MAX ? INT32_MAX : (int32_t)column;
}

}  // namespace quor
