// The preprocessor's reading of one file: physical lines joined into
// logical ones, directives, the conditional groups, and the text handed
// to the scanner. A line with no directive, no include and no name that
// may be a macro goes to the scanner as it is, without being taken apart.
#include "preprocessor/preprocessor.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/abort.h"
#include "base/position.h"
#include "base/state.h"
#include "preprocessor/condition.h"
#include "preprocessor/macros.h"

namespace quor {

namespace {

// One open conditional group.
struct group_t {
	int32_t line;        // of its #if, #ifdef or #ifndef
	const char* opener;  // which of them
	bool parent_active;
	bool active;         // the current branch is read
	bool taken;          // a branch has been read, or none may be
	bool else_seen;
};

// Lines joined by backslash-newline; newlines counts every line break
// they took from the file, which the output gives back.
struct logical_t {
	std::string text;
	int32_t line = 0;
	int32_t newlines = 0;
	size_t start = 0;       // where reading starts: after a comment's end, or an include
	bool line_start = true; // start is the start of a line, where a directive can stand
};

// What a pass over text finds without taking it apart.
struct scan_t {
	bool macro = false;               // a name that may be a macro, before any include
	const char* include = nullptr;    // an include's '#'
	const char* include_end = nullptr;
};

scan_t scan_text(const char* p, const char* end, bool& in_comment)
{
	scan_t found;
	for (;;) {
		p = skip_space(p, end, in_comment);
		if (p == end)
			return found;
		token_kind kind;
		const char* stop = token_end(p, end, kind);
		if (kind == ident_token && may_be_macro(p, (size_t)(stop - p))) {
			found.macro = true;
		} else if (*p == '#' && kind == punct_token) {
			const char* close = include_end(p, end);
			if (close != nullptr) {
				found.include = p;
				found.include_end = close;
				return found;
			}
		}
		p = stop;
	}
}

// The characters that stop the pass over plain lines, found sixteen at a
// time while they are few.
class stop_set_t {
public:
	explicit stop_set_t(const bool* first_chars)
	{
		memcpy(table_, first_chars, sizeof table_);
		table_[(unsigned char)'#'] = table_[(unsigned char)'/'] = table_[(unsigned char)'\\'] = true;
		for (int c = 0; c < 256; c++)
			if (table_[c] && count_ < max_few)
				few_[count_++] = (char)c;
			else if (table_[c])
				count_ = max_few + 1;
		// Unused places repeat a stop, so that every place is compared.
		for (int i = count_; i < max_few; i++)
			few_[i] = '#';
	}

	// The first stop at or after p, or limit; lines counts the line
	// breaks passed on the way.
	const char* find(const char* p, const char* limit, int32_t& lines) const
	{
#if defined(__SSE2__)
		if (count_ <= max_few) {
			__m128i wanted[max_few];
			for (int i = 0; i < max_few; i++)
				wanted[i] = _mm_set1_epi8(few_[i]);
			const __m128i newline = _mm_set1_epi8('\n');
			const __m128i zero = _mm_setzero_si128();
			// Each lane counts its line breaks, up to 255 before the lanes
			// are added up.
			__m128i lanes = zero;
			int in_lanes = 0;
			for (; limit - p >= 16; p += 16) {
				__m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
				__m128i hit = _mm_cmpeq_epi8(chunk, wanted[0]);
				for (int i = 1; i < max_few; i++)
					hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, wanted[i]));
				int mask = _mm_movemask_epi8(hit);
				if (mask != 0) {
					lines += lane_sum(lanes);
					const char* stop = p + __builtin_ctz((unsigned)mask);
					for (; p < stop; p++)
						lines += *p == '\n';
					return stop;
				}
				lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(chunk, newline));
				if (++in_lanes == 255) {
					lines += lane_sum(lanes);
					lanes = zero;
					in_lanes = 0;
				}
			}
			lines += lane_sum(lanes);
		}
#endif
		for (; p < limit && !table_[(unsigned char)*p]; p++)
			lines += *p == '\n';
		return p;
	}

private:
	static constexpr int max_few = 8;

#if defined(__SSE2__)
	static int32_t lane_sum(__m128i lanes)
	{
		__m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
		return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
	}
