// SVG paths made ready for a vector icon's shapes: an even-odd fill made
// nonzero by turning sub-paths, a space of the shape's own in which a
// stroke's width is whole, and the icon's points.
#ifndef QUOR_IMAGES_SVG_OUTLINES_H
#define QUOR_IMAGES_SVG_OUTLINES_H

#include <vector>

#include "images/svg_geometry.h"
#include "images/vector_icon_encoder.h"

namespace quor::images {

// Turns sub-paths so that, filled nonzero, they cover what they cover
// filled even-odd: a sub-path inside an even number of others runs one
// way, inside an odd number the other. False when sub-paths cross
// themselves or each other, where no turning mends it.
bool make_evenodd_nonzero(svg_path& path);

// The way a path of one sub-path that does not cross itself runs: 1 or
// -1; 0 for any other path. Such outlines, all running one way, filled
// together nonzero cover just what each covers alone.
int simple_outline_direction(const svg_path& path);

// Whether a fill of the path covers anything: not when every sub-path is
// a line, or a point.
bool encloses_area(const svg_path& path);

// The icon's paths: a filled one closed (straight back to its start
// where SVG closes it so), a stroked one closed only where SVG closed it.
std::vector<icon_path> icon_paths(const svg_path& path, bool filled);

// The space a shape's points are stored in: point = scale · (p − origin)
// for p in the space given.
struct local_space {
	double scale = 1, origin_x = 0, origin_y = 0;
};

// A space in which the bounds fit the icon's coordinates with the
// precision they need there: units of at most precision each on the
// canvas, and, for a stroke (width > 0), a width close to whole. False
// when no such space is left (numbers too large).
bool choose_local_space(const double bounds[4], double units_on_canvas, double width,
	local_space* space);

}  // namespace quor::images

#endif
