// The macro table and expansion. A macro is turned off while the tokens
// of its expansion are read, and a token that names a macro turned off
// is painted: it never expands again, wherever it goes. That is the C
// rule, at a cost linear in the tokens read and produced (a set of
// macros carried by every token costs the square of a chain's length).
#include "preprocessor/macros.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "platform/hash.h"

namespace quor {

namespace {

// Holds the macros now defined and replaces their uses in a stream of tokens. define_macro turns a
// directive into a macro_t owned by the table, and marks its first character and length in two
// filters that let may_be_macro reject names early. expand_macros works on a queue: a macro's
// replacement goes back to the front and is read again along with what follows it, and hide sets
// keep this from going round in circles. The table, the filters and the id counter are globals
// used without a lock.
struct macro_t {
	std::string name;
	bool function_like = false;
	bool variadic = false;
	std::vector<std::string> params;
	std::vector<token_t> body;
	// Stands for this definition in hide sets. Redefining a name gives a new id, so tokens hidden
	// from the old definition are not hidden from the new one.
	uint32_t id = 0;
};

// The keys view the name inside the macro_t they map to, so a key is valid just as long as its
// entry.
std::unordered_map<std::string_view, std::unique_ptr<macro_t>, text_hash> macros;
uint32_t next_id = 1;

// Macro names by first character and length: most identifiers of a
// script fail this test without a lookup.
bool first_chars[256];
uint64_t lengths;

uint64_t length_bit(size_t length)
{
	// Lengths of 63 and more share the top bit, which also keeps the shift below 64.
	return (uint64_t)1 << (length < 63 ? length : 63);
}

const macro_t* find_macro(const std::string& name)
{
	auto it = macros.find(name);
	return it == macros.end() ? nullptr : it->second.get();
}

// A macro's parameters by name, and their places.
typedef std::unordered_map<std::string_view, int32_t, text_hash> param_names_t;

// Reads "(a, b, ...)" after a function-like macro's name into m and
// names (which point into tokens); "" or an error.
std::string read_params(const std::vector<token_t>& tokens, size_t& i, macro_t& m,
	param_names_t& names)
{
	i++;  // the '('
	if (i < tokens.size() && tokens[i].is(")")) {
		i++;
		return "";
	}
	for (;;) {
		if (i + 2 < tokens.size() && tokens[i].is(".") && tokens[i + 1].is(".") && tokens[i + 2].is(".")) {
			m.variadic = true;
			names.emplace("__VA_ARGS__", (int32_t)m.params.size());
			m.params.push_back("__VA_ARGS__");
			i += 3;
			if (i < tokens.size() && tokens[i].is(")")) {
				i++;
				return "";
			}
			return "missing ')' in macro parameter list";
		}
		if (i >= tokens.size() || tokens[i].kind != ident_token)
			return "invalid macro parameter list";
		if (!names.emplace(tokens[i].text, (int32_t)m.params.size()).second)
			return "duplicate macro parameter " + tokens[i].text;
		m.params.push_back(tokens[i].text);
		i++;
		if (i < tokens.size() && tokens[i].is(")")) {
			i++;
			return "";
		}
		if (i >= tokens.size() || !tokens[i].is(","))
			return "missing ')' in macro parameter list";
		i++;
	}
}

}  // namespace

namespace {

// Reads a definition into m; "" or the error's message.
std::string parse_macro(const std::vector<token_t>& tokens, size_t first, macro_t* m)
{
	if (first >= tokens.size() || tokens[first].kind != ident_token)
		return "macro names must be identifiers";
	m->name = tokens[first].text;
	size_t i = first + 1;
	param_names_t names;
	if (i < tokens.size() && tokens[i].is("(") && !tokens[i].space) {
		m->function_like = true;
		std::string error = read_params(tokens, i, *m, names);
		if (!error.empty())
			return error;
	}
	for (; i < tokens.size(); i++) {
		token_t t = tokens[i];
		t.src = t.src_end = -1;
		if (t.kind == ident_token) {
			auto p = names.find(t.text);
			if (p != names.end())
				t.param = p->second;
		}
		m->body.push_back(std::move(t));
	}
	if (!m->body.empty()) {
		m->body.front().space = false;
		if (m->body.front().is("##") || m->body.back().is("##"))
			return "'##' cannot appear at either end of a macro";
	}
	return "";
}

}  // namespace

std::string define_macro(const std::vector<token_t>& tokens, size_t first)
{
	auto m = std::make_unique<macro_t>();
	std::string error = parse_macro(tokens, first, m.get());
	if (!error.empty())
		return error;
	m->id = next_id++;
	first_chars[(unsigned char)m->name[0]] = true;
	lengths |= length_bit(m->name.size());
	std::string_view key = m->name;
	// emplace would keep an existing entry, so the old one goes first. key stays valid through the
	// move, because the macro_t itself stays where it is on the heap.
	macros.erase(key);
	macros.emplace(key, std::move(m));
	return "";
}

void undefine_macro(const std::string& name)
{
	// The filters keep their marks, since other macros may share them; a stale mark costs a lookup
	// but never hides a macro.
	macros.erase(name);
}

bool is_defined(const std::string& name)
{
	return macros.count(name) != 0;
}

void clear_macros()
{
	macros.clear();
	std::fill(std::begin(first_chars), std::end(first_chars), false);
	lengths = 0;
}

const bool* macro_first_chars()
{
	return first_chars;
}

// The answer is exact, as a name that passes the filters is still looked up. name needs at least
// one character.
bool may_be_macro(const char* name, size_t length)
{
	if (!first_chars[(unsigned char)name[0]] || (lengths & length_bit(length)) == 0)
		return false;
	return macros.count(std::string_view(name, length)) != 0;
}

namespace {

typedef std::vector<token_t> tokens_t;

// The argument as a string literal: its tokens' spelling, one blank
// where white space stood, with quotes and backslashes of literals
// escaped.
token_t stringize(const tokens_t& arg, const token_t& where)
{
	token_t s;
	s.kind = string_token;
	s.space = where.space;
	s.line = where.line;
	s.text = "\"";
	for (size_t i = 0; i < arg.size(); i++) {
		if (i > 0 && arg[i].space)
			s.text += ' ';
		bool literal = arg[i].kind == string_token || arg[i].kind == char_token;
		for (char c : arg[i].text) {
			if (literal && (c == '"' || c == '\\'))
				s.text += '\\';
			s.text += c;
		}
	}
	s.text += '"';
	return s;
}

struct invocation_t {
	const macro_t* macro;
	const token_t* name;
	std::vector<tokens_t> args;
};

// What the expansions of one line share, arguments' included: the macros
// turned off, and the count of tokens produced, which a line may not pass
// (a few lines that each double the one before would otherwise ask for
// gigabytes).
constexpr size_t most_tokens_of_a_line = 1000000;

struct line_expansion_t {
	std::vector<uint32_t> off;  // by macro id: the expansions of it being read
	size_t produced = 0;