#endif

	bool table_[256];
	char few_[max_few] = {};
	int count_ = 0;
};

bool ends_in_splice(const char* p, size_t n)
{
	return (n >= 2 && p[n - 1] == '\n' && p[n - 2] == '\\')
		|| (n >= 3 && p[n - 1] == '\n' && p[n - 2] == '\r' && p[n - 3] == '\\');
}

class file_reader_t {
public:
	explicit file_reader_t(FILE* file) : file_(file) {}

	size_t read(char* buffer, size_t size)
	{
		// A new read means the scanner has taken all that was given out,
		// an include's text too.
		if (pending_.empty())
			cut_ = false;
		out_ = buffer;
		room_ = size;
		drain();
		if (pending_.empty() && !cut_ && !finished_ && raw_pos_ == raw_len_ && !raw_eof_
				&& rest_ == nullptr && stash_ == nullptr && active())
			read_in_place();
		while (room_ > 0 && pending_.empty() && !cut_ && !finished_) {
			if (!process_next())
				finish();
		}
		drain();
		return size - room_;
	}

private:
	FILE* file_;
	std::vector<char> raw_ = std::vector<char>(65536);
	size_t raw_pos_ = 0;
	size_t raw_len_ = 0;
	bool raw_eof_ = false;
	int32_t line_ = 1;
	bool in_comment_ = false;
	std::vector<group_t> groups_;
	std::string pending_;
	size_t pending_pos_ = 0;
	bool cut_ = false;
	bool finished_ = false;
	std::unique_ptr<logical_t> stash_;  // a line read ahead that must be read as a line
	std::unique_ptr<logical_t> rest_;   // what follows an include on its line
	char* out_ = nullptr;
	size_t room_ = 0;
	int32_t emitted_ = 0;  // line breaks given out for the current logical line

	bool active() const
	{
		return groups_.empty() || groups_.back().active;
	}

	// Output -----------------------------------------------------------

	void drain()
	{
		size_t n = std::min(room_, pending_.size() - pending_pos_);
		memcpy(out_, pending_.data() + pending_pos_, n);
		out_ += n;
		room_ -= n;
		pending_pos_ += n;
		if (pending_pos_ == pending_.size()) {
			pending_.clear();
			pending_pos_ = 0;
		}
	}

	void emit(const char* text, size_t n)
	{
		for (const char* nl = text; (nl = static_cast<const char*>(memchr(nl, '\n',
				(size_t)(text + n - nl)))) != nullptr; nl++)
			emitted_++;
		if (pending_.empty()) {
			size_t direct = std::min(room_, n);
			memcpy(out_, text, direct);
			out_ += direct;
			room_ -= direct;
			text += direct;
			n -= direct;
		}
		pending_.append(text, n);
	}

	void emit(const std::string& text, size_t from, size_t to)
	{
		emit(text.data() + from, to - from);
	}

	// Gives back the line breaks of a logical line that its output lacks.
	void pad(const logical_t& l)
	{
		while (emitted_ < l.newlines)
			emit("\n", 1);
	}

	// Input ------------------------------------------------------------

	// The next physical line, its line break included; false at the end.
	bool physical_line(const char*& text, size_t& n)
	{
		for (;;) {
			const char* start = raw_.data() + raw_pos_;
			const char* nl = static_cast<const char*>(memchr(start, '\n', raw_len_ - raw_pos_));
			if (nl != nullptr || (raw_eof_ && raw_pos_ < raw_len_)) {
				n = nl != nullptr ? (size_t)(nl + 1 - start) : raw_len_ - raw_pos_;
				text = start;
				raw_pos_ += n;
				return true;
			}
			if (raw_eof_)
				return false;
			refill();
		}
	}

	void refill()
	{
		memmove(raw_.data(), raw_.data() + raw_pos_, raw_len_ - raw_pos_);
		raw_len_ -= raw_pos_;
		raw_pos_ = 0;
		if (raw_len_ == raw_.size())
			raw_.resize(raw_.size() * 2);
		size_t count = fread(raw_.data() + raw_len_, 1, raw_.size() - raw_len_, file_);
		if (count == 0 && ferror(file_))
			abort_compile(QUOR_COMPILE_ERR, "cannot read %s", lexfile);
		raw_eof_ = count == 0;
		raw_len_ += count;
	}

