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
#include "parser/literal_cuts.h"
#include "parser/places.h"
#include "parser/statements.h"
#include "parser/tables.h"

namespace quor {

namespace {

struct token_t {
	int kind;
	YYSTYPE value;
	token_place_t place;
};

token_t lex()
{
	int kind = yylex();
	return token_t{kind, yylval, scanner_place()};
}

// The tokens read past a run, returned next.
token_t pending[2];
int pending_count = 0;
int pending_next = 0;

// What each open brace or parenthesis holds: an array's elements ('a'),
// or anything else ('o'). In a script that has parsed so far, a comma
// directly inside an array's braces can only separate two elements.
struct open_bracket_t {
	char holds;
	char bracket;
	token_place_t place;
};
std::vector<open_bracket_t> nesting;
int last_kind = 0;

// The places of the last two tokens handed out, the last at
// places[last], and of the first token of the statement they belong to.
token_place_t places[2];
unsigned last = 0;
token_place_t statement_place;
int statement_kind = 0;
int earlier_statement_kind = 0;  // of the statement before it

inline __attribute__((always_inline)) void note(int kind, const token_place_t& place)
{
	switch (kind) {
	case '{':
		nesting.push_back(open_bracket_t{last_kind == ARRAY ? 'a' : 'o', '{', place});
		break;
	case '(':
		nesting.push_back(open_bracket_t{'o', '(', place});
		break;
	case '}':
	case ')':
		if (!nesting.empty())
			nesting.pop_back();
		break;
	case IDENT:
		remember_name(yylval.s, place);
		break;
	// The keywords that begin a statement stand nowhere else.
	case RESOURCE:
	case TYPE:
	case ENUM:
		earlier_statement_kind = statement_kind;
		statement_kind = kind;
		statement_place = place;
		break;
	default:
		break;
	}
	last_kind = kind;
}

// array
//	: ARRAY '{' arrayfields '}'
// arrayfields
//	: arrayfields ',' expr
//	| expr
// Where an array element may start: just inside an array's braces, or
// after a comma directly inside them.
bool at_element_start()
{
	return !nesting.empty() && nesting.back().holds == 'a' && (last_kind == '{' || last_kind == ',');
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

// script
//	| script resource
// Where a statement may start: after one ends. The first of a file
// takes the usual path, as the scanner has read nothing of it yet.
bool at_statement_start()
{
	return last_kind == ';' || last_kind == STATEMENTS;
}

inline __attribute__((always_inline)) int hand_out(int kind, const token_place_t& place)
{
	last ^= 1;
	places[last] = place;
	note(kind, places[last]);
	return kind;
}

int hand_out(const token_t& token)
{
	yylval = token.value;
	return hand_out(token.kind, token.place);
}

void hold(int count, token_t first, token_t second = {})
{
	pending[0] = first;
	pending[1] = second;
	pending_count = count;
	pending_next = 0;
}

// The first integer stands at an element's start.
int read_run(token_t integer)
{
	data_t run = {get_type("raw"), nullptr, 0, nullptr};
	token_t comma;
	for (;;) {
		token_t after = lex();
		if (after.kind != ',') {
			if (run.ptr == nullptr) {
				hold(1, after);
				return hand_out(integer);
			}
			hold(2, integer, after);
			break;
		}
		append_int32(&run, integer.value.i);
		take_elements(&run);
		comma = token_t{',', {}, scanner_place()};
		token_t next = lex();
		if (next.kind != INTEGER || !fits_run(next.value.i)) {
			hold(1, next);
			break;
		}
		integer = next;
	}
	yylval.d = run;
	hand_out(INTEGERS, comma.place);
	last_kind = ',';
	return INTEGERS;
}

}  // namespace

int next_token()
{
	count_token_for_literal_cut();
	if (pending_next < pending_count)
		return hand_out(pending[pending_next++]);
	if (fast_paths && at_statement_start()) {
		const statements_t* statements = take_statements();
		if (statements != nullptr) {
			yylval.statements = statements;
			return hand_out(STATEMENTS, scanner_place());
		}
	}
	int kind = yylex();
	if (fast_paths && kind == INTEGER && at_element_start() && fits_run(yylval.i))
		return read_run(token_t{kind, yylval, scanner_place()});
	return hand_out(kind, scanner_place());
}

void reset_tokens()
{
	pending_count = pending_next = 0;
	nesting.clear();
	last_kind = 0;
	places[0] = places[1] = statement_place = token_place_t();
	statement_kind = earlier_statement_kind = 0;
	forget_names();
	forget_literal_cuts();
}

const token_place_t& last_token_place()
{
	return places[last];
}

const token_place_t& previous_token_place()
{
	return places[last ^ 1];
}

int statement_start(token_place_t* place)
{
	if (place != nullptr)
		*place = statement_place;
	return statement_kind;
}

int statement_before_lookahead()
{
	bool lookahead_begins_one = last_kind == RESOURCE || last_kind == TYPE || last_kind == ENUM;
	return lookahead_begins_one ? earlier_statement_kind : statement_kind;
}

bool innermost_open_bracket(char* bracket, token_place_t* place)
{
	if (nesting.empty())
		return false;
	*bracket = nesting.back().bracket;
	*place = nesting.back().place;
	return true;
}

}  // namespace quor
