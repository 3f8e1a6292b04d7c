// Messages about a place in a script, in the form compilers use:
//   FILE:LINE:COLUMN: error: MESSAGE
// followed by the line itself and a caret under the column. Editors and
// build tools jump to the place; people see it.
#ifndef QUOR_HOST_DIAGNOSTIC_H
#define QUOR_HOST_DIAGNOSTIC_H

#include <cstdint>
#include <string>

namespace quor {

enum class diagnostic_kind { error, warning, note };

// When colour is used: always, never, or when standard error is a
// terminal and NO_COLOR is unset or empty.
enum class colour_choice { automatic, always, never };

// Sets, for every diagnostic after it, whether they are coloured.
void choose_colour(colour_choice choice);

// How diagnostics are written: as text, each when it comes, or, for
// editors and build tools, kept and written at the end as one JSON array
// of objects (file, line, column, severity, message, notes), each note
// an object of the same members after the diagnostic it belongs to.
enum class diagnostics_format { text, json };
void choose_diagnostics_format(diagnostics_format format);
bool diagnostics_in_json();
// Writes the JSON array ("[]" for none) on standard error; nothing for
// text, which is already written.
void finish_diagnostics();

// One diagnostic on standard error, coloured as chosen; quote false
// leaves out the line and caret (a note at the place just quoted).
void report_diagnostic(diagnostic_kind kind, const std::string& file, int32_t line,
	int32_t column, const std::string& message, bool quote = true);

// Its text: "FILE:LINE:COLUMN: kind: MESSAGE", the line quoted from the
// file when it can be read, and a caret under the column. Line 0 is no
// place ("FILE: kind: MESSAGE"); column 0 is a known line without a known
// column ("FILE:LINE: kind: MESSAGE" and the line, with no caret).
std::string format_diagnostic(diagnostic_kind kind, const std::string& file, int32_t line,
	int32_t column, const std::string& message, bool colour, bool quote = true);

// Lines of the file shown as shown are read from path instead: a script
// the user gave on standard input, kept in a private file.
void quote_source_from(const std::string& shown, const std::string& path);

// The text of line (1-based) of the file, without its line end; false
// when the file cannot be read or is shorter.
bool read_source_line(const std::string& file, int32_t line, std::string& text);

// The line as shown under the location, and the caret line under it: the
// caret below the column'th byte, tabs kept so that it lines up.
std::string shown_source(const std::string& text);
std::string caret_line(const std::string& text, int32_t column);

}  // namespace quor

#endif
