// quor -l FILE...: the resources of each file, one line each, read
// through the library's public walk; a header line per file when several
// are listed. With --json, one JSON array of them all for programs.
// --only and --skip choose the resources shown.
#include "commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "json.h"
#include "picture_text.h"
#include "quor.h"
#include "report.h"
#include "resource_json.h"
#include "resource_listing.h"
#include "selection.h"
#include "terminal_text.h"

namespace quor {

namespace {

// What the walk over one file writes to.
struct listing_t {
	selection_t* selection;
	std::string text;             // the lines, without --json
	json_writer* json = nullptr;  // with it, writing into json_text
	std::string* json_text = nullptr;
	const std::string* file = nullptr;
};

// The JSON written so far goes out in pieces, so that a large listing is
// never held whole; the writer keeps its place in the document apart
// from the text.
void flush_json(std::string& text, size_t above)
{
	if (text.size() <= above)
		return;
	fwrite(text.data(), 1, text.size(), stdout);
	text.clear();
}

int add_resource(void* context, uint32_t type, int32_t id, const char* name, const void* data,
	size_t size)
{
	listing_t& listing = *static_cast<listing_t*>(context);
	if (!listing.selection->keeps(type, id, name))
		return 0;
	if (listing.json != nullptr) {
		write_resource_json(*listing.json, *listing.file, type, id, name, data, size);
		flush_json(*listing.json_text, 1 << 16);
	} else
		append_resource_line(&listing.text, type, id, name, data, size, false,
			quor_message_layout(data, size), describe_picture(type, data, size));
	return 0;
}

bool list_one_file(const std::string& path, listing_t& listing)
{
	listing.file = &path;
	return read_file_resources(path, add_resource, &listing);
}

bool write_stdout(const std::string& text)
{
	fwrite(text.data(), 1, text.size(), stdout);
	if (fflush(stdout) == 0)
		return true;
	report_file_error("standard output", strerror(errno));
	return false;
}

int list_as_json(const options_t& options, selection_t& selection)
{
	std::string text;
	json_writer json(&text);
	listing_t listing{&selection};
	listing.json = &json;
	listing.json_text = &text;
	int status = EXIT_OK;
	json.begin_array();
	for (const std::string& path : options.inputs) {
		if (!list_one_file(path, listing))
			status = EXIT_FAILED;
		flush_json(text, 0);
	}
	json.end_array();
	return write_stdout(text) ? status : EXIT_FAILED;
}

int list_as_lines(const options_t& options, selection_t& selection)
{
	bool with_headers = options.inputs.size() > 1;
	int status = EXIT_OK;
	bool first = true;
	for (const std::string& path : options.inputs) {
		listing_t listing{&selection};
		if (!list_one_file(path, listing)) {
			status = EXIT_FAILED;
			continue;
		}
		if (with_headers)
			printf("%s## %s\n", first ? "" : "\n", escape_controls(path).c_str());
		first = false;
		fwrite(listing.text.data(), 1, listing.text.size(), stdout);
	}
	return write_stdout("") ? status : EXIT_FAILED;
}

}  // namespace

// Only regular files are opened: a FIFO or a device could block or
// never end.
bool read_file_resources(const std::string& path, quor_resource_fn fn, void* context)
{
	struct stat info;
	if (stat(path.c_str(), &info) != 0) {
		report_file_error(path, strerror(errno));
		return false;
	}
	if (!S_ISREG(info.st_mode)) {
		report_file_error(path, "not a regular file");
		return false;
	}
	if (quor_read_resources(path.c_str(), fn, context) != 0) {
		report_library_error(path);
		return false;
	}
	return true;
}

void warn_unmatched(const options_t& options, const selection_t& selection)
{
	if (options.no_warnings)
		return;
	for (const std::string& selector : selection.unmatched())
		report_warning(selector + " matches no resource");
}

int run_list(const options_t& options)
{
	selection_t selection = options.selection;
	int status = options.json ? list_as_json(options, selection) : list_as_lines(options, selection);
	warn_unmatched(options, selection);
	return status;
}

}  // namespace quor
