// Selectors: their parsing, by the rules the command's help gives, and
// the matching of resources against them.
#include "selection.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "quor.h"

namespace quor {

namespace {

// A decimal integer with an optional sign, alone: what an id is.
bool is_number(const std::string& text)
{
	// A sign with no digit after it leaves i at the end, as empty text does, and neither is a
	// number.
	size_t i = text.size() > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
	if (i == text.size())
		return false;
	for (; i < text.size(); i++)
		if (text[i] < '0' || text[i] > '9')
			return false;
	return true;
}

bool read_id(const std::string& text, int32_t& id, std::string& error)
{
	// strtoll tells of overflow through errno, which it leaves alone on success, so an older value
	// must be cleared first. The comparison catches what fits long long but not an id, such as
	// 2147483648. The text must have passed is_number, since trailing characters are not looked
	// for here.
	errno = 0;
	long long value = strtoll(text.c_str(), nullptr, 10);
	if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
		error = "the id " + text + " is out of range (ids are 32-bit signed numbers)";
		return false;
	}
	id = (int32_t)value;
	return true;
}

// The first character is the highest byte, so CSTR gives 0x43535452. The casts through unsigned
// char keep a character above 0x7F from spreading its sign into the other bytes.
uint32_t code_of(const char* four)
{
	return (uint32_t)(unsigned char)four[0] << 24 | (uint32_t)(unsigned char)four[1] << 16
		| (uint32_t)(unsigned char)four[2] << 8 | (uint32_t)(unsigned char)four[3];
}

bool is_hex_code(const std::string& text)
{
	if (text.size() != 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
		return false;
	return strspn(text.c_str() + 2, "0123456789abcdefABCDEF") == 8;
}

// The forms are tried in a fixed order: any four characters are taken as a code before the
// built-in names are asked. In the quoted form, six characters with the quotes, the code starts at
// the second.
bool parse_type(const std::string& text, uint32_t& type, std::string& error)
{
	if (text.size() == 4) {
		type = code_of(text.c_str());
		return true;
	}
	if (text.size() == 6 && text.front() == '\'' && text.back() == '\'') {
		type = code_of(text.c_str() + 1);
		return true;
	}
	if (is_hex_code(text)) {
		type = (uint32_t)strtoul(text.c_str() + 2, nullptr, 16);
		return true;
	}
	type = quor_type_code(text.c_str());
	if (type != 0)
		return true;
	if (text.empty())
		error = "no type before the colon";
	else
		error = "'" + text + "' is no type: give four characters ('PNG ' with its blank),"
			" 0x and eight hex digits, or a built-in type's name";
	return false;
}

// FIRST-LAST, each a number: the minus that parts them is the first one
// after the first character (which may be the first number's sign).
bool split_range(const std::string& text, std::string& first, std::string& last)
{
	// The search starts at 1 to step over a leading sign: -5--2 parts at index 2 into -5 and -2.
	for (size_t dash = text.find('-', 1); dash != std::string::npos; dash = text.find('-', dash + 1)) {
		first = text.substr(0, dash);
		last = text.substr(dash + 1);
		if (is_number(first) && is_number(last))
			return true;
	}
	return false;
}

// False with error empty means the text is no id and no range, so the caller takes it as a name.
// Text that has the form of an id but is out of range leaves error set, and that decides the
// outcome whichever value is returned.
bool parse_ids(const std::string& text, selector_t& selector, std::string& error)
{
	std::string first, last;
	if (is_number(text)) {
		selector.what = selector_t::ids;
		return read_id(text, selector.first, error) && read_id(text, selector.last, error);
	}
	if (!split_range(text, first, last))
		return false;
	selector.what = selector_t::ids;
	if (!read_id(first, selector.first, error) || !read_id(last, selector.last, error))
		return true;
	if (selector.first > selector.last)
		error = "the range " + text + " is empty: its first id is above its last";
	return true;
}

// Empty pieces are kept: a trailing comma gives an empty last piece, which parse_selector then
// refuses.
std::vector<std::string> split_at_commas(const std::string& value)
{
	std::vector<std::string> pieces;
	size_t start = 0;
	for (size_t comma; (comma = value.find(',', start)) != std::string::npos; start = comma + 1)
		pieces.push_back(value.substr(start, comma - start));
	pieces.push_back(value.substr(start));
	return pieces;
}

// Every selector that matches counts it, so that none is reported as
// matching nothing when another matched first.
bool any_matches(std::vector<selector_t>& selectors, uint32_t type, int32_t id, const char* name)
{
	bool found = false;
	for (selector_t& selector : selectors) {
		if (selector.matches_resource(type, id, name)) {
			found = true;
			selector.matches++;
		}
	}
	return found;
}

}  // namespace

bool parse_selector(const std::string& text, selector_t& selector, std::string& error)
{
	selector = selector_t();
	selector.text = text;
	size_t colon = text.find(':');
	// Only the first colon parts type from rest, so CSTR:a:b has the name a:b. With no colon,
	// substr takes the whole text as the type.
	std::string type = text.substr(0, colon);
	error.clear();
	if (text.empty()) {
		error = "an empty selector (a comma too many?)";
		return false;
	}
	if (!parse_type(type, selector.type, error))
		return false;
	if (colon == std::string::npos)
		return true;
	std::string rest = text.substr(colon + 1);
	if (rest.empty()) {
		error = "nothing after the colon (an id, FIRST-LAST or a name)";
		return false;
	}
	if (!parse_ids(rest, selector, error)) {
		selector.what = selector_t::name;
		selector.resource_name = rest;
	}
	return error.empty();
}

bool selector_t::matches_resource(uint32_t resource_type, int32_t id, const char* name) const
{
	if (resource_type != type)
		return false;
	switch (what) {
		case any: return true;
		case ids: return id >= first && id <= last;
		// Qualified because the parameter called name hides the enumerator.
		case selector_t::name: return resource_name == name;
	}
	return false;
}

bool selection_t::add(const std::string& option, const std::string& value, bool skip,
	std::string& error)
{
	std::vector<selector_t>& list = skip ? skip_ : only_;
	if (!skip)
		only_option_ = option;
	// Gathered apart from the list, so that a value with one bad piece adds none of its good ones.
	std::vector<selector_t> pieces;
	std::string first_error;
	for (const std::string& text : split_at_commas(value)) {
		selector_t selector;
		if (parse_selector(text, selector, error))
			pieces.push_back(selector);
		else if (first_error.empty())
			first_error = option + " " + (text.empty() ? value : text) + ": " + error;
	}
	if (first_error.empty()) {
		list.insert(list.end(), pieces.begin(), pieces.end());
		return true;
	}
	// With CSTR:a,b the piece b is no type, so the whole is tried and gives the name a,b. Only a
	// name is accepted here: a,bc is four characters and would otherwise pass as a type code.
	selector_t whole;
	if (parse_selector(value, whole, error) && whole.what == selector_t::name) {
		list.push_back(whole);
		return true;
	}
	// The second parse has overwritten error, so the reason found for the first bad piece is put
	// back.
	error = first_error;
	return false;
}

bool selection_t::keeps(uint32_t type, int32_t id, const char* name)
{
	bool picked = only_.empty() || any_matches(only_, type, id, name);
	// Worked out even when picked is false, so that a --skip selector still counts its match and
	// is not listed by unmatched().
	bool skipped = any_matches(skip_, type, id, name);
	return picked && !skipped;
}

// Meaningful only once keeps() has seen the run's resources, as the counts come from there.
std::vector<std::string> selection_t::unmatched() const
{
	std::vector<std::string> found;
	for (const selector_t& selector : only_)
		if (selector.matches == 0)
			found.push_back(only_option_ + " " + selector.text);
	for (const selector_t& selector : skip_)
		if (selector.matches == 0)
			found.push_back("--skip " + selector.text);
	return found;
}

int selection_t::keep_callback(void* context, uint32_t type, int32_t id, const char* name,
	const void*, size_t)
{
	return static_cast<selection_t*>(context)->keeps(type, id, name) ? 1 : 0;
}

}  // namespace quor
