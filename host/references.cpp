// A small scanner over script text that knows just enough of the token
// rules (comments, string, raw and four-character literals, numbers,
// identifiers) to find #include and import where the compiler finds them.
#include "references.h"

#include <cstring>

namespace quor {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_ident_start(char c) { return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ident_char(char c) { return is_ident_start(c) || is_digit(c); }

bool is_space_or_quote(char c) { return is_blank(c) || c == '\n' || c == '"'; }

int hex_value(char c)
{
	if (is_digit(c))
		return c - '0';
	return (c | 0x20) - 'a' + 10;
}

class scanner_t {
public:
	explicit scanner_t(const std::string& text) : text_(text) {}

	std::vector<reference_t> scan();

private:
	const std::string& text_;
	size_t pos_ = 0;
	std::vector<reference_t> found_;

	char at(size_t offset = 0) const
	{
		return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0';
	}
	bool at_end(size_t offset = 0) const { return pos_ + offset >= text_.size(); }
	bool looking_at(const char* prefix) const
	{
		return text_.compare(pos_, strlen(prefix), prefix) == 0;
	}

	void scan_token();
	void skip_line_comment();
	void skip_block_comment();
	void skip_gap();
	void skip_literal();
	void skip_code();
	void skip_number();
	bool skip_digits(bool (*is_ok)(char), size_t limit);
	bool at_include_directive() const;
	void read_include();
	void read_identifier();
	void read_import();
	bool read_string(std::string& bytes);
	void read_escape(std::string& bytes);
};

std::vector<reference_t> scanner_t::scan()
{
	while (!at_end())
		scan_token();
	return found_;
}

void scanner_t::scan_token()
{
	char c = at();
	if (looking_at("//"))
		skip_line_comment();
	else if (looking_at("/*"))
		skip_block_comment();
	else if (c == '"' || looking_at("$\""))
		skip_literal();
	else if (c == '\'')
		skip_code();
	else if (at_include_directive())
		read_include();
	else if (is_ident_start(c))
		read_identifier();
	else if (is_digit(c))
		skip_number();
	else
		pos_++;
}

void scanner_t::skip_line_comment()
{
	while (!at_end() && at() != '\n')
		pos_++;
}

void scanner_t::skip_block_comment()
{
	size_t close = text_.find("*/", pos_ + 2);
	pos_ = close == std::string::npos ? text_.size() : close + 2;
}

// White space and comments, as between two tokens.
void scanner_t::skip_gap()
{
	while (!at_end()) {
		if (is_space(at()))
			pos_++;
		else if (looking_at("//"))
			skip_line_comment();
		else if (looking_at("/*"))
			skip_block_comment();
		else
			return;
	}
}

// A string or raw literal; a newline ends it as the compiler's error would.
void scanner_t::skip_literal()
{
	pos_ += at() == '$' ? 2 : 1;
	while (!at_end() && at() != '\n') {
		char c = at();
		if (c == '"') {
			pos_++;
			return;
		}
		pos_ += c == '\\' && !at_end(1) && at(1) != '\n' ? 2 : 1;
	}
}

// '....' is a code only with four characters, none a newline.
void scanner_t::skip_code()
{
	for (size_t i = 1; i <= 4; i++) {
		if (at_end(i) || at(i) == '\n') {
			pos_++;
			return;
		}
	}
	pos_ += at(5) == '\'' ? 6 : 1;
}

bool scanner_t::skip_digits(bool (*is_ok)(char), size_t limit)
{
	size_t count = 0;
	while (count < limit && !at_end() && is_ok(at())) {
		pos_++;
		count++;
	}
	return count > 0;
}

// Only the length matters here: an identifier right after a number
// (0x1import) starts where the number's longest match ends.
void scanner_t::skip_number()
{
	char prefix = at(1) | 0x20;
	if (at() == '0' && prefix == 'x' && is_hex(at(2))) {
		pos_ += 2;
		skip_digits(is_hex, 16);
		return;
	}
	if (at() == '0' && prefix == 'b' && (at(2) == '0' || at(2) == '1')) {
		pos_ += 2;
		skip_digits([](char c) { return c == '0' || c == '1'; }, 64);
		return;
	}
	skip_digits(is_digit, std::string::npos);
	if (at() == '.') {
		pos_++;
		skip_digits(is_digit, std::string::npos);
	}
	char sign = at(1);
	size_t digit_at = sign == '+' || sign == '-' ? 2 : 1;
	if ((at() | 0x20) == 'e' && is_digit(at(digit_at))) {
		pos_ += digit_at;
		skip_digits(is_digit, std::string::npos);
	}
}

bool scanner_t::at_include_directive() const
{
	if (!looking_at("#include") || !is_blank(at(8)))
		return false;
	size_t i = 8;
	while (is_blank(at(i)))
		i++;
	return at(i) == '"';
}

// The name is the run up to the closing quote, without blanks; text that
// fits no name is passed over as the scanner does, and a newline ends the
// directive unread.
void scanner_t::read_include()
{
	pos_ = text_.find('"', pos_) + 1;
	while (!at_end() && at() != '\n') {
		if (is_blank(at())) {
			pos_++;
			continue;
		}
		size_t end = pos_;
		while (end < text_.size() && !is_space_or_quote(text_[end]))
			end++;
		if (end > pos_ && end < text_.size() && text_[end] == '"') {
			found_.push_back({text_.substr(pos_, end - pos_), true});
			pos_ = end + 1;
			return;
		}
		// Every later start in the run fails the same way.
		pos_ = end > pos_ ? end : pos_ + 1;
	}
}

void scanner_t::read_identifier()
{
	size_t start = pos_;
	while (!at_end() && is_ident_char(at()))
		pos_++;
	if (text_.compare(start, pos_ - start, "import") == 0)
		read_import();
}

void scanner_t::read_import()
{
	skip_gap();
	if (at() != '"')
		return;
	std::string bytes;
	if (read_string(bytes))
		found_.push_back({bytes.substr(0, bytes.find('\0')), false});
}

// A string literal with its escapes, joined to the next one across white
// space as the scanner joins them. False when it is not closed.
bool scanner_t::read_string(std::string& bytes)
{
	pos_++;
	while (!at_end() && at() != '\n') {
		char c = at();
		if (c == '\\' && !at_end(1) && at(1) != '\n') {
			read_escape(bytes);
			continue;
		}
		pos_++;
		if (c != '"') {
			bytes += c;
			continue;
		}
		size_t gap = pos_;
		while (gap < text_.size() && is_space(text_[gap]))
			gap++;
		if (gap == pos_ || gap >= text_.size() || text_[gap] != '"')
			return true;
		pos_ = gap + 1;
	}
	return false;
}

void scanner_t::read_escape(std::string& bytes)
{
	static const char letters[] = "bfnrtv0";
	static const char values[] = "\b\f\n\r\t\v";
	char c = at(1);
	if (is_octal(c) && is_octal(at(2)) && is_octal(at(3))) {
		bytes += (char)(((c - '0') << 6) | ((at(2) - '0') << 3) | (at(3) - '0'));
		pos_ += 4;
	} else if (c == '0' && (at(2) | 0x20) == 'x' && is_hex(at(3)) && is_hex(at(4))) {
		bytes += (char)(hex_value(at(3)) << 4 | hex_value(at(4)));
		pos_ += 5;
	} else if ((c | 0x20) == 'x' && is_hex(at(2)) && is_hex(at(3))) {
		bytes += (char)(hex_value(at(2)) << 4 | hex_value(at(3)));
		pos_ += 4;
	} else {
		const char* letter = c != '\0' ? strchr(letters, c) : nullptr;
		bytes += letter != nullptr ? values[letter - letters] : c;
		pos_ += 2;
	}
}

}  // namespace

std::vector<reference_t> find_references(const std::string& text)
{
	return scanner_t(text).scan();
}

}  // namespace quor
