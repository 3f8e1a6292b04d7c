// An SVG file as a vector icon: the shapes it draws onto the icon's 64 ×
// 64 canvas, what the icon cannot hold left out with a warning.
#ifndef QUOR_IMAGES_SVG_IMPORT_H
#define QUOR_IMAGES_SVG_IMPORT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "images/svg_document.h"

namespace quor::images {

enum class svg_import_status {
	NOT_SVG,	// not XML, or XML whose root is not svg: keep its bytes
	FAILED,	// error holds the place and the reason
	CONVERTED,	// icon holds the vector icon
};

struct svg_import_result {
	svg_import_status status = svg_import_status::NOT_SVG;
	std::vector<uint8_t> icon;
	std::vector<svg_problem> warnings;	// each kind once, in order found
	svg_problem error;
};

svg_import_result import_svg(const uint8_t* data, size_t size);

}  // namespace quor::images

#endif