	// Adds the physical line and those that backslash-newline joins to it.
	void join(logical_t& l, const char* text, size_t n)
	{
		for (;;) {
			bool splice = ends_in_splice(text, n);
			l.text.append(text, n);
			if (n > 0 && text[n - 1] == '\n')
				l.newlines++;
			if (!splice)
				break;
			l.text.resize(l.text.size() - (text[n - 2] == '\r' ? 3 : 2));
			if (!physical_line(text, n))
				break;
		}
		line_ = l.line + l.newlines;
	}

	bool read_logical(logical_t& l)
	{
		const char* text;
		size_t n;
		if (!physical_line(text, n))
			return false;
		l = logical_t();
		l.line = line_;
		join(l, text, n);
		return true;
	}

	// Lines ------------------------------------------------------------

	bool process_next()
	{
		if (rest_ != nullptr) {
			std::unique_ptr<logical_t> rest = std::move(rest_);
			emitted_ = 0;
			process_text(*rest);
			return true;
		}
		if (stash_ != nullptr) {
			std::unique_ptr<logical_t> line = std::move(stash_);
			emitted_ = 0;
			process_logical(*line);
			return true;
		}
		if (active() && plain_block())
			return true;
		const char* text;
		size_t n;
		if (!physical_line(text, n))
			return false;
		emitted_ = 0;
		if (!in_comment_ && active() && !ends_in_splice(text, n) && plain(text, n)) {
			emit(text, n);
			line_ += emitted_;
			return true;
		}
		logical_t l;
		l.line = line_;
		join(l, text, n);
		process_logical(l);
		return true;
	}

	// Gives out at once the whole lines read ahead that need nothing done,
	// as many as fit; false when the first does not.
	bool plain_block()
	{
		const char* start = raw_.data() + raw_pos_;
		size_t n = plain_lines(start, std::min(raw_len_ - raw_pos_, room_));
		if (n == 0)
			return false;
		memcpy(out_, start, n);
		out_ += n;
		room_ -= n;
		raw_pos_ += n;
		return true;
	}

	// Reads the file straight into the scanner's buffer and leaves there
	// the whole lines that need nothing done; the rest is read line by
	// line from raw_.
	void read_in_place()
	{
		size_t count = fread(out_, 1, room_, file_);
		if (count == 0) {
			if (ferror(file_))
				abort_compile(QUOR_COMPILE_ERR, "cannot read %s", lexfile);
			raw_eof_ = true;
			return;
		}
		size_t n = plain_lines(out_, count);
		size_t rest = count - n;
		if (raw_.size() < rest)
			raw_.resize(rest);
		memcpy(raw_.data(), out_ + n, rest);
		raw_pos_ = 0;
		raw_len_ = rest;
		out_ += n;
		room_ -= n;
	}

