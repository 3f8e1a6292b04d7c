// Counting a drawing's segments before any is drawn.
#include "pictures/work_budget.h"

namespace quor::pictures {

size_t path_segments(const path_t& path)
{
	size_t points = path.vertices.size();
	// Without this, points - 1 would wrap to the largest size_t for an empty open path.
	if (points == 0)
		return 0;
	// Four points give 3 segments open, 4 closed.
	return points - 1 + (path.closed ? 1 : 0);
}

bool check_segments(const vector_icon_t& icon, double pixels, size_t* segments, std::string* why)
{
	size_t total = 0;
	for (const shape_t& shape : icon.shapes) {
		if (!is_drawn_at(shape, pixels))
			continue;
		for (uint8_t path : shape.paths)
			total += path_segments(icon.paths[path]);
	}
	// Set before the limit is tested, so a refused icon still reports its total.
	if (segments)
		*segments = total;
	// Exactly 50000 segments still pass.
	if (total <= max_segments)
		return true;
	if (why)
		*why = "its " + std::to_string(total) + " curve segments pass the " + std::to_string(max_segments)
			+ " drawn at most";
	return false;
}

}  // namespace quor::pictures