	bool is_off(uint32_t id) const { return id < off.size() && off[id] > 0; }
	void turn(uint32_t id, int by)
	{
		if (id >= off.size())
			off.resize((size_t)id + 1);
		off[id] += by;
	}
};

class expander_t {
public:
	expander_t(std::deque<token_t> input, const token_source_t* more, line_expansion_t& line)
		: input_(std::move(input)), more_(more), line_(line) {}
	~expander_t()
	{
		for (const context_t& context : contexts_)
			line_.turn(context.macro, -1);
	}
	expander_t(const expander_t&) = delete;
	expander_t& operator=(const expander_t&) = delete;

	void run(tokens_t& out)
	{
		while (!input_.empty()) {
			const macro_t* m;
			token_t t = pop(&m);
			if (m == nullptr || t.painted) {
				out.push_back(std::move(t));
				continue;
			}
			if (m->function_like && !next_is_paren()) {
				out.push_back(std::move(t));
				continue;
			}
			invocation_t call{m, &t, {}};
			if (m->function_like)
				read_args(call);
			push_front(substitute(call), call);
		}
	}

private:
	// The tokens of one expansion still to be read at the input's front.
	struct context_t {
		uint32_t macro;
		size_t left;
	};

	std::deque<token_t> input_;
	const token_source_t* more_;
	line_expansion_t& line_;
	std::vector<context_t> contexts_;
	int depth_ = 0;

