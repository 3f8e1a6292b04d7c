// Reading the elements of an SVG file with expat. Entities are expanded
// only up to expat's bound on amplification, nothing outside the file is
// loaded, and what is kept grows with the file alone.
#include "images/svg_document.h"

#include <cstring>
// The bounds on amplification are declared only with the DTD support
// that the distribution builds expat with.
#define XML_DTD
#include <expat.h>

namespace quor::images {

namespace {

const char SVG_NAMESPACE[] = "http://www.w3.org/2000/svg";
const char XLINK_NAMESPACE[] = "http://www.w3.org/1999/xlink";
constexpr char SEPARATOR = '|';

// Expat's limit on input amplification, set here rather than trusted to
// its defaults: output at most 100 times the input once 1 MiB has been
// expanded.
constexpr float MAX_AMPLIFICATION = 100.0f;
constexpr unsigned long long AMPLIFICATION_THRESHOLD = 1 << 20;

struct reader_state {
	XML_Parser parser;
	svg_document* document;
	std::vector<size_t> open;	// the element each open tag made
	size_t foreign_depth = 0;	// open tags inside another namespace's element
	bool not_svg = false;
	svg_problem* problem;
};

// An expanded name ("namespace|local", or "local" alone): its local name
// with prefix in front when its namespace is the one given or it has
// none; empty for a name of another namespace.
std::string name_in(const char* name, const char* space, const char* prefix)
{
	const char* separator = std::strchr(name, SEPARATOR);
	if (separator == nullptr)
		return name;
	size_t length = (size_t)(separator - name);
	if (length == std::strlen(space) && std::strncmp(name, space, length) == 0)
		return prefix + std::string(separator + 1);
	return std::string();
}

void XMLCALL start_element(void* context, const char* name, const char** attributes)
{
	reader_state& state = *static_cast<reader_state*>(context);
	if (state.foreign_depth > 0) {
		state.foreign_depth++;
		return;
	}
	std::vector<svg_element>& elements = state.document->elements;
	svg_element element;
	element.name = name_in(name, SVG_NAMESPACE, "");
	if (elements.empty() && element.name != "svg") {
		state.not_svg = true;
		state.problem->line = (int)XML_GetCurrentLineNumber(state.parser);
		state.problem->column = (int)XML_GetCurrentColumnNumber(state.parser) + 1;
		const char* local = std::strrchr(name, SEPARATOR);
		std::string root = local != nullptr ? local + 1 : name;
		state.problem->message = root == "svg" ? "the root element svg is not in SVG's namespace"
			: "the root element is " + root + ", not svg";
		XML_StopParser(state.parser, XML_FALSE);
		return;
	}
	if (element.name.empty())
		state.foreign_depth = 1;
	element.line = (int)XML_GetCurrentLineNumber(state.parser);
	element.column = (int)XML_GetCurrentColumnNumber(state.parser) + 1;
	for (const char** a = attributes; a[0] != nullptr; a += 2) {
		std::string key = name_in(a[0], XLINK_NAMESPACE, "xlink:");
		if (!key.empty())
			element.attributes.emplace_back(std::move(key), a[1]);
	}
	size_t index = elements.size();
	if (!state.open.empty())
		elements[state.open.back()].children.push_back(index);
	elements.push_back(std::move(element));
	state.open.push_back(index);
}

void XMLCALL end_element(void* context, const char*)
{
	reader_state& state = *static_cast<reader_state*>(context);
	if (state.foreign_depth > 0 && --state.foreign_depth > 0)
		return;
	// (Expat ends an empty root tag even after it was told to stop there.)
	if (!state.open.empty())
		state.open.pop_back();
}

void XMLCALL character_data(void* context, const char* text, int length)
{
	reader_state& state = *static_cast<reader_state*>(context);
	if (state.foreign_depth > 0 || state.open.empty())
		return;
	svg_element& element = state.document->elements[state.open.back()];
	if (element.name == "style")
		element.text.append(text, (size_t)length);
}

bool begins_like_xml(const uint8_t* data, size_t size)
{
	size_t i = 0;
	if (size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
		i = 3;
	while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
		i++;
	return i < size && data[i] == '<';
}

}  // namespace

const std::string* svg_element::attribute(const char* key) const
{
	for (const auto& a : attributes)
		if (a.first == key)
			return &a.second;
	return nullptr;
}

const std::string* svg_element::href() const
{
	const std::string* h = attribute("href");
	return h != nullptr ? h : attribute("xlink:href");
}

svg_reading read_svg_document(const uint8_t* data, size_t size, svg_document* document,
	svg_problem* error)
{
	if (!begins_like_xml(data, size))
		return svg_reading::NOT_XML;
	document->elements.clear();
	XML_Parser parser = XML_ParserCreateNS(nullptr, SEPARATOR);
	if (parser == nullptr) {
		error->message = "out of memory";
		return svg_reading::FAILED;
	}
	XML_SetBillionLaughsAttackProtectionMaximumAmplification(parser, MAX_AMPLIFICATION);
	XML_SetBillionLaughsAttackProtectionActivationThreshold(parser, AMPLIFICATION_THRESHOLD);
	reader_state state{parser, document, {}, 0, false, error};
	XML_SetUserData(parser, &state);
	XML_SetElementHandler(parser, start_element, end_element);
	XML_SetCharacterDataHandler(parser, character_data);
	svg_reading result = svg_reading::READ;
	// Expat takes an int length: a larger file goes in pieces.
	constexpr size_t PIECE = 1 << 30;
	size_t at = 0;
	do {
		size_t length = size - at < PIECE ? size - at : PIECE;
		bool last = at + length == size;
		if (XML_Parse(parser, (const char*)data + at, (int)length, last) != XML_STATUS_OK) {
			if (state.not_svg) {
				result = svg_reading::NOT_SVG;
			} else {
				error->line = (int)XML_GetCurrentLineNumber(parser);
				error->column = (int)XML_GetCurrentColumnNumber(parser) + 1;
				error->message = XML_ErrorString(XML_GetErrorCode(parser));
				result = svg_reading::FAILED;
			}
			break;
		}
		at += length;
	} while (at < size);
	XML_ParserFree(parser);
	if (result != svg_reading::READ)
		document->elements.clear();
	return result;
}

}  // namespace quor::images
