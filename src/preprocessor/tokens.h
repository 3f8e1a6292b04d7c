// The preprocessor's tokens, read from script text the way the script
// scanner reads it: literals, codes and raw data are single tokens, so
// nothing inside them is taken for a macro name.
#ifndef QUOR_PREPROCESSOR_TOKENS_H
#define QUOR_PREPROCESSOR_TOKENS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quor {

enum token_kind : uint8_t {
	ident_token,
	number_token,
	string_token,  // "..." and $"..."
	char_token,    // '....' and C character constants
	punct_token,
	placemarker_token,  // an empty argument beside ##, removed after substitution
};

struct char_class_t {
	bool ident_start[256] = {};
	bool ident_char[256] = {};
	constexpr char_class_t()
	{
		for (int c = 0; c < 256; c++) {
			bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
			ident_start[c] = letter;
			ident_char[c] = letter || (c >= '0' && c <= '9');
		}
	}
};
constexpr char_class_t char_class;

inline bool is_ident_start(char c) { return char_class.ident_start[(unsigned char)c]; }
inline bool is_ident_char(char c) { return char_class.ident_char[(unsigned char)c]; }
inline bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Skips white space and comments from p. in_comment says whether p is
// inside a block comment, and afterwards whether end is.
const char* skip_space(const char* p, const char* end, bool& in_comment);

// The end of the token that starts at p (p < end, not white space).
const char* token_end(const char* p, const char* end, token_kind& kind);

// At p, a '#': if "include", blanks and a well-formed quoted or <name>
// follow (as the scanner takes them), the end of the closing quote or
// '>'; else null.
const char* include_end(const char* p, const char* end);

struct token_t {
	token_kind kind;
	bool space;            // white space before it
	bool painted = false;  // named a macro while that macro expanded: never expands
	int32_t param = -1;    // in a macro body: the parameter it names
	int32_t line = 0;      // the line it was written on, or its use's
	int32_t src = -1;      // for a token as written: its place in the line
	int32_t src_end = -1;
	int32_t prev_end = -1;  // for a token as written: where the one before it ends
	std::string text;

	bool is(const char* punct) const { return kind == punct_token && text == punct; }
};

}  // namespace quor

namespace quor {

// Tokens of text[from, to) written on line: each keeps its place in text.
// in_comment carries a block comment's state across calls.
void tokenize(const std::string& text, size_t from, size_t to, int32_t line, bool& in_comment,
	std::vector<token_t>& out);

// A preprocessor error at line of the file being read, through the abort
// path.
[[noreturn]] void preprocessor_error(int32_t line, const char* format, ...)
	__attribute__((format(printf, 2, 3)));

}  // namespace quor

#endif