	// The bytes of the whole lines at start that need nothing done; line_
	// and in_comment_ move past them. Most of a large script goes this
	// way, so only the characters that can matter stop the pass: a '#', a
	// '/', a backslash and the first letter of a macro name. A line with
	// a comment or a possible macro name in it (even inside a literal) is
	// left to the line-by-line reading.
	size_t plain_lines(const char* start, size_t available)
	{
		const char* last = static_cast<const char*>(memrchr(start, '\n', available));
		if (last == nullptr)
			return 0;
		const char* limit = last + 1;
		stop_set_t stops(macro_first_chars());
		const char* p = start;
		int32_t lines = 0;  // the line breaks before p
		bool in_comment = in_comment_;
		bool after_comment = in_comment;  // the first line is the end of a comment
		if (in_comment) {
			p = comment_end(p, limit, lines, in_comment);
			if (in_comment) {
				line_ += lines;
				return (size_t)(limit - start);
			}
		}
		const char* stop = limit;
		while (p < limit) {
			p = stops.find(p, limit, lines);
			if (p == limit)
				break;
			char c = *p;
			if (c == '\\') {
				if (p[1] == '\n' || (p[1] == '\r' && p[2] == '\n')) {
					stop = p;
					break;
				}
				p++;
			} else if (c == '#') {
				const char* nl = static_cast<const char*>(memrchr(start, '\n', (size_t)(p - start)));
				const char* q = nl != nullptr ? nl + 1 : start;
				bool first_token = nl != nullptr || !after_comment;
				while (q < p && is_blank(*q))
					q++;
				if ((first_token && q == p) || include_end(p, limit) != nullptr) {
					stop = p;
					break;
				}
				p++;
			} else if (c == '/') {
				if (p[1] == '*' || p[1] == '/') {
					stop = p;
					break;
				}
				p++;
			} else {
				const char* name = p;
				while (is_ident_char(*p))
					p++;
				if (may_be_macro(name, (size_t)(p - name))) {
					stop = name;
					break;
				}
			}
		}
		const char* end = limit;
		if (stop != limit) {
			const char* nl = static_cast<const char*>(memrchr(start, '\n', (size_t)(stop - start)));
			end = nl != nullptr ? nl + 1 : start;
		}
		if (end == start)
			return 0;
		in_comment_ = false;
		line_ += lines;
		return (size_t)(end - start);
	}

	// Past the "*/" that closes a comment, counting the line breaks on the
	// way; limit, with in_comment still set, when none comes before it.
	static const char* comment_end(const char* p, const char* limit, int32_t& lines, bool& in_comment)
	{
		for (; p < limit; p++) {
			if (*p == '\n')
				lines++;
			else if (*p == '*' && p + 1 < limit && p[1] == '/') {
				in_comment = false;
				return p + 2;
			}
		}
		return limit;
	}

	// Whether a line needs nothing done: no directive, include or macro.
	bool plain(const char* text, size_t n)
	{
		const char* end = text + n;
		const char* p = text;
		while (p < end && is_blank(*p))
			p++;
		if (p < end && *p == '#')
			return false;
		bool in_comment = false;
		scan_t found = scan_text(p, end, in_comment);
		if (found.macro || found.include != nullptr)
			return false;
		in_comment_ = in_comment;
		return true;
	}

	// The directive's name at the start of the line: "" for a lone '#',
	// null when the line is no directive (a '#' before a quote, a digit).
	static bool directive_at(const logical_t& l, std::vector<token_t>& tokens)
	{
		const char* p = l.text.data();
		const char* end = p + l.text.size();
		while (p < end && is_blank(*p))
			p++;
		if (p == end || *p != '#' || (p + 1 < end && p[1] == '#'))
			return false;
		bool in_comment = false;
		tokenize(l.text, (size_t)(p - l.text.data()), l.text.size(), l.line, in_comment, tokens);
		return tokens.size() == 1 || tokens[1].kind == ident_token;
	}

	void process_logical(logical_t& l)
	{
		if (in_comment_) {
			const char* text = l.text.data();
			const char* after = skip_space(text, text + l.text.size(), in_comment_);
			if (in_comment_ || !active()) {
				if (active())
					emit(l.text, 0, l.text.size());
				if (!in_comment_)
					track_comments(l, (size_t)(after - text));
				pad(l);
				return;
			}
			l.start = (size_t)(after - text);
			l.line_start = false;
			process_text(l);
			return;
		}
		std::vector<token_t> tokens;
		if (directive_at(l, tokens)) {
			directive(l, tokens);
			return;
		}
		if (!active()) {
			track_comments(l, 0);
			pad(l);
			return;
		}
		process_text(l);
	}

	// A skipped line still opens and closes comments.
	void track_comments(const logical_t& l, size_t from)
	{
		const char* end = l.text.data() + l.text.size();
		scan_text(l.text.data() + from, end, in_comment_);
	}

