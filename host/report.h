// How quor tells the user what went wrong: the library's error state in
// the FILE:LINE:COLUMN: and "quor: FILE:" forms that editors and build tools
// read, and the command's own messages in the same forms.
#ifndef QUOR_HOST_REPORT_H
#define QUOR_HOST_REPORT_H

#include <string>

#include "options.h"
#include "quor.h"

namespace quor {

// Settles, from the options, how every later report is written: in
// colour or not, and the include folders searched for a reason.
void configure_reports(const options_t& options);

// Writes the error state the last library call left. output is the file
// the run was writing, named when the library names no file; shown_as
// replaces a file name the user never saw (a temporary file) by what the
// user asked for.
void report_library_error(const std::string& output,
	const std::string& hidden_name = "", const std::string& shown_as = "");

// "quor: FILE: message"
void report_file_error(const std::string& file, const std::string& message);

// "quor: message" and a pointer to --help.
void report_usage_error(const std::string& message);

// "quor: message", for -v.
void report_note(const std::string& message);

// "quor: warning: message", for the command's own warnings, and
// "quor: message" for a failure of the run that is about no one place:
// with --diagnostics-format=json, a warning and an error of the array.
void report_warning(const std::string& message);
void report_failure(const std::string& message);

}  // namespace quor

#endif
