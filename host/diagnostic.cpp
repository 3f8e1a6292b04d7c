// The compiler form of a diagnostic, the quoted source line and its caret,
// and colour when a person reads them on a terminal.
#include "diagnostic.h"

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "json.h"
#include "terminal_text.h"

namespace quor {

namespace {

colour_choice colour_chosen = colour_choice::never;
bool colour_decided = false;
bool coloured = false;

struct kept_diagnostic_t {
	diagnostic_kind kind;
	std::string file;
	int32_t line;
	int32_t column;
	std::string message;
	std::vector<kept_diagnostic_t> notes;
};

bool in_json = false;
std::vector<kept_diagnostic_t> kept;

const std::string BOLD = "\033[1m";
const std::string RESET = "\033[0m";
const std::string CARET_COLOUR = "\033[1;32m";

const char* kind_name(diagnostic_kind kind)
{
	switch (kind) {
		case diagnostic_kind::error: return "error";
		case diagnostic_kind::warning: return "warning";
		case diagnostic_kind::note: return "note";
	}
	return "error";
}

const char* kind_colour(diagnostic_kind kind)
{
	switch (kind) {
		case diagnostic_kind::error: return "\033[1;31m";
		case diagnostic_kind::warning: return "\033[1;35m";
		case diagnostic_kind::note: return "\033[1;36m";
	}
	return "";
}

void keep(diagnostic_kind kind, const std::string& file, int32_t line, int32_t column,
	const std::string& message)
{
	kept_diagnostic_t d{kind, file, line, column, message, {}};
	// A note without a file is the command's own (-Werror's), about the
	// whole run rather than the diagnostic before it.
	if (kind == diagnostic_kind::note && !file.empty() && !kept.empty())
		kept.back().notes.push_back(d);
	else
		kept.push_back(d);
}

// Every element of the array has its notes, the command's own note too;
// a note inside them has none.
void write_json(json_writer& out, const kept_diagnostic_t& d, bool nested)
{
	out.begin_object();
	out.member("file", d.file);
	out.member("line", d.line);
	out.member("column", d.column);
	out.member("severity", kind_name(d.kind));
	out.member("message", d.message);
	if (!nested) {
		out.key("notes");
		out.begin_array();
		for (const kept_diagnostic_t& note : d.notes)
			write_json(out, note, true);
		out.end_array();
	}
	out.end_object();
}

std::string location(const std::string& file, int32_t line, int32_t column)
{
	std::string text = file + ":";
	if (line > 0)
		text += std::to_string(line) + ":";
	if (line > 0 && column > 0)
		text += std::to_string(column) + ":";
	return text;
}

// A byte that starts a character on screen: not a UTF-8 continuation.
bool starts_character(unsigned char c)
{
	return (c & 0xC0) != 0x80;
}

}  // namespace

void choose_colour(colour_choice choice)
{
	colour_chosen = choice;
	colour_decided = false;
}

// Standard error is looked at when the first diagnostic is shown, not
// before: most runs show none.
static bool use_colour()
{
	if (colour_decided)
		return coloured;
	const char* no_colour = getenv("NO_COLOR");
	switch (colour_chosen) {
		case colour_choice::always: coloured = true; break;
		case colour_choice::never: coloured = false; break;
		case colour_choice::automatic:
			coloured = isatty(STDERR_FILENO) && (no_colour == nullptr || *no_colour == '\0');
			break;
	}
	colour_decided = true;
	return coloured;
}

namespace {

std::string alias_shown, alias_path;

}  // namespace

void quote_source_from(const std::string& shown, const std::string& path)
{
	alias_shown = shown;
	alias_path = path;
}

bool read_source_line(const std::string& shown, int32_t line, std::string& text)
{
	const std::string& file = !alias_shown.empty() && shown == alias_shown ? alias_path : shown;
	// Only a regular file is read again: a fifo would wait for a writer.
	struct stat info;
	if (line <= 0 || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
		return false;
	FILE* stream = fopen(file.c_str(), "rb");
	if (stream == nullptr)
		return false;
	int32_t current = 1;
	bool reached = false;  // a byte of the line, or its line end, was read
	int c;
	text.clear();
	while ((c = getc(stream)) != EOF) {
		if (current == line) {
			reached = true;
			if (c == '\n')
				break;
			text += (char)c;
		} else if (c == '\n') {
			current++;
		}
	}
	bool found = reached && !ferror(stream);
	fclose(stream);
	if (!text.empty() && text.back() == '\r')
		text.pop_back();
	return found;
}

// Control characters would act on the terminal instead of showing; each
// shows as one '?', so the caret still lines up. A C1 control (U+0080 to
// U+009F) is two bytes in UTF-8, and one character on screen.
std::string shown_source(const std::string& text)
{
	std::string shown;
	for (size_t i = 0; i < text.size(); i++) {
		unsigned char byte = (unsigned char)text[i];
		if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
			shown += '?';
		else if (byte == 0xC2 && i + 1 < text.size() && (unsigned char)text[i + 1] >= 0x80
				&& (unsigned char)text[i + 1] <= 0x9F) {
			shown += '?';
			i++;
		} else
			shown += text[i];
	}
	return shown;
}

std::string caret_line(const std::string& text, int32_t column)
{
	std::string caret;
	size_t before = (size_t)column - 1;
	for (size_t i = 0; i < before && i < text.size(); i++) {
		if (text[i] == '\t')
			caret += '\t';
		else if (starts_character((unsigned char)text[i]))
			caret += ' ';
	}
	return caret + "^";
}

std::string format_diagnostic(diagnostic_kind kind, const std::string& file, int32_t line,
	int32_t column, const std::string& message, bool colour, bool quote)
{
	std::string where = location(escape_controls(file), line, column);
	std::string text = colour
		? BOLD + where + RESET + " " + kind_colour(kind) + kind_name(kind) + ":" + RESET
		: where + " " + kind_name(kind) + ":";
	text += " " + escape_controls(message) + "\n";
	std::string source;
	if (!quote || !read_source_line(file, line, source))
		return text;
	text += shown_source(source) + "\n";
	if (column <= 0)
		return text;
	std::string caret = caret_line(source, column);
	return text + (colour ? CARET_COLOUR + caret + RESET : caret) + "\n";
}

void choose_diagnostics_format(diagnostics_format format)
{
	in_json = format == diagnostics_format::json;
	kept.clear();
}

bool diagnostics_in_json()
{
	return in_json;
}

void finish_diagnostics()
{
	if (!in_json)
		return;
	std::string text;
	json_writer out(&text);
	out.begin_array();
	for (const kept_diagnostic_t& d : kept)
		write_json(out, d, false);
	out.end_array();
	fputs(text.c_str(), stderr);
	kept.clear();
}

void report_diagnostic(diagnostic_kind kind, const std::string& file, int32_t line,
	int32_t column, const std::string& message, bool quote)
{
	if (in_json) {
		keep(kind, file, line, column, message);
		return;
	}
	fputs(format_diagnostic(kind, file, line, column, message, use_colour(), quote).c_str(), stderr);
}

}  // namespace quor