	void process_text(logical_t& l)
	{
		const char* base = l.text.data();
		const char* end = base + l.text.size();
		bool in_comment = in_comment_;
		scan_t found = scan_text(base + l.start, end, in_comment);
		size_t segment_end = found.include != nullptr ? (size_t)(found.include - base) : l.text.size();
		if (!found.macro) {
			emit(l.text, 0, segment_end);
			if (found.include == nullptr)
				in_comment_ = in_comment;
		} else {
			expand_segment(l, segment_end, found.include == nullptr);
		}
		if (found.include == nullptr) {
			pad(l);
			return;
		}
		// The include's text goes to the scanner now, and the rest of the
		// line only once the scanner has read the included file. The
		// scanner looks one character past the closing quote before it
		// opens the file, so one goes with it: the blank or line break
		// that follows, or else a blank of its own.
		size_t close = (size_t)(found.include_end - base);
		emit(l.text, segment_end, close);
		if (close < l.text.size() && (is_blank(base[close]) || base[close] == '\n')) {
			emit(l.text, close, close + 1);
			close++;
		} else
			emit(" ", 1);
		rest_ = std::make_unique<logical_t>();
		rest_->text = l.text.substr(close);
		rest_->line = l.line;
		rest_->newlines = l.newlines - emitted_;
		rest_->line_start = false;
		cut_ = true;
	}

	// Expands the macros of l.text[l.start, segment_end); pull says whether
	// an invocation may read on into the lines that follow. Tokens that
	// stay as written go out with the text between them; the others, each
	// after a blank.
	void expand_segment(logical_t& l, size_t segment_end, bool pull)
	{
		std::vector<token_t> source;
		tokenize(l.text, l.start, segment_end, l.line, in_comment_, source);
		source_end_ = source.empty() ? (int32_t)l.start : source.back().src_end;
		token_source_t more = [&](std::deque<token_t>& input) {
			return pull && read_on(l, input);
		};
		std::vector<token_t> out;
		expand_macros(std::deque<token_t>(source.begin(), source.end()), &more, out);
		emit(l.text, 0, l.start);
		size_t pos = l.start;
		int32_t last = -1;  // the end of the token just written if it stood so; -2 if not
		for (const token_t& t : out) {
			if (t.src >= 0 && t.prev_end == last) {
				emit(l.text, pos, (size_t)t.src_end);
			} else {
				emit(" ", 1);
				if (t.src >= 0)
					emit(l.text, (size_t)t.src, (size_t)t.src_end);
				else
					emit(t.text, 0, t.text.size());
			}
			if (t.src >= 0)
				pos = (size_t)t.src_end;
			last = t.src >= 0 ? t.src_end : -2;
		}
		size_t end = pull ? l.text.size() : segment_end;
		emit(l.text, (size_t)source_end_, end);
	}

	int32_t source_end_ = 0;  // where the last token of the line being expanded ends

	// Reads the next line into an invocation that goes on past its line;
	// a directive line or the end of the file ends it.
	bool read_on(logical_t& l, std::deque<token_t>& input)
	{
		if (stash_ != nullptr)
			return false;
		auto next = std::make_unique<logical_t>();
		if (!read_logical(*next))
			return false;
		std::vector<token_t> ignored;
		if (!in_comment_ && directive_at(*next, ignored)) {
			stash_ = std::move(next);
			return false;
		}
		size_t from = l.text.size();
		l.text += next->text;
		l.newlines += next->newlines;
		std::vector<token_t> tokens;
		tokenize(l.text, from, l.text.size(), next->line, in_comment_, tokens);
		if (!tokens.empty()) {
			tokens.front().prev_end = source_end_;
			source_end_ = tokens.back().src_end;
		}
		input.insert(input.end(), tokens.begin(), tokens.end());
		return true;
	}

	// Directives -------------------------------------------------------

