// An SVG file read into a tree of its elements, through expat, with its
// protection against entity expansion on.
#ifndef QUOR_IMAGES_SVG_DOCUMENT_H
#define QUOR_IMAGES_SVG_DOCUMENT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quor::images {

struct svg_element {
	// The local name of an element of SVG's namespace (or of none); empty
	// for one of another namespace, whose content is not kept.
	std::string name;
	// Attributes of no namespace by their names; xlink's href as
	// "xlink:href"; those of other namespaces left out.
	std::vector<std::pair<std::string, std::string>> attributes;
	std::vector<size_t> children;
	std::string text;	// the character data of a <style> element
	int line = 0, column = 0;

	// The attribute's value, or null.
	const std::string* attribute(const char* key) const;
	// What href names, or xlink:href; null for neither.
	const std::string* href() const;
};

struct svg_document {
	std::vector<svg_element> elements;	// the root first
};

// A place in the SVG file and what is wrong there.
struct svg_problem {
	int line = 0, column = 0;
	std::string message;
};

enum class svg_reading { NOT_XML, NOT_SVG, FAILED, READ };

// NOT_XML for bytes that do not begin (after a byte order mark and white
// space) with '<'; NOT_SVG for XML whose root is not svg (error naming the
// root at its place); FAILED with the XML error at its place; READ with
// the elements.
svg_reading read_svg_document(const uint8_t* data, size_t size, svg_document* document,
	svg_problem* error);

}  // namespace quor::images

#endif
