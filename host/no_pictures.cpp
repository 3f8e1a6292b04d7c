// The command built without the picture library: -l names no pictures,
// and -x says it cannot be done.
#include "commands.h"
#include "picture_text.h"
#include "report.h"

namespace quor {

std::string describe_picture(uint32_t, const void*, size_t)
{
	return "";
}

bool identify_picture(uint32_t, const void*, size_t, quor_picture_info*)
{
	return false;
}

int run_extract(const options_t&, char**)
{
	report_note("-x needs the picture library, which this quor was built without");
	return EXIT_FAILED;
}

}  // namespace quor
