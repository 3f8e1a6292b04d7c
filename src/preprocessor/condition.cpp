// Evaluates #if expressions: defined first, then macro expansion, then a
// recursive descent over C's operators with their precedence. Values are
// signed 64-bit and wrap; a branch that is not taken (of &&, || and ?:)
// is parsed but not evaluated, so its division by zero is no error.
#include "preprocessor/condition.h"

#include <cstdlib>
#include <deque>

#include "base/escapes.h"
#include "preprocessor/macros.h"

namespace quor {

namespace {

typedef std::vector<token_t> tokens_t;

token_t number(bool value, const token_t& where)
{
	token_t t;
	t.kind = number_token;
	t.space = true;
	t.line = where.line;
	t.text = value ? "1" : "0";
	return t;
}

// Replaces "defined NAME" and "defined ( NAME )" by 1 or 0.
std::deque<token_t> apply_defined(const tokens_t& tokens, size_t first, int32_t line)
{
	// The result is a deque because expand_macros takes its input from the front.
	std::deque<token_t> out;
	for (size_t i = first; i < tokens.size(); i++) {
		const token_t& t = tokens[i];
		if (t.kind != ident_token || t.text != "defined") {
			out.push_back(t);
			continue;
		}
		bool paren = i + 1 < tokens.size() && tokens[i + 1].is("(");
		size_t name = i + (paren ? 2 : 1);
		if (name >= tokens.size() || tokens[name].kind != ident_token
				|| (paren && (name + 1 >= tokens.size() || !tokens[name + 1].is(")"))))
			preprocessor_error(line, "operator defined needs a macro name");
		out.push_back(number(is_defined(tokens[name].text), t));
		// The loop's own increment then moves past the operand: for defined ( X ) at index 0, name
		// is 2, i becomes 3 at the closing parenthesis, and reading goes on at 4.
		i = name + (paren ? 1 : 0);
	}
	return out;
}

// A cursor over the expanded tokens, with one method per group of operators: each reads its
// operands through the next tighter one and leaves at_ on the first token it cannot use. The
// tokens are held by reference, so the caller's vector must outlive the evaluator.
class evaluator_t {
public:
	evaluator_t(const tokens_t& tokens, int32_t line) : tokens_(tokens), line_(line) {}

	int64_t run()
	{
		if (tokens_.empty())
			preprocessor_error(line_, "#if with no expression");
		int64_t v = conditional(true);
		// A complete expression may end before the tokens do, as in 1 2, where the second number
		// is left over.
		if (at_ < tokens_.size())
			fail();
		return v;
	}

private:
	const tokens_t& tokens_;
	int32_t line_;
	size_t at_ = 0;
	// Parentheses and prefix operators nest by recursion; a bound keeps a
	// hostile line from exhausting the stack.
	static constexpr int depth_limit = 256;
	int depth_ = 0;

	// Called from unary, which gives the level back on return. For -(1) the minus, the parenthesis
	// and the number each take a level, so depth_ reaches 3.
	void enter()
	{
		if (++depth_ > depth_limit)
			preprocessor_error(line_, "#if expression nested more than %d deep", depth_limit);
	}

	[[noreturn]] void fail()
	{
		preprocessor_error(line_, "invalid #if expression");
	}

	bool accept(const char* punct)
	{
		if (at_ < tokens_.size() && tokens_[at_].is(punct)) {
			at_++;
			return true;
		}
		return false;
	}

	int64_t conditional(bool live)
	{
		int64_t c = logical_or(live);
		if (!accept("?"))
			return c;
		// Both branches are read whatever c is, since at_ must move past them; only the chosen one
		// stays live. So 0 ? 1/0 : 5 gives 5.
		int64_t a = conditional(live && c != 0);
		if (!accept(":"))
			fail();
		int64_t b = conditional(live && c == 0);
		return c != 0 ? a : b;
	}

	int64_t logical_or(bool live)
	{
		int64_t v = logical_and(live);
		while (accept("||")) {
			// Once v is nonzero the right side is read with live off: in 1 || 1/0 the division
			// yields 0 and the result stays 1.
			int64_t r = logical_and(live && v == 0);
			v = (v != 0 || r != 0) ? 1 : 0;
		}
		return v;
	}

	int64_t logical_and(bool live)
	{
		int64_t v = binary(live, 0);
		while (accept("&&")) {
			int64_t r = binary(live && v != 0, 0);
			v = (v != 0 && r != 0) ? 1 : 0;
		}
		return v;
	}

	// The binary operators from | down to *, by precedence level.
	int64_t binary(bool live, int level)
	{
		// The row number is the level, loosest first. Rows with fewer than four operators are
		// filled up with null, which the search below skips.
		static const char* const levels[][4] = {
			{"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"},
			{"*", "/", "%"},
		};
		const int count = (int)(sizeof levels / sizeof levels[0]);
		if (level == count)
			return unary(live);
		int64_t v = binary(live, level + 1);
		for (;;) {
			const char* op = nullptr;
			for (const char* candidate : levels[level])
				if (candidate != nullptr && accept(candidate)) {
					op = candidate;
					break;
				}
			if (op == nullptr)
				return v;
			// The right operand is read one level tighter and the loop folds it into v, which
			// makes operators group to the left: 10 - 4 - 3 is 6 - 3, not 10 - 1.
			int64_t r = binary(live, level + 1);
			v = apply(op, v, r, live);
		}
	}

