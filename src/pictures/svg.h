// A vector icon as an SVG document.
#ifndef QUOR_PICTURES_SVG_H
#define QUOR_PICTURES_SVG_H

#include <string>

#include "pictures/vector_icon.h"

namespace quor::pictures {

// The shapes drawn at `pixels`, on a view box of the 64 x 64 canvas; false
// with the reason when the icon passes the work budget.
bool write_vector_icon_svg(const vector_icon_t& icon, double pixels, std::string* svg, std::string* why);

}  // namespace quor::pictures

#endif
