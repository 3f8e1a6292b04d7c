// The scanner's position: kept per match, so that an error's column is
// known without any per-character work.
#include "base/position.h"

#include <cstring>

namespace quor {

char lexfile[1024];
scan_position_t scan_position;
unsigned file_serial = 0;

const char* last_newline(const char* text, size_t length)
{
	return static_cast<const char*>(memrchr(text, '\n', length));
}

void track_end_of_file()
{
	scan_position.token = scan_position.next;
}

int32_t token_column()
{
	size_t start = scan_position.token > scan_position.line ? scan_position.token : scan_position.line;
	size_t column = start - scan_position.line + 1;
	return column > INT32_MAX ? INT32_MAX : (int32_t)column;
}

}  // namespace quor
