/* The script grammar. Every action is one call to a helper of the
 * parser's modules; values live on the parser's stack until the action
 * of the production that holds them consumes them. */
%code requires {
#include <cstdint>
#include "base/values.h"
namespace quor {
struct statements_t;
}
}

%code {
#include <cstdlib>
#include <cstring>

#include "base/memory.h"
#include "lexer/lexer.h"
#include "parser/actions.h"
#include "parser/compound.h"
#include "parser/emit.h"
#include "parser/expr.h"
#include "parser/messages.h"
#include "parser/statements.h"
#include "parser/syntax_error.h"
#include "parser/tables.h"
#include "parser/tokens.h"

using namespace quor;

// Tokens come through next_token, which hands runs of integer elements
// over as one token.
#define yylex quor::next_token

// The parser's stacks grow in tracked memory, so an abort inside an
// action leaks nothing.
#define YYMALLOC quor::alloc_mem
#define YYFREE quor::free_mem
#define YYSTACK_USE_ALLOCA 0
// The one message of the generated parser's own: its stacks are full.
#define YY_(message) quor::parser_message(message)

void yyerror(const char* message);
}

%define parse.error custom

%union {
	bool b;
	uint64_t i;
	double f;
	quor::data_t d;
	char* s;
	uint32_t code;
	quor::id_t id;
	quor::list_t l;
	quor::field_t* field;
	quor::type_t t;
	const quor::statements_t* statements;
}

/* The order of the tokens is the order in which a syntax error lists
 * them; the single characters follow in the order of their own list. */
%token ENUM 257 RESOURCE 258 ARCHIVE 259 ARRAY 260 MESSAGE 261 TYPE 262 IMPORT 263
%token <b> BOOL 264
%token <i> INTEGER 265
%token <f> FLOAT 266
%token <d> STRING 267 RAW 268
%token <s> IDENT 269
%token <code> TYPECODE 270
%token FLIP 271
/* A run of integer elements, each with its comma; never named in a syntax
 * error, where the tokens that stand for it are expected instead. */
%token <d> INTEGERS 272
/* Resource statements of the commonest shape, each taken whole; never
 * named either. */
%token <statements> STATEMENTS 273
%token '|' '^' '&' '+' '-' '*' '/' '%' '{' '}' ';' ',' '=' '[' ']' '(' ')' '~'

%left '|'
%left '^'
%left '&'
%left '+' '-'
%left '*' '/' '%'
%precedence FLIP

%type <id> id
%type <l> typedeffields msgfields typefields
%type <field> typedeffield
%type <d> array arrayfields message msgfield archive type type_or_define typefield expr data
%type <t> typecast datatype
%type <i> integer
%type <f> float

/* Every conflict that the precedences leave is settled by shifting:
 * - after RESOURCE, '(' begins the id (1 conflict);
 * - where a value may begin, '(' IDENT ')', '(' ARRAY ')' and
 *   '(' MESSAGE ')' are typecasts, not parenthesized values (4);
 * - IDENT before a token that can begin an expression is a compound
 *   value of one field whose expression reaches as far right as it can,
 *   so IDENT '-' INTEGER is the value of a negative number (10). */
%expect 15

%initial-action { reset_tokens(); }

%%

/* Statements */

script
	: %empty
	| script enum
	| script typedef
	| script resource
	| script STATEMENTS				{ add_statements($2); }
	;

enum
	: enumstart '{' '}' ';'
	| enumstart '{' symbols '}' ';'
	| enumstart '{' symbols ',' '}' ';'
	;

enumstart
	: ENUM						{ start_enum(); }
	;

symbols
	: symbols ',' symboldef
	| symboldef
	;

symboldef
	: IDENT						{ add_enum_symbol($1); }
	| IDENT '=' integer				{ add_enum_symbol_value($1, $3); }
	;

typedef
	: TYPE id TYPECODE IDENT '{' typedeffields '}' ';'	{ add_user_type($2, $3, $4, $6); }
	| TYPE id IDENT '{' typedeffields '}' ';'		{ add_user_type($2, B_RAW_TYPE, $3, $5); }
	;

