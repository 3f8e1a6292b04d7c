// The rules of an SVG file's <style> elements, as drawing programs write
// them: selectors of an element name, classes and an id, comma lists of
// them, and their declarations.
#ifndef QUOR_IMAGES_SVG_STYLE_SHEET_H
#define QUOR_IMAGES_SVG_STYLE_SHEET_H

#include <cstddef>
#include <string>
#include <vector>

#include "images/svg_document.h"
#include "images/svg_style.h"

namespace quor::images {

class svg_style_sheet {
public:
	// Adds the rules of one style sheet. False when it has selectors of
	// another kind (descendants, pseudo-classes, attributes), whose rules
	// are left out.
	bool add(const std::string& text);

	// Applies the declarations of the rules that select the element, the
	// more specific last and, of equal ones, in the order written. False,
	// applying nothing, once the rules tried against elements pass ten
	// million: a sheet of thousands of rules over a file of thousands of
	// elements would otherwise take its product in time.
	bool apply(const svg_element& element, svg_style& style);

	bool empty() const { return rules_.empty(); }

private:
	struct rule {
		std::string element;	// empty for any
		std::vector<std::string> classes;
		std::string id;
		int specificity;
		std::string declarations;
	};
	std::vector<rule> rules_;	// in the order written
	size_t tried_ = 0;

	bool add_rule(const std::string& selectors, const std::string& declarations);
	static bool selects(const rule& r, const svg_element& element);
};

}  // namespace quor::images

#endif
