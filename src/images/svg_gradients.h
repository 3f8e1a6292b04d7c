// SVG's linear and radial gradients as a vector icon's gradient styles.
#ifndef QUOR_IMAGES_SVG_GRADIENTS_H
#define QUOR_IMAGES_SVG_GRADIENTS_H

#include <map>
#include <string>
#include <vector>

#include "images/svg_document.h"
#include "images/svg_report.h"
#include "images/svg_style_sheet.h"
#include "images/vector_icon_encoder.h"

namespace quor::images {

// A gradient as read once: the gradients it takes from and its stops,
// their alpha before any shape's opacity.
struct svg_gradient_template {
	std::vector<const svg_element*> chain;
	std::vector<icon_stop> stops;
	std::vector<double> alphas;
};

struct svg_references {
	const svg_document& document;
	const std::map<std::string, size_t>& ids;
	svg_report& report;
	svg_style_sheet& sheet;
	// Gradients read so far, by element: a gradient painted again costs
	// only its stops.
	std::map<size_t, svg_gradient_template>& gradients;
	double viewport_width, viewport_height;	// for lengths in percent
};

enum class gradient_paint { NOT_A_GRADIENT, NOTHING, PAINTED };

// The style of a shape painted by the gradient with the id: its matrix
// maps the gradient into the shape's space through user_to_shape (SVG's
// user space to the shape's), bounds are the shape's in user space (for
// objectBoundingBox), opacity multiplies the stops' alpha. NOTHING where
// SVG paints nothing (no stops, an empty box); one stop, or a gradient of
// no length, paints its colour solid.
gradient_paint gradient_style(const svg_references& refs, const std::string& id,
	const double bounds[4], const icon_matrix& user_to_shape, double opacity, icon_style* style);

}  // namespace quor::images

#endif