typedeffields
	: typedeffields ',' typedeffield		{ $$ = add_field($1, $3); }
	| typedeffield					{ $$ = first_field($1); }
	;

typedeffield
	: datatype IDENT				{ $$ = keep_field(make_field($1, $2, nullptr)); }
	| datatype IDENT '=' expr			{ $$ = keep_field(make_field($1, $2, &$4)); }
	| datatype IDENT '[' INTEGER ']'		{ $$ = keep_field(make_sized_field($1, $2, $4, nullptr)); }
	| datatype IDENT '[' INTEGER ']' '=' expr	{ $$ = keep_field(make_sized_field($1, $2, $4, &$7)); }
	;

resource
	: RESOURCE id expr ';'				{ add_resource($2, $3.type.code, $3); }
	| RESOURCE id TYPECODE expr ';'			{ add_resource($2, $3, $4); }
	| RESOURCE id '(' TYPECODE ')' expr ';'		{ add_resource($2, $4, $6); }
	;

/* Resource and type ids */

id
	: %empty					{ $$ = no_id(); }
	| '(' ')'					{ $$ = no_id(); }
	| '(' integer ')'				{ $$ = number_id($2); }
	| '(' integer ',' STRING ')'			{ $$ = number_name_id($2, $4); }
	| '(' IDENT ')'					{ $$ = symbol_id($2); }
	| '(' IDENT ',' STRING ')'			{ $$ = symbol_name_id($2, $4); }
	| '(' STRING ')'				{ $$ = name_id($2); }
	;

/* Arrays */

array
	: ARRAY '{' arrayfields '}'			{ $$ = $3; }
	| ARRAY '{' '}'					{ $$ = empty_raw(); }
	| ARRAY						{ $$ = empty_raw(); }
	| ARRAY IMPORT STRING				{ $$ = import_data(string_text($3)); }
	| IMPORT STRING					{ $$ = import_data(string_text($2)); }
	;

arrayfields
	: arrayfields ',' expr				{ $$ = concat_data($1, $3); }
	| expr						{ $$ = as_raw($1); }
	| INTEGERS expr					{ $$ = concat_data($1, $2); }
	| arrayfields ',' INTEGERS expr			{ $$ = concat_data(concat_data($1, $3), $4); }
	;

/* Messages and archives */

message
	: MESSAGE '(' integer ')' '{' msgfields '}'	{ $$ = make_message($6, what_code($3)); }
	| MESSAGE '(' integer ')' '{' '}'		{ $$ = make_message(empty_list(), what_code($3)); }
	| MESSAGE '(' integer ')'			{ $$ = make_message(empty_list(), what_code($3)); }
	| MESSAGE '{' msgfields '}'			{ $$ = make_message($3, 0); }
	| MESSAGE '{' '}'				{ $$ = make_message(empty_list(), 0); }
	| MESSAGE					{ $$ = make_message(empty_list(), 0); }
	;

msgfields
	: msgfields ',' msgfield			{ $$ = concat_data_list($1, $3); }
	| msgfield					{ $$ = make_data_list($1); }
	;

msgfield
	: STRING '=' expr				{ $$ = msg_field($1, $3); }
	| datatype STRING '=' expr			{ $$ = typed_msg_field($1, $2, $4); }
	| TYPECODE STRING '=' expr			{ $$ = coded_msg_field($1, $2, $4); }
	| TYPECODE datatype STRING '=' expr		{ $$ = coded_typed_msg_field($1, $2, $3, $5); }
	;

archive
	: ARCHIVE IDENT '{' msgfields '}'		{ $$ = make_archive($4, $2, nullptr, 0); }
	| ARCHIVE '(' STRING ')' IDENT '{' msgfields '}'	{ $$ = make_archive($7, $5, string_text($3), 0); }
	| ARCHIVE '(' ',' integer ')' IDENT '{' msgfields '}'	{ $$ = make_archive($8, $6, nullptr, what_code($4)); }
	| ARCHIVE '(' STRING ',' integer ')' IDENT '{' msgfields '}'	{ $$ = make_archive($9, $7, string_text($3), what_code($5)); }
	;

