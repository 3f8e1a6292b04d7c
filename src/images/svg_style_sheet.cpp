// Style sheets: comments and at-rules skipped, each simple selector kept
// with its specificity, matched against an element's name, class list and
// id.
#include "images/svg_style_sheet.h"

#include <algorithm>
#include <cctype>

namespace quor::images {

namespace {

std::string without_comments(const std::string& text)
{
	std::string out;
	size_t at = 0;
	while (at < text.size()) {
		size_t open = text.find("/*", at);
		if (open == std::string::npos) {
			out.append(text, at, std::string::npos);
			break;
		}
		out.append(text, at, open - at);
		size_t close = text.find("*/", open + 2);
		if (close == std::string::npos)
			break;
		at = close + 2;
	}
	return out;
}

bool is_name_char(char c)
{
	return std::isalnum((unsigned char)c) || c == '-' || c == '_';
}

// Where an at-rule ends: after its block, or its semicolon.
size_t skip_at_rule(const std::string& text, size_t at)
{
	// Whichever comes first decides the form: "@import x;" ends at its semicolon, while "@media
	// print { a { } }" has a block and runs to the matching brace.
	size_t semicolon = text.find(';', at), brace = text.find('{', at);
	if (brace == std::string::npos || (semicolon != std::string::npos && semicolon < brace))
		return semicolon == std::string::npos ? text.size() : semicolon + 1;
	// Counting depth skips the rules nested in the block along with it; a block left open takes
	// the rest of the text.
	int depth = 0;
	for (size_t i = brace; i < text.size(); i++) {
		if (text[i] == '{')
			depth++;
		else if (text[i] == '}' && --depth == 0)
			return i + 1;
	}
	return text.size();
}

}  // namespace

bool svg_style_sheet::add(const std::string& sheet)
{
	std::string text = without_comments(sheet);
	bool understood = true;
	size_t at = 0;
	while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
		if (text[at] == '@') {
			at = skip_at_rule(text, at);
			continue;
		}
		size_t open = text.find('{', at);
		if (open == std::string::npos)
			break;
		size_t close = text.find('}', open);
		// A last rule left open keeps what follows as its declarations; at then lands past the
		// end, where the next search finds nothing and the loop stops.
		if (close == std::string::npos)
			close = text.size();
		std::string declarations = text.substr(open + 1, close - open - 1);
		std::string selectors = text.substr(at, open - at);
		size_t start = 0;
		// Running while start equals the size passes on the empty piece after a trailing comma
		// too, which add_rule refuses without losing the selectors before it.
		for (size_t comma; start <= selectors.size(); start = comma + 1) {
			comma = selectors.find(',', start);
			if (comma == std::string::npos)
				comma = selectors.size();
			if (!add_rule(trimmed(selectors.substr(start, comma - start)), declarations))
				understood = false;
		}
		at = close + 1;
	}
	return understood;
}

// Reads an optional name or *, then any run of .class and #id parts, adding up the specificity:
// "path.a#b" gives 1 + 10 + 100 = 111.
bool svg_style_sheet::add_rule(const std::string& selector, const std::string& declarations)
{
	rule r{std::string(), {}, std::string(), 0, declarations};
	size_t i = 0, n = selector.size();
	if (n == 0)
		return false;
	if (selector[0] == '*') {
		i = 1;
	} else {
		while (i < n && is_name_char(selector[i]))
			i++;
		r.element = selector.substr(0, i);
		r.specificity = r.element.empty() ? 0 : 1;
	}
	while (i < n) {
		char kind = selector[i++];
		size_t start = i;
		while (i < n && is_name_char(selector[i]))
			i++;
		// In "g path" the space arrives here as the kind, so the selector is refused before
		// anything of it is stored.
		if ((kind != '.' && kind != '#') || i == start)
			return false;
		std::string name = selector.substr(start, i - start);
		if (kind == '.') {
			r.classes.push_back(name);
			r.specificity += 10;
		} else {
			r.id = name;
			r.specificity += 100;
		}
	}
	rules_.push_back(r);
	return true;
}

bool svg_style_sheet::selects(const rule& r, const svg_element& element)
{
	if (!r.element.empty() && r.element != element.name)
		return false;
	if (!r.id.empty()) {
		const std::string* id = element.attribute("id");
		if (id == nullptr || *id != r.id)
			return false;
	}
	if (r.classes.empty())
		return true;
	const std::string* list = element.attribute("class");
	if (list == nullptr)
		return false;
	std::vector<std::string> classes = words(*list);
	for (const std::string& c : r.classes)
		if (std::find(classes.begin(), classes.end(), c) == classes.end())
			return false;
	return true;
}

bool svg_style_sheet::apply(const svg_element& element, svg_style& style)
{
	constexpr size_t MAX_TRIED = 10000000;
	// Checked before adding, so tried_ stays within MAX_TRIED and the subtraction cannot wrap
	// below zero.
	if (rules_.size() > MAX_TRIED - tried_)
		return false;
	tried_ += rules_.size();
	std::vector<const rule*> chosen;
	for (const rule& r : rules_)
		if (selects(r, element))
			chosen.push_back(&r);
	// Later declarations overwrite earlier ones, and chosen was filled in sheet order, which only
	// a stable sort keeps among equals.
	std::stable_sort(chosen.begin(), chosen.end(),
		[](const rule* a, const rule* b) { return a->specificity < b->specificity; });
	for (const rule* r : chosen)
		apply_declarations(style, r->declarations);
	return true;
}

}  // namespace quor::images
