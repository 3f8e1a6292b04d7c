// The bound on one drawing's work, whatever an icon's bytes ask. A vector
// icon is refused when its drawn shapes hold more curve segments than
// max_segments, one shape more than max_shape_segments (cairo fills a
// shape's edges at once, at a cost that grows faster than their number
// when they cross; a stroked or contoured segment counts pen_edges times,
// for the outline of its pen), when the segments of each shape, so
// counted, times the pixel rows of its box pass max_edge_rows, when the
// segments (their control
// polygons, and the pen of a stroke or contour at each) run longer than
// max_length_pixels at the size drawn, or when its gradients computed
// pixel by pixel (diamond, conic, xy, sqrt-xy) and contour masks cover
// more than max_box_pixels. Real icons hold a few hundred segments, a
// few dozen a shape.
#ifndef QUOR_PICTURES_WORK_BUDGET_H
#define QUOR_PICTURES_WORK_BUDGET_H

#include <cstddef>
#include <string>

#include "pictures/vector_icon.h"

namespace quor::pictures {

constexpr size_t max_segments = 50000;
constexpr size_t max_shape_segments = 2000;
constexpr size_t pen_edges = 4;
constexpr size_t max_edge_rows = 1 << 22;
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