	bool fill()
	{
		return more_ != nullptr && (*more_)(input_);
	}

	// The input's first token, and the macro it names (null for none).
	// The expansions read to their end are left first, turning their
	// macros on again; a token naming a macro still off is painted.
	token_t pop(const macro_t** macro = nullptr)
	{
		while (!contexts_.empty() && contexts_.back().left == 0) {
			line_.turn(contexts_.back().macro, -1);
			contexts_.pop_back();
		}
		if (!contexts_.empty())
			contexts_.back().left--;
		token_t t = std::move(input_.front());
		input_.pop_front();
		const macro_t* m = t.kind == ident_token && !t.painted ? find_macro(t.text) : nullptr;
		if (m != nullptr && line_.is_off(m->id))
			t.painted = true;
		if (macro != nullptr)
			*macro = m;
		return t;
	}

	bool next_is_paren()
	{
		while (input_.empty())
			if (!fill())
				return false;
		return input_.front().is("(");
	}

	token_t take(const invocation_t& call)
	{
		while (input_.empty())
			if (!fill())
				preprocessor_error(call.name->line, "unterminated argument list invoking macro %s",
					call.macro->name.c_str());
		return pop();
	}

	// Collects the arguments up to the closing parenthesis.
	void read_args(invocation_t& call)
	{
		const macro_t& m = *call.macro;
		take(call);  // '('
		call.args.emplace_back();
		int depth = 0;
		for (;;) {
			token_t t = take(call);
			if (t.is(")") && depth == 0) {
				check_count(call);
				return;
			}
			if (t.is("(")) {
				depth++;
			} else if (t.is(")")) {
				depth--;
			} else if (t.is(",") && depth == 0
					&& !(m.variadic && call.args.size() == m.params.size())) {
				call.args.emplace_back();
				continue;
			}
			call.args.back().push_back(std::move(t));
		}
	}

	void check_count(invocation_t& call)
	{
		const macro_t& m = *call.macro;
		size_t given = call.args.size();
		// read_args starts with one empty argument, so () has to count as none for a macro without
		// parameters, while a macro with one parameter gets it as empty. The variable arguments
		// may be left out altogether.
		if (m.params.empty() && given == 1 && call.args[0].empty())
			call.args.clear();
		else if (m.variadic && given + 1 == m.params.size())
			call.args.emplace_back();
		given = call.args.size();
		if (given != m.params.size())
			preprocessor_error(call.name->line, "macro %s takes %zu arguments, not %zu",
				m.name.c_str(), m.params.size(), given);
	}

	// The expansion of call goes to the input's front, its macro off until
	// it is read.
	void push_front(tokens_t tokens, const invocation_t& call)
	{
		line_.produced += tokens.size();
		if (line_.produced > most_tokens_of_a_line)
			preprocessor_error(call.name->line,
				"the macros of this line expand to more than %zu tokens", most_tokens_of_a_line);
		input_.insert(input_.begin(), std::make_move_iterator(tokens.begin()),
			std::make_move_iterator(tokens.end()));
		contexts_.push_back({call.macro->id, tokens.size()});
		line_.turn(call.macro->id, 1);
	}

	// An argument is expanded by an expander of its own, so invocations
	// nested in arguments nest calls; a bound keeps a hostile line from
	// exhausting the stack.
	tokens_t expanded(const tokens_t& arg, const invocation_t& call)
	{
		static constexpr int depth_limit = 200;
		if (depth_ >= depth_limit)
			preprocessor_error(call.name->line, "macro arguments nested more than %d deep", depth_limit);
		tokens_t out;
		expander_t inner(std::deque<token_t>(arg.begin(), arg.end()), nullptr, line_);
		inner.depth_ = depth_ + 1;
		inner.run(out);
		return out;
	}

	static void append(tokens_t& out, const tokens_t& tokens, bool space)
	{
		size_t first = out.size();
		out.insert(out.end(), tokens.begin(), tokens.end());
		if (first < out.size())
			out[first].space = space;
	}