	int64_t apply(const std::string& op, int64_t a, int64_t b, bool live)
	{
		// Sums, differences, products and left shifts are computed unsigned, because signed
		// overflow is undefined. Shift counts are taken modulo 64, so 1 << 65 gives 2.
		uint64_t ua = (uint64_t)a, ub = (uint64_t)b;
		if (op == "|") return a | b;
		if (op == "^") return a ^ b;
		if (op == "&") return a & b;
		if (op == "==") return a == b;
		if (op == "!=") return a != b;
		if (op == "<") return a < b;
		if (op == ">") return a > b;
		if (op == "<=") return a <= b;
		if (op == ">=") return a >= b;
		if (op == "<<") return (int64_t)(ua << (ub & 63));
		if (op == ">>") return a >> (ub & 63);
		if (op == "+") return (int64_t)(ua + ub);
		if (op == "-") return (int64_t)(ua - ub);
		if (op == "*") return (int64_t)(ua * ub);
		// Only / and % get this far.
		if (b == 0) {
			if (live)
				preprocessor_error(line_, "division by zero in #if");
			return 0;
		}
		// This quotient does not fit in 64 bits and the machine division may trap, so the wrapped
		// result is given directly.
		if (a == INT64_MIN && b == -1)
			return op == "/" ? a : 0;
		return op == "/" ? a / b : a % b;
	}

	int64_t unary(bool live)
	{
		enter();
		int64_t v = prefixed(live);
		depth_--;
		return v;
	}

	int64_t prefixed(bool live)
	{
		// The operand is again a unary expression, so prefixes can be stacked, and they bind
		// tighter than binary operators: -1 + 2 is 1.
		if (accept("-"))
			return (int64_t)(0 - (uint64_t)unary(live));
		if (accept("+"))
			return unary(live);
		if (accept("~"))
			return ~unary(live);
		if (accept("!"))
			return unary(live) == 0;
		return primary(live);
	}

	int64_t primary(bool live)
	{
		if (accept("(")) {
			int64_t v = conditional(live);
			if (!accept(")"))
				preprocessor_error(line_, "missing ')' in #if expression");
			return v;
		}
		if (at_ >= tokens_.size())
			fail();
		const token_t& t = tokens_[at_++];
		switch (t.kind) {
		case ident_token: return 0;
		case number_token: return number_value(t.text);
		case char_token: return char_value(t.text);
		default: fail();
		}
	}

	int64_t number_value(const std::string& text)
	{
		const char* p = text.c_str();
		int base = 10;
		if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
			base = 16;
			p += 2;
		} else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
			base = 2;
			p += 2;
		} else if (p[0] == '0') {
			// The leading 0 is kept, so that a plain 0 still has a digit to convert.
			base = 8;
		}
		char* end;
		uint64_t v = strtoull(p, &end, base);
		while (*end == 'u' || *end == 'U' || *end == 'l' || *end == 'L')
			end++;
		// Rejects digits outside the base, such as the 8 in 08, and a bare 0x, where nothing was
		// converted.
		if (*end != '\0' || end == p)
			preprocessor_error(line_, "invalid number %s in #if", text.c_str());
		// Values above INT64_MAX turn negative, with or without a u suffix: 0xFFFFFFFFFFFFFFFF is
		// -1.
		return (int64_t)v;
	}

	// A character constant: its characters' bytes, the first the most
	// significant, as four-character codes read in scripts; escapes are
	// read as in strings. One character is a char, signed.
	int64_t char_value(const std::string& text)
	{
		int64_t v = 0;
		size_t characters = 0;
		// The text must still have both its quotes; the loop reads what lies between them.
		size_t close = text.size() - 1;
		for (size_t i = 1; i < close; i++, characters++) {
			unsigned char c = (unsigned char)text[i];
			size_t length = c == '\\' ? escape_length(&text[i + 1], close - (i + 1)) : 0;
			if (length > 0) {
				c = escape_value(&text[i + 1], length);
				// Skips the escape's characters; the loop's increment accounts for the backslash.
				// A backslash with length 0 stands for itself.
				i += length;
			}
			v = (int64_t)(((uint64_t)v << 8) | c);
		}
		// A single byte 0xFF gives -1, and 'AB' gives 0x4142. Of more than four characters only
		// the last four count, as the cast keeps the low 32 bits.
		return characters == 1 ? (int64_t)(signed char)v : (int64_t)(int32_t)v;
	}
};

}  // namespace

bool evaluate_condition(const std::vector<token_t>& tokens, size_t first, int32_t line)
{
	tokens_t expanded;
	// Expansion would replace the very name that defined asks about, hence the order. With no
	// further token source, a macro call's arguments must end within the directive.
	expand_macros(apply_defined(tokens, first, line), nullptr, expanded);
	return evaluator_t(expanded, line).run() != 0;
}

}  // namespace quor
