// Texts for every status the library reports: its own codes, the
// platform's, and the system's own text for a failed system call (a
// negated errno).
#include "platform/status.h"

#include <cstring>

#include "quor.h"

namespace {

struct status_name_t {
	status_t status;
	const char* text;
};

const status_name_t status_names[] = {
	{QUOR_COMPILE_ERR, "compile error"},
	{QUOR_FILE_NOT_FOUND, "file not found"},
	{QUOR_NO_RESOURCES, "not a resource file"},
	{QUOR_WRITE_ERR, "cannot write"},
	{B_OK, "No error"},
	{B_NO_MEMORY, "No memory"},
	{B_BAD_VALUE, "Bad value"},
	{B_BAD_TYPE, "Bad type"},
	{B_NAME_NOT_FOUND, "Name not found"},
	{B_BAD_INDEX, "Bad index"},
	{B_NO_INIT, "Not initialized"},
	{B_NOT_A_RESOURCE_FILE, "Not a resource file"},
	{B_FOREIGN_DATA, "Data that are no resources follow the executable's own"},
};

}  // namespace

const char* status_text(status_t status)
{
	for (const status_name_t& entry : status_names) {
		if (entry.status == status)
			return entry.text;
	}
	// System errors are small negated errno values.
	if (status < 0 && status > -4096)
		return strerror(-status);
	return "Unknown error";
}
