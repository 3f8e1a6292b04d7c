// What an SVG import has to say: warnings, each kind once at its first
// place, and the error that ends it.
#ifndef QUOR_IMAGES_SVG_REPORT_H
#define QUOR_IMAGES_SVG_REPORT_H

#include <set>
#include <string>
#include <vector>

#include "images/svg_document.h"

namespace quor::images {

struct svg_report {
	std::vector<svg_problem> warnings;
	std::set<std::string> kinds;

	// The first warning of a kind only; the kind is the message.
	void warn_once(const svg_element& at, const std::string& message)
	{
		if (kinds.insert(message).second)
			warnings.push_back({at.line, at.column, message});
	}
};

}  // namespace quor::images

#endif
