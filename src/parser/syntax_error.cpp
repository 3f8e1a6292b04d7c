// Syntax errors: "parse error", with the list of expected tokens when
// the parser had one to four of them; and beside it, what a C programmer
// reads: the tokens in words, the ';' missing after a statement, the
// bracket the end of the file left open.
#include "parser/syntax_error.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/position.h"
#include "base/state.h"
#include "parser.h"
#include "parser/tokens.h"

namespace quor {

namespace {

struct token_words_t {
	const char* name;   // as the grammar spells the token
	const char* words;  // as the explanation writes it
};

// The tokens that carry a value are named for what they are; keywords
// and characters are quoted as written.
const token_words_t token_words[] = {
	{"$", "the end of the file"},
	{"ENUM", "'enum'"},
	{"RESOURCE", "'resource'"},
	{"ARCHIVE", "'archive'"},
	{"ARRAY", "'array'"},
	{"MESSAGE", "'message'"},
	{"TYPE", "'type'"},
	{"IMPORT", "'import'"},
	{"BOOL", "true or false"},
	{"INTEGER", "an integer"},
	{"FLOAT", "a real number"},
	{"STRING", "a string"},
	{"RAW", "raw data"},
	{"IDENT", "a name"},
	{"TYPECODE", "a type code"},
};

std::string words_of(const char* name)
{
	for (const token_words_t& t : token_words)
		if (strcmp(t.name, name) == 0)
			return t.words;
	return name;  // a character, already quoted: '}'
}

bool lists(const char* const* names, int count, const char* name)
{
	for (int i = 0; i < count; i++)
		if (strcmp(names[i], name) == 0)
			return true;
	return false;
}

// "a statement" for the tokens that start one; else "A", "A or B",
// "A, B or C".
std::string expected_words(const char* const* names, int count)
{
	bool statements = lists(names, count, "ENUM") && lists(names, count, "RESOURCE")
		&& lists(names, count, "TYPE") && count <= 4;
	if (statements)
		return "a statement";
	std::string text;
	for (int i = 0; i < count; i++) {
		if (i > 0)
			text += i == count - 1 ? " or " : ", ";
		text += words_of(names[i]);
	}
	return text;
}

const char* statement_words(int kind)
{
	switch (kind) {
	case RESOURCE: return "the resource";
	case TYPE: return "the type definition";
	case ENUM: return "the enum";
	default: return nullptr;
	}
}

void explain(const std::string& text)
{
	record_explanation(text.c_str());
}

// At the end of the file inside braces or parentheses: the closing one
// is missing, and the opening one is noted.
bool explain_open_bracket()
{
	char bracket;
	token_place_t opened;
	if (!innermost_open_bracket(&bracket, &opened))
		return false;
	explain(std::string("expected '") + (bracket == '{' ? '}' : ')') + "' before the end of the file");
	point_at(previous_token_place());
	if (in_current_file(opened))
		record_note(lexfile, opened.line, start_column(opened),
			(std::string("to match this '") + bracket + "'").c_str());
	return true;
}

bool explain_missing_semicolon(const char* const* names, int count)
{
	const char* statement = statement_words(statement_before_lookahead());
	if (statement == nullptr || !lists(names, count, "';'"))
		return false;
	explain(std::string("expected ';' after ") + statement);
	point_at(previous_token_place(), true);
	return true;
}

void explain_syntax_error(const char* const* names, int count, bool at_end)
{
	if (at_end && explain_open_bracket())
		return;
	if (explain_missing_semicolon(names, count))
		return;
	std::string expected;
	if (count >= 1 && count <= 4)
		expected = expected_words(names, count);
	else if (lists(names, count, "INTEGER") && lists(names, count, "STRING"))
		expected = "a value";
	else
		return;
	if (at_end) {
		explain("expected " + expected + " before the end of the file");
		point_at(previous_token_place(), true);
	} else {
		explain("expected " + expected);
	}
}

}  // namespace

void record_syntax_error(const char* message)
{
	record_error(QUOR_COMPILE_ERR, lexfile, yylineno, token_column(), message);
}

void report_syntax_error(const char* const* names, int count, bool at_end)
{
	static const char head[] = "parse error";
	int listed = count <= 4 ? count : 0;
	size_t size = sizeof head;
	for (int i = 0; i < listed; i++)
		size += strlen(", expecting `") + strlen(names[i]) + 1;
	char* message = static_cast<char*>(malloc(size));
	if (message == nullptr) {
		record_syntax_error("parse error; also virtual memory exceeded");
		return;
	}
	char* end = stpcpy(message, head);
	for (int i = 0; i < listed; i++) {
		end = stpcpy(end, i == 0 ? ", expecting `" : " or `");
		end = stpcpy(end, names[i]);
		end = stpcpy(end, "'");
	}
	record_syntax_error(message);
	free(message);
	explain_syntax_error(names, count, at_end);
}

const char* parser_message(const char* message)
{
	return strcmp(message, "memory exhausted") == 0 ? "parser stack overflow" : message;
}

}  // namespace quor
