// Error and progress messages on standard error. Messages with a line
// take the compiler form FILE:LINE:COLUMN: error: so that editors can
// jump to them; the others name the file as "quor: FILE: message".
#include "report.h"

#include <cstdio>

#include "binary_input.h"
#include "diagnostic.h"
#include "open_failure.h"
#include "terminal_text.h"

namespace quor {

namespace {

std::vector<std::string> include_dirs;

}  // namespace

void configure_reports(const options_t& options)
{
	choose_colour(options.colour);
	choose_diagnostics_format(options.diagnostics);
	include_dirs = options.include_dirs;
}

namespace {

// A script error in a file that is no script at all says so, alone: its
// "line" would be bytes that mean nothing.
bool report_binary_input(const std::string& file)
{
	if (quor_err != QUOR_COMPILE_ERR || file.empty())
		return false;
	std::string kind = binary_kind(file);
	if (kind.empty())
		return false;
	report_diagnostic(diagnostic_kind::error, file, 0, 0, "not a script: " + kind);
	return true;
}

}  // namespace

void report_library_error(const std::string& output, const std::string& hidden_name,
	const std::string& shown_as)
{
	std::string file = quor_err_file;
	if (!hidden_name.empty() && file == hidden_name)
		file = shown_as;
	if (report_binary_input(file))
		return;
	std::string message = quor_err_msg;
	if (message.empty() && quor_err == QUOR_FILE_NOT_FOUND && !file.empty())
		message = unreadable_reason(file);
	if (message.empty())
		message = quor_status_text(quor_err);
	else if (quor_err_explanation[0] != '\0')
		message = quor_err_explanation;
	else
		message += open_failure_detail(message, file, include_dirs);
	// The offending token's own place, where the library knows it apart.
	int32_t line = quor_err_token_line > 0 ? quor_err_token_line : quor_err_line;
	int32_t column = quor_err_token_line > 0 ? quor_err_token_column : quor_err_column;
	if (line != 0)
		report_diagnostic(diagnostic_kind::error, file, line, column, message);
	else
		report_file_error(file.empty() ? output : file, message);
	if (quor_err_note_msg[0] == '\0')
		return;
	bool same_place = file == quor_err_note_file && line == quor_err_note_line
		&& column == quor_err_note_column;
	report_diagnostic(diagnostic_kind::note, quor_err_note_file, quor_err_note_line,
		quor_err_note_column, quor_err_note_msg, !same_place);
}

void report_file_error(const std::string& file, const std::string& message)
{
	if (diagnostics_in_json()) {
		report_diagnostic(diagnostic_kind::error, file, 0, 0, message);
		return;
	}
	fprintf(stderr, "quor: %s: %s\n", escape_controls(file).c_str(), escape_controls(message).c_str());
}

void report_usage_error(const std::string& message)
{
	fprintf(stderr, "quor: %s\nTry 'quor --help' for more information.\n",
		escape_controls(message).c_str());
}

void report_warning(const std::string& message)
{
	if (diagnostics_in_json()) {
		report_diagnostic(diagnostic_kind::warning, "", 0, 0, message);
		return;
	}
	fprintf(stderr, "quor: warning: %s\n", escape_controls(message).c_str());
}

void report_failure(const std::string& message)
{
	if (diagnostics_in_json()) {
		report_diagnostic(diagnostic_kind::error, "", 0, 0, message);
		return;
	}
	fprintf(stderr, "quor: %s\n", escape_controls(message).c_str());
}

void report_note(const std::string& message)
{
	if (diagnostics_in_json()) {
		report_diagnostic(diagnostic_kind::note, "", 0, 0, message);
		return;
	}
	fprintf(stderr, "quor: %s\n", escape_controls(message).c_str());
}

}  // namespace quor
