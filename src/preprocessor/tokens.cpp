// Reading preprocessor tokens from script text.
#include "preprocessor/tokens.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "base/abort.h"
#include "base/position.h"
#include "quor.h"

namespace quor {

const char* skip_space(const char* p, const char* end, bool& in_comment)
{
	while (p < end) {
		if (in_comment) {
			const char* star = p;
			for (;;) {
				// After a '*' with no '/' behind it the search resumes one character on; at the
				// very end the length is then 0 and memchr finds nothing.
				star = static_cast<const char*>(memchr(star, '*', (size_t)(end - star)));
				// The comment is still open here, so in_comment stays true and the next call
				// resumes inside it.
				if (star == nullptr)
					return end;
				if (star + 1 < end && star[1] == '/')
					break;
				star++;
			}
			p = star + 2;
			in_comment = false;
			continue;
		}
		char c = *p;
		if (is_blank(c) || c == '\n') {
			p++;
		} else if (c == '/' && p + 1 < end && p[1] == '*') {
			p += 2;
			in_comment = true;
		} else if (c == '/' && p + 1 < end && p[1] == '/') {
			const char* nl = static_cast<const char*>(memchr(p, '\n', (size_t)(end - p)));
			// Stops at the line break, not past it; the next turn takes the break as white space.
			p = nl != nullptr ? nl : end;
		} else {
			return p;
		}
	}
	return p;
}

namespace {

// A literal closed by quote on its line; escapes are skipped when
// escapes is set. Unterminated, it runs to the end of the line.
const char* quoted_end(const char* p, const char* end, char quote, bool escapes)
{
	for (; p < end; p++) {
		if (*p == '\n')
			return p;
		// An escaped quote, as in "a\"b", does not close the literal. A backslash before a line
		// break is not skipped, so the literal still ends with its line.
		if (escapes && *p == '\\' && p + 1 < end && p[1] != '\n')
			p++;
		else if (*p == quote)
			return p + 1;
	}
	return end;
}

}  // namespace

const char* token_end(const char* p, const char* end, token_kind& kind)
{
	char c = *p;
	if (is_ident_start(c)) {
		kind = ident_token;
		for (p++; p < end && is_ident_char(*p); p++) {}
		return p;
	}
	if ((c >= '0' && c <= '9') || (c == '.' && p + 1 < end && p[1] >= '0' && p[1] <= '9')) {
		kind = number_token;
		for (p++; p < end; p++) {
			// A sign belongs to the number only straight after e or p in either case, which | 0x20
			// folds to lower case: 1e-5 is one token, 1-5 is three.
			if ((*p == '+' || *p == '-') && ((p[-1] | 0x20) == 'e' || (p[-1] | 0x20) == 'p'))
				continue;
			if (!is_ident_char(*p) && *p != '.')
				break;
		}
		return p;
	}
	if (c == '"') {
		kind = string_token;
		return quoted_end(p + 1, end, '"', true);
	}
	if (c == '$' && p + 1 < end && p[1] == '"') {
		kind = string_token;
		// A backslash is an ordinary character in this form, so the first quote after the opening
		// one closes it.
		return quoted_end(p + 2, end, '"', false);
	}
	if (c == '\'') {
		// A four-character code as the scanner reads it, else a C
		// character constant closed on its line, else the quote alone.
		if (end - p >= 6 && p[5] == '\'' && memchr(p + 1, '\n', 4) == nullptr) {
			// The fixed width is tried first, so a quote among the four characters is kept: 'it's'
			// is one token of six characters.
			kind = char_token;
			return p + 6;
		}
		const char* close = quoted_end(p + 1, end, '\'', true);
		// The length test turns away '' and a lone quote at the end of the text, where close[-1]
		// is the opening quote itself.
		kind = close[-1] == '\'' && close - p >= 3 ? char_token : punct_token;
		return kind == char_token ? close : p + 1;
	}
	kind = punct_token;
	if (p + 1 < end) {
		// No operator is longer than two characters here: <<= comes out as << and then =.
		static const char* const pairs[] = {"##", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
		for (const char* pair : pairs)
			if (c == pair[0] && p[1] == pair[1])
				return p + 2;
	}
	return p + 1;
}

const char* include_end(const char* p, const char* end)
{
	static const char word[] = "#include";
	const size_t length = sizeof word - 1;
	// Asking for two characters beyond the word makes the read of *p after it stay inside the
	// text.
	if ((size_t)(end - p) < length + 2 || memcmp(p, word, length) != 0)
		return nullptr;
	p += length;
	if (*p != ' ' && *p != '\t')
		return nullptr;
	while (p < end && (*p == ' ' || *p == '\t'))
		p++;
	if (p == end || (*p != '"' && *p != '<'))
		return nullptr;
	char close = *p == '<' ? '>' : '"';
	for (p++; p < end && (*p == ' ' || *p == '\t'); p++) {}
	const char* name = p;
	while (p < end && *p != ' ' && *p != '\t' && *p != '\n' && *p != close)
		p++;
	// A blank also ends the name, so "a b.h" stops after a, where no closing quote stands, and is
	// refused, as is an empty name.
	if (p == name || p == end || *p != close)
		return nullptr;
	return p + 1;
}

}  // namespace quor

namespace quor {

void tokenize(const std::string& text, size_t from, size_t to, int32_t line, bool& in_comment,
	std::vector<token_t>& out)
{
	const char* base = text.data();
	const char* p = base + from;
	const char* end = base + to;
	while (p < end) {
		const char* start = skip_space(p, end, in_comment);
		if (start == end)
			break;
		token_t t;
		const char* stop = token_end(start, end, t.kind);
		// A token right at from counts as spaced unless from is 0; later ones only when skip_space
		// moved.
		t.space = start != p || (start == base + from && from != 0);
		t.line = line;
		t.src = (int32_t)(start - base);
		t.src_end = (int32_t)(stop - base);
		// out is added to, never cleared, so the token before may come from an earlier call; one
		// without a place in the text gives -1.
		t.prev_end = out.empty() || out.back().src < 0 ? -1 : out.back().src_end;
		t.text.assign(start, stop);
		out.push_back(std::move(t));
		p = stop;
	}
}

void preprocessor_error(int32_t line, const char* format, ...)
{
	char message[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(message, sizeof message, format, args);
	va_end(args);
	yylineno = line;
	// Passed through "%s" so that a percent sign in the finished message is not read as a format
	// again. Text beyond 1023 characters has been cut by vsnprintf.
	abort_compile(QUOR_COMPILE_ERR, "%s", message);
}

}  // namespace quor
