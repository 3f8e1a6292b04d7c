// Error and progress messages on standard error. Messages with a line
// take the compiler form FILE:LINE: so that editors can jump to them.
#include "report.h"

#include <cstdio>
#include <cstring>

#include "platform/status.h"

namespace quor {

namespace {

struct status_text_t {
	status_t status;
	const char* text;
};

const status_text_t library_texts[] = {
	{QUOR_COMPILE_ERR, "compile error"},
	{QUOR_FILE_NOT_FOUND, "file not found"},
	{QUOR_NO_RESOURCES, "not a resource file"},
	{QUOR_WRITE_ERR, "cannot write"},
	{B_NO_MEMORY, "out of memory"},
	{B_BAD_VALUE, "invalid output name"},
};

}  // namespace

std::string status_message(status_t status)
{
	for (const status_text_t& entry : library_texts) {
		if (entry.status == status)
			return entry.text;
	}
	if (status >= -4095 && status <= -1)
		return strerror(-status);
	const char* text = status_text(status);
	if (text != nullptr && *text != '\0')
		return text;
	char number[32];
	snprintf(number, sizeof number, "error 0x%08x", (unsigned)status);
	return number;
}

void report_library_error(const std::string& output, const std::string& hidden_name,
	const std::string& shown_as)
{
	std::string file = quor_err_file;
	if (!hidden_name.empty() && file == hidden_name)
		file = shown_as;
	std::string message = quor_err_msg[0] != '\0' ? quor_err_msg : status_message(quor_err);
	if (quor_err_line != 0)
		fprintf(stderr, "%s:%d: %s\n", file.c_str(), (int)quor_err_line, message.c_str());
	else
		report_file_error(file.empty() ? output : file, message);
}

void report_file_error(const std::string& file, const std::string& message)
{
	fprintf(stderr, "quor: %s: %s\n", file.c_str(), message.c_str());
}

void report_usage_error(const std::string& message)
{
	fprintf(stderr, "quor: %s\nTry 'quor --help' for more information.\n", message.c_str());
}

void report_note(const std::string& message)
{
	fprintf(stderr, "quor: %s\n", message.c_str());
}

}  // namespace quor