	void directive(logical_t& l, std::vector<token_t>& tokens)
	{
		// A comment that the directive's line leaves open takes the lines
		// up to its end into the directive.
		bool in_comment = false;
		{
			std::vector<token_t> check;
			tokenize(l.text, 0, l.text.size(), l.line, in_comment, check);
		}
		while (in_comment) {
			logical_t next;
			if (!read_logical(next))
				preprocessor_error(line_, "forgot to close /*..*/ comment");
			size_t from = l.text.size();
			l.text += next.text;
			l.newlines += next.newlines;
			tokenize(l.text, from, l.text.size(), next.line, in_comment, tokens);
		}
		std::string name = tokens.size() > 1 ? tokens[1].text : "";
		if (name == "include") {
			if (active())
				process_text(l);
			else
				pad(l);
			return;
		}
		pad(l);
		if (conditional(name, l, tokens) || !active() || name.empty() || name == "pragma")
			return;
		if (name == "define") {
			std::string error = define_macro(tokens, 2);
			if (!error.empty())
				preprocessor_error(l.line, "%s", error.c_str());
		} else if (name == "undef") {
			if (tokens.size() < 3 || tokens[2].kind != ident_token)
				preprocessor_error(l.line, "macro names must be identifiers");
			undefine_macro(tokens[2].text);
		} else if (name == "error") {
			preprocessor_error(l.line, "#error %s", rest_of_line(l, tokens).c_str());
		} else {
			preprocessor_error(l.line, "unknown directive #%s", name.c_str());
		}
	}

	// The directive's text after its name, blanks trimmed.
	static std::string rest_of_line(const logical_t& l, const std::vector<token_t>& tokens)
	{
		if (tokens.size() < 3)
			return "";
		return l.text.substr((size_t)tokens[2].src, (size_t)(tokens.back().src_end - tokens[2].src));
	}

	std::string macro_name(const std::vector<token_t>& tokens, const std::string& name, int32_t line)
	{
		if (tokens.size() < 3 || tokens[2].kind != ident_token)
			preprocessor_error(line, "#%s needs a macro name", name.c_str());
		return tokens[2].text;
	}

	// Carries out #if, #ifdef, #ifndef, #elif, #else and #endif, in
	// skipped groups too; false for any other directive.
	bool conditional(const std::string& name, const logical_t& l, const std::vector<token_t>& tokens)
	{
		bool live = active();
		if (name == "if" || name == "ifdef" || name == "ifndef") {
			bool value = false;
			if (live && name == "if")
				value = evaluate_condition(tokens, 2, l.line);
			else if (live)
				value = is_defined(macro_name(tokens, name, l.line)) == (name == "ifdef");
			const char* opener = name == "if" ? "#if" : name == "ifdef" ? "#ifdef" : "#ifndef";
			groups_.push_back(group_t{l.line, opener, live, live && value, !live || value, false});
			return true;
		}
		if (name != "elif" && name != "else" && name != "endif")
			return false;
		if (groups_.empty())
			preprocessor_error(l.line, "#%s without #if", name.c_str());
		group_t& g = groups_.back();
		if (name == "endif") {
			groups_.pop_back();
			return true;
		}
		if (g.else_seen)
			preprocessor_error(l.line, "#%s after #else", name.c_str());
		if (name == "else") {
			g.active = g.parent_active && !g.taken;
			g.taken = true;
			g.else_seen = true;
		} else {
			g.active = g.parent_active && !g.taken && evaluate_condition(tokens, 2, l.line);
			g.taken = g.taken || g.active;
		}
		return true;
	}

	void finish()
	{
		finished_ = true;
		if (!groups_.empty())
			preprocessor_error(groups_.back().line, "unterminated %s", groups_.back().opener);
	}
};

std::vector<std::unique_ptr<file_reader_t>> readers;
bool running = false;

void define_text(const std::string& text)
{
	std::vector<token_t> tokens;
	bool in_comment = false;
	tokenize(text, 0, text.size(), 0, in_comment, tokens);
	define_macro(tokens, 0);
}

}  // namespace

bool preprocessing()
{
	return running;
}

void start_preprocessing()
{
	clear_macros();
	readers.clear();
	running = true;
	define_text("__QUOR__ 1");
	std::string text;
	for (const char* definition : macro_definitions)
		if (definition_text(definition, text))
			define_text(text);
}

void stop_preprocessing()
{
	readers.clear();
	clear_macros();
	running = false;
}

void enter_preprocessed_file(FILE* file)
{
	readers.push_back(std::make_unique<file_reader_t>(file));
}

void leave_preprocessed_file()
{
	if (!readers.empty())
		readers.pop_back();
}

size_t read_preprocessed(char* buffer, size_t size)
{
	return readers.back()->read(buffer, size);
}

}  // namespace quor
