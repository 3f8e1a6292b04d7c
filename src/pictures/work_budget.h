// The bound on one drawing's work: a vector icon whose drawn shapes hold
// more curve segments than max_segments, or whose segments (their control
// polygons, and the pen of a stroke or contour at each) run longer than
// max_length_pixels at the size drawn, is refused, whatever its bytes ask;
// so is one whose gradients computed pixel by pixel (diamond, conic, xy,
// sqrt-xy) and contour masks cover more than max_box_pixels.
// Real icons hold a few thousand segments at most.
#ifndef QUOR_PICTURES_WORK_BUDGET_H
#define QUOR_PICTURES_WORK_BUDGET_H

#include <cstddef>
#include <string>

#include "pictures/vector_icon.h"

namespace quor::pictures {

constexpr size_t max_segments = 100000;
constexpr double max_length_pixels = 1 << 26;
// Pixels of the boxes of those gradients and masks, over all shapes.
constexpr size_t max_box_pixels = 1 << 26;

// The segments of one path: one between each two points, and one back to
// the first of a closed path.
size_t path_segments(const path_t& path);

// The segments of the shapes drawn at `pixels`, a path named twice counted
// twice; false with the reason once they pass max_segments.
bool check_segments(const vector_icon_t& icon, double pixels, size_t* segments, std::string* why);

}  // namespace quor::pictures

#endif