	// Joins the last token of out with the first of rhs.
	static void paste(tokens_t& out, const tokens_t& rhs)
	{
		token_t& lhs = out.back();
		lhs.text += rhs.front().text;
		lhs.painted = false;  // a new token
		if (!lhs.text.empty() && lhs.kind != ident_token && lhs.kind != number_token)
			token_end(lhs.text.data(), lhs.text.data() + lhs.text.size(), lhs.kind);
		out.insert(out.end(), rhs.begin() + 1, rhs.end());
	}

	tokens_t substitute(const invocation_t& call)
	{
		const macro_t& m = *call.macro;
		const tokens_t& body = m.body;
		std::vector<tokens_t> expanded_args(call.args.size());
		std::vector<bool> done(call.args.size(), false);
		tokens_t out;
		for (size_t i = 0; i < body.size(); i++) {
			const token_t& b = body[i];
			bool before_paste = i + 1 < body.size() && body[i + 1].is("##");
			if (m.function_like && b.is("#") && i + 1 < body.size() && body[i + 1].param >= 0) {
				out.push_back(stringize(call.args[(size_t)body[i + 1].param], b));
				i++;
			} else if (b.is("##")) {
				const token_t& next = body[++i];
				tokens_t rhs = next.param >= 0 ? call.args[(size_t)next.param] : tokens_t{next};
				if (!out.empty() && out.back().kind == placemarker_token) {
					out.pop_back();
					if (rhs.empty())
						out.push_back(placemarker());
					else
						append(out, rhs, false);
				} else if (rhs.empty()) {
					// A comma pasted to empty variable arguments goes with them.
					if (next.param >= 0 && m.variadic && (size_t)next.param + 1 == m.params.size()
							&& !out.empty() && out.back().is(","))
						out.pop_back();
				} else if (out.empty()) {
					append(out, rhs, false);
				} else {
					paste(out, rhs);
				}
			} else if (b.param >= 0) {
				size_t p = (size_t)b.param;
				if (before_paste) {
					if (call.args[p].empty())
						out.push_back(placemarker());
					else
						append(out, call.args[p], b.space);
				} else {
					if (!done[p]) {
						expanded_args[p] = expanded(call.args[p], call);
						done[p] = true;
					}
					append(out, expanded_args[p], b.space);
				}
			} else {
				out.push_back(b);
			}
		}
		tokens_t result;
		for (token_t& t : out) {
			if (t.kind == placemarker_token)
				continue;
			t.src = t.src_end = -1;
			t.param = -1;
			t.line = call.name->line;
			result.push_back(std::move(t));
		}
		if (!result.empty())
			result.front().space = call.name->space;
		return result;
	}

	static token_t placemarker()
	{
		token_t t;
		t.kind = placemarker_token;
		t.space = false;
		return t;
	}
};

}  // namespace

void expand_macros(std::deque<token_t> input, const token_source_t* more, std::vector<token_t>& out)
{
	line_expansion_t line;
	expander_t(std::move(input), more, line).run(out);
}

// Turns X into "X 1", X=2 into "X 2" and F(a)=a+1 into "F(a) a+1", the text that would follow
// #define. On false, text may hold a partial result.
bool definition_text(const char* definition, std::string& text)
{
	if (definition == nullptr || !is_ident_start(definition[0]))
		return false;
	const char* p = definition + 1;
	while (is_ident_char(*p))
		p++;
	text.assign(definition, p);
	if (*p == '(') {
		const char* close = strchr(p, ')');
		if (close == nullptr)
			return false;
		text.append(p, close + 1);
		p = close + 1;
	}
	if (*p == '\0') {
		text += " 1";
		return true;
	}
	if (*p != '=')
		return false;
	text += ' ';
	text += p + 1;
	if (text.find('\n') != std::string::npos)
		return false;
	std::vector<token_t> tokens;
	bool in_comment = false;
	tokenize(text, 0, text.size(), 0, in_comment, tokens);
	// Parsed only to find errors: the macro is dropped and the table stays as it was.
	macro_t m;
	return !in_comment && parse_macro(tokens, 0, &m).empty();
}

}  // namespace quor