/* Compound values and names */

type
	: IDENT '{' typefields '}'			{ $$ = make_type($1, $3); }
	| IDENT '{' '}'					{ $$ = make_type($1, empty_list()); }
	| IDENT expr					{ $$ = make_type($1, make_data_list($2)); }
	| type_or_define
	;

type_or_define
	: IDENT						{ $$ = bare_name($1); }
	;

typefields
	: typefields ',' typefield			{ $$ = concat_data_list($1, $3); }
	| typefield					{ $$ = make_data_list($1); }
	;

typefield
	: IDENT '=' expr				{ $$ = named_field_value($1, $3); }
	| expr						{ $$ = field_value($1); }
	;

/* Expressions */

expr
	: expr '+' expr					{ $$ = binary_expr($1, $3, '+'); }
	| expr '-' expr					{ $$ = binary_expr($1, $3, '-'); }
	| expr '*' expr					{ $$ = binary_expr($1, $3, '*'); }
	| expr '/' expr					{ $$ = binary_expr($1, $3, '/'); }
	| expr '%' expr					{ $$ = binary_expr($1, $3, '%'); }
	| expr '|' expr					{ $$ = binary_expr($1, $3, '|'); }
	| expr '^' expr					{ $$ = binary_expr($1, $3, '^'); }
	| expr '&' expr					{ $$ = binary_expr($1, $3, '&'); }
	| '~' expr %prec FLIP				{ $$ = unary_expr($2, '~'); }
	| data
	;

/* Literals and typecasts */

data
	: BOOL						{ $$ = bool_literal($1); }
	| integer					{ $$ = int_literal($1); }
	| float						{ $$ = float_literal($1); }
	| STRING
	| RAW
	| array
	| message
	| archive
	| type
	| '(' expr ')'					{ $$ = $2; }
	| typecast BOOL					{ $$ = cast($1, make_bool($2)); }
	| typecast integer				{ $$ = cast($1, make_int($2)); }
	| typecast float				{ $$ = cast($1, make_float($2)); }
	| typecast STRING				{ $$ = cast($1, $2); }
	| typecast RAW					{ $$ = cast($1, $2); }
	| typecast array				{ $$ = cast($1, $2); }
	| typecast message				{ $$ = cast($1, $2); }
	| typecast archive				{ $$ = cast($1, $2); }
	| typecast type					{ $$ = cast($1, $2); }
	| typecast '(' expr ')'				{ $$ = cast($1, $3); }
	;

typecast
	: '(' ARRAY ')'					{ $$ = builtin_type("raw"); }
	| '(' MESSAGE ')'				{ $$ = builtin_type("message"); }
	| '(' ARCHIVE IDENT ')'				{ $$ = archive_type($3); }
	| '(' IDENT ')'					{ $$ = named_type($2); }
	;

datatype
	: ARRAY						{ $$ = builtin_type("raw"); }
	| MESSAGE					{ $$ = builtin_type("message"); }
	| ARCHIVE IDENT					{ $$ = archive_type($2); }
	| IDENT						{ $$ = named_type($1); }
	;

integer
	: INTEGER
	| '-' INTEGER					{ $$ = 0 - $2; }
	;

float
	: FLOAT
	| '-' FLOAT					{ $$ = -$2; }
	;

%%

/* Syntax errors: "parse error", and up to four expected tokens. */

static int yyreport_syntax_error(const yypcontext_t* context)
{
	yysymbol_kind_t expected[YYNTOKENS];
	int found = yypcontext_expected_tokens(context, expected, YYNTOKENS);
	const char* names[YYNTOKENS];
	int count = 0;
	for (int i = 0; i < found; i++) {
		if (expected[i] == YYSYMBOL_INTEGERS || expected[i] == YYSYMBOL_STATEMENTS)
			continue;
		names[count++] = expected[i] == YYSYMBOL_YYEOF ? "$" : yysymbol_name(expected[i]);
	}
	quor::report_syntax_error(names, count, yypcontext_token(context) == YYSYMBOL_YYEOF);
	return 0;
}

void yyerror(const char* message)
{
	quor::record_syntax_error(message);
}
