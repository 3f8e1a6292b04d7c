// What the library says beside an error, for hosts to show: the
// explanation in words, the offending token's own place and the note,
// while quor_err_msg and quor_err_line keep their words and line.
#include <gtest/gtest.h>

#include "parser/suggestions.h"
#include "support/support.h"

using namespace quor_test;

namespace {

// One script that must fail to compile, with all the error state it must leave behind. The line
// and the token's place are kept apart because they can differ: a missing semicolon is only
// noticed when the next statement is read, so in the first row line is 3 while the token's place
// is 1:16, just after the value that lacks it.
struct explained_row {
	const char* what;
	std::string script;
	const char* message;      // quor_err_msg, as it always was
	int32_t line;             // quor_err_line, as it always was
	const char* explanation;  // "" for none
	// Lines and columns count from 1, so the ';' in "resource(1) ;" is at column 13.
	int32_t token_line;
	int32_t token_column;
	const char* note;         // "LINE:COLUMN: text", "" for none
};

// A bracket left open is placed at the last token before the end of the file, and the note points
// at the bracket itself: in the row of the innermost bracket, 1:40 is the number 1 and 1:39 the
// '(' before it. Rows whose message already names the culprit, such as an unknown type or symbol,
// have an empty explanation and at most a note.
const explained_row explained_rows[] = {
	{"a missing semicolon, at the end of the value", "resource(1) \"a\"\n\nresource(2) 2;\n", "parse error", 3,
		"expected ';' after the resource", 1, 16, ""},
	{"after a type definition", "type #'PAIR' pair { int32 a }\nresource(1) 1;\n", "parse error, expecting `';''", 2,
		"expected ';' after the type definition", 1, 30, ""},
	{"after an enum", "enum { A }\nresource(1) 1;\n", "parse error, expecting `';''", 2, "expected ';' after the enum", 1, 11, ""},
	{"the end of the file inside braces", "resource(1) array {\n\t1,\n\t2\n", "parse error, expecting `'}'' or `',''",
		4, "expected '}' before the end of the file", 3, 2, "1:19: to match this '{'"},
	{"the innermost bracket left open", "resource(1) message(1) { \"a\" = (int32)(1\n",
		"parse error", 2, "expected ')' before the end of the file", 1, 40, "1:39: to match this '('"},
	{"tokens in words", "resource(1) array { 1 2 };\n", "parse error, expecting `'}'' or `',''", 1,
		"expected '}' or ','", 1, 23, ""},
	{"statement starts", "x;\n", "parse error, expecting `$' or `ENUM' or `RESOURCE' or `TYPE'", 1,
		"expected a statement", 1, 1, ""},
	{"a value missing", "resource(1) ;\n", "parse error", 1, "expected a value", 1, 13, ""},
	{"a value missing at the end", "resource(1)", "parse error", 1, "expected a value before the end of the file",
		1, 12, ""},
	{"an unknown type, at its name on an earlier line", "resource(1) app_signatur\n{ \"x\" };\n",
		"unknown type app_signatur", 2, "", 1, 13, "1:13: did you mean 'app_signature'?"},
	{"an unknown define", "resource(1) B_MULTIPLE_LAUNC;\n", "unknown define B_MULTIPLE_LAUNC", 1, "", 1, 13,
		"1:13: did you mean 'B_MULTIPLE_LAUNCH'?"},
	{"an unknown symbol", "enum { R_One = 1 };\nresource(R_Onr) 1;\n", "unknown symbol R_Onr", 2, "", 2, 10,
		"2:10: did you mean 'R_One'?"},
	{"no near name: nothing offered", "enum { R_One = 1 };\nresource(Other) 1;\n", "unknown symbol Other", 2, "",
		2, 10, ""},
	{"an unknown field, near", "resource app_version { majr = 1 };\n", "unknown field majr", 1, "", 1, 24,
		"1:24: did you mean 'major'?"},
	{"an unknown field, listed", "type #'PAIR' pair { int32 a, int8 b };\nresource(1) pair { c = 1 };\n",
		"unknown field c", 2, "", 2, 20, "2:20: the fields of pair are a and b"},
	{"a duplicate symbol", "enum { A, A };\n", "duplicate symbol A", 1, "", 1, 11, ""},
	{"a duplicate resource, taken whole", "resource(1) \"a\";\n  resource(1) \"b\";\n", "duplicate resource", 2,
		"duplicate resource of type 'CSTR' and id 1", 2, 3, "1:1: the first resource of type 'CSTR' and id 1 is here"},
	{"a duplicate resource, by its value's type", "resource(5) 1;\nresource(5) (int32)2;\n", "duplicate resource",
		2, "duplicate resource of type 'LONG' and id 5", 2, 1, "1:1: the first resource of type 'LONG' and id 5 is here"},
	{"a wrong kind of value", "resource app_version { short_info = 5 };\n", "cannot cast to this type", 1,
		"short_info is a string; 5 is an integer", 1, 24, ""},
	{"a signed value shown with its sign", "resource app_version { short_info = (int8)-5 };\n",
		"cannot cast to this type", 1, "short_info is a string; -5 is an integer", 1, 24, ""},
	{"a real number where an integer goes", "resource app_version { major = 1.5 };\n", "cannot cast to this type", 1,
		"major is a uint32; 1.5 is a real number", 1, 24, ""},
	{"a wrong kind in a type's default", "type #'XVAL' x { int32 n = \"one\" };\n", "cannot cast to this type", 1,
		"n is an int32; \"one\" is a string", 1, 24, ""},
	{"a cast outside a field stays as it was", "resource(1) (int32)\"x\";\n", "cannot cast to this type", 1, "",
		1, 20, ""},
};

// Gives the current note in the form the rows use, so that one comparison covers its line, column
// and text.
std::string note_text()
{
	// An empty message is what marks the absence of a note. Without this return the result would
	// still hold the two numbers and their colons, and could not equal a row's "".
	if (quor_err_note_msg[0] == '\0')
		return "";
	return std::to_string(quor_err_note_line) + ":" + std::to_string(quor_err_note_column) + ": "
		+ quor_err_note_msg;
}

// The rows run one after another on the same global error state, so a row that expects "" also
// proves that nothing stayed from the row before it: "no near name" comes right after a row that
// leaves a note.
TEST(Explanations, SayInWordsWhereAndWhatBesideTheMessage)
{
	for (const explained_row& row : explained_rows) {
		SCOPED_TRACE(row.what);
		CompileResult result = compile_text(row.script);
		EXPECT_EQ(result.status, QUOR_COMPILE_ERR);
		// The C strings need EXPECT_STREQ, as EXPECT_EQ would compare their addresses; note_text()
		// returns a std::string, which EXPECT_EQ compares by content.
		EXPECT_STREQ(quor_err_msg, row.message);
		EXPECT_EQ(quor_err_line, row.line);
		EXPECT_STREQ(quor_err_explanation, row.explanation);
		EXPECT_EQ(quor_err_token_line, row.token_line);
		EXPECT_EQ(quor_err_token_column, row.token_column);
		EXPECT_EQ(note_text(), row.note);
	}
}

// A compile that succeeds must wipe what a failed one left, with no clearing call by the host in
// between.
TEST(Explanations, ClearedWithTheErrorState)
{
	compile_text("resource(1) \"a\"\nresource(2) 2;\n");
	// If the first compile left no explanation, the checks below would pass without proving
	// anything, so the test stops here.
	ASSERT_NE(quor_err_explanation[0], '\0');
	CompileResult fine = compile_text("resource(1) 1;\n");
	EXPECT_EQ(fine.status, 0);
	EXPECT_STREQ(quor_err_explanation, "");
	// Real places count from 1, so 0 stands for no token.
	EXPECT_EQ(quor_err_token_line, 0);
	EXPECT_EQ(quor_err_token_column, 0);
}

// A pair of names and what edit_distance must return for it, which is the true distance only up to
// limit.
struct distance_row {
	const char* a;
	const char* b;
	size_t limit;
	size_t distance;
};

// The limit itself is still an exact answer: "" to "ab" takes two insertions and gives 2. Beyond
// it the result stops at limit + 1, so "abcdef" to "uvwxyz", six substitutions apart, gives 3.
TEST(Suggestions, EditDistanceIsBoundedByItsLimit)
{
	const distance_row rows[] = {
		{"major", "major", 2, 0},
		{"majr", "major", 2, 1},        // an insertion
		{"mayor", "major", 2, 1},       // a substitution
		{"majorr", "major", 2, 1},      // a deletion
		{"amjor", "major", 2, 2},       // a transposition is two
		{"app_signatur", "app_signature", 2, 1},
		{"x", "app_signature", 2, 3},   // past the limit: limit + 1
		{"abcdef", "uvwxyz", 2, 3},
		{"", "ab", 2, 2},
	};
	for (const distance_row& row : rows)
		EXPECT_EQ(quor::edit_distance(row.a, row.b, row.limit), row.distance) << row.a << " " << row.b;
	// The allowed distance grows with the number given: none at 2, one at 3 and 5, two at 6. This
	// fits the end of the next test, where a name of two letters gets no suggestion.
	EXPECT_EQ(quor::near_distance(2), 0u);
	EXPECT_EQ(quor::near_distance(3), 1u);
	EXPECT_EQ(quor::near_distance(5), 1u);
	EXPECT_EQ(quor::near_distance(6), 2u);
}

// The order of the offers matters. "mayor" is two substitutions from "majer", while "majxr" and
// "major" are one each; the tie goes to "majxr" because it is offered first.
TEST(Suggestions, TheNearestWinsThenTheFirstOffered)
{
	quor::nearest_name_t nearest("majer");
	for (const char* name : {"majer", "mayor", "majxr", "major"})
		nearest.offer(name);
	EXPECT_EQ(nearest.best(), "majxr");  // the name itself is no suggestion
	// "ac" is a single substitution away, yet too far for so short a name, so best() stays empty.
	quor::nearest_name_t short_name("ab");
	short_name.offer("ac");
	EXPECT_EQ(short_name.best(), "");
}

}  // namespace
