// Runs of integer elements. A run starts only where an array element may
// start (just inside an array's braces, or after a comma directly inside
// them) and takes each integer that a comma follows: "1, 2, 3," is one
// INTEGERS token holding the three int32 values, which the grammar takes
// where "1, 2, 3," would go. The tokens read to find a run's end are the
// ones the parser would have read next anyway, in the same order, so every
// error is met at the same token and line; the ones after the run are
// handed out afterwards unchanged.
// At a statement's start, resource statements of the commonest shape come
// whole, a row of them as one STATEMENTS token.
#include "parser/tokens.h"

#include <cstdint>
#include <vector>

#include "base/abort.h"
#include "base/memory.h"
#include "lexer/fast_paths.h"
#include "lexer/hand_scan.h"
#include "lexer/lexer.h"
#include "parser.h"
#include "parser/actions.h"
#include "parser/statements.h"
#include "parser/tables.h"

namespace quor {

namespace {

struct token_t {
	int kind;
	YYSTYPE value;
};

// The tokens read past a run, returned next.
token_t pending[2];
int pending_count = 0;
int pending_next = 0;

// What each open brace or parenthesis holds: an array's elements ('a'),
// or anything else ('o'). In a script that has parsed so far, a comma
// directly inside an array's braces can only separate two elements.
std::vector<char> nesting;
int last_kind = 0;

void note(int kind)
{
	if (kind == '{')
		nesting.push_back(last_kind == ARRAY ? 'a' : 'o');
	else if (kind == '(')
		nesting.push_back('o');
	else if ((kind == '}' || kind == ')') && !nesting.empty())
		nesting.pop_back();
	last_kind = kind;
}

bool at_element_start()
{
	return !nesting.empty() && nesting.back() == 'a' && (last_kind == '{' || last_kind == ',');
}

// An integer element gives its low 32 bits; below 2^32 nothing is cut, so
// a run holds exactly what the element's own reductions would have built,
// with no message on the way. Anything larger takes the usual path.
bool fits_run(uint64_t value)
{
	return value <= UINT32_MAX;
}

void append_int32(data_t* run, uint64_t value)
{
	if (run->size > UINT32_MAX - 4)
		abort_compile(B_NO_MEMORY, "out of memory");
	run->ptr = grow_mem(run->ptr, run->size, run->size + 4);
	store_int32(static_cast<char*>(run->ptr) + run->size, value);
	run->size += 4;
}

// The elements after a run's comma that the scanner takes by hand.
void take_elements(data_t* run)
{
	const int block = 256;
	uint32_t values[block];
	int count;
	do {
		count = take_integer_elements(values, block);
		if (count == 0)
			break;
		size_t bytes = 4 * (size_t)count;
		if (run->size > UINT32_MAX - bytes)
			abort_compile(B_NO_MEMORY, "out of memory");
		run->ptr = grow_mem(run->ptr, run->size, run->size + bytes);
		char* out = static_cast<char*>(run->ptr) + run->size;
		for (int i = 0; i < count; i++)
			store_int32(out + 4 * i, values[i]);
		run->size += (uint32_t)bytes;
	} while (count == block);
}

// Where a statement may start: after one ends. The first of a file
// takes the usual path, as the scanner has read nothing of it yet.
bool at_statement_start()
{
	return last_kind == ';' || last_kind == STATEMENTS;
}

int hand_out(int kind)
{
	note(kind);
	return kind;
}

void hold(int count, token_t first, token_t second = {})
{
	pending[0] = first;
	pending[1] = second;
	pending_count = count;
	pending_next = 0;
}

// yylval holds the first integer, which stands at an element's start.
int read_run()
{
	data_t run = {get_type("raw"), nullptr, 0, nullptr};
	YYSTYPE integer = yylval;
	for (;;) {
		int after = yylex();
		if (after != ',') {
			if (run.ptr == nullptr) {
				hold(1, {after, yylval});
				yylval = integer;
				return hand_out(INTEGER);
			}
			hold(2, {INTEGER, integer}, {after, yylval});
			break;
		}
		append_int32(&run, integer.i);
		take_elements(&run);
		int next = yylex();
		if (next != INTEGER || !fits_run(yylval.i)) {
			hold(1, {next, yylval});
			break;
		}
		integer = yylval;
	}
	yylval.d = run;
	last_kind = ',';
	return INTEGERS;
}

}  // namespace

int next_token()
{
	if (pending_next < pending_count) {
		const token_t& token = pending[pending_next++];
		yylval = token.value;
		return hand_out(token.kind);
	}
	if (fast_paths && at_statement_start()) {
		const statements_t* statements = take_statements();
		if (statements != nullptr) {
			yylval.statements = statements;
			return hand_out(STATEMENTS);
		}
	}
	int kind = yylex();
	if (fast_paths && kind == INTEGER && at_element_start() && fits_run(yylval.i))
		return read_run();
	return hand_out(kind);
}

void reset_tokens()
{
	pending_count = pending_next = 0;
	nesting.clear();
	last_kind = 0;
}

}  // namespace quor
