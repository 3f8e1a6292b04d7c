// Fuzzes the vector icon reader, its SVG writer and its drawer: whatever
// the bytes after "ncif", the reader refuses them with a reason or reads an
// icon that the SVG writer and the drawer take within the work budget, or
// refuse with a reason and leave nothing drawn.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pictures/drawing.h"
#include "pictures/picture.h"
#include "pictures/svg.h"
#include "pictures/work_budget.h"
#include "quor_pictures.h"

using namespace quor_fuzz;
using namespace quor::pictures;

namespace {

constexpr uint32_t vector_icon_type = 0x5649434E;  // 'VICN'

void check_drawing(const vector_icon_t& icon, int size)
{
	std::vector<uint8_t> rgba((size_t)size * size * 4, 0x5A);
	std::string warning, why;
	drawing_work_t work;
	if (!draw_vector_icon(icon, size, size, rgba.data(), &warning, &why, &work)) {
		check(!why.empty(), "a drawing refused without a reason");
		check(rgba == std::vector<uint8_t>(rgba.size(), 0), "a refused drawing left pixels");
		return;
	}
	check(work.segments <= max_segments, "more segments drawn than the budget");
	check(work.length <= max_length_pixels, "longer segments drawn than the budget");
	check(work.edge_rows <= max_edge_rows, "more edge rows drawn than the budget");
	check(work.box_pixels <= max_box_pixels, "more gradient and mask pixels than the budget");
	for (size_t i = 0; i < rgba.size(); i += 4)
		if (rgba[i + 3] == 0)
			check(rgba[i] == 0 && rgba[i + 1] == 0 && rgba[i + 2] == 0, "colour in a clear pixel");
}

void check_svg(const vector_icon_t& icon)
{
	std::string svg, why;
	if (!write_vector_icon_svg(icon, 64, &svg, &why)) {
		check(!why.empty(), "an SVG refused without a reason");
		return;
	}
	check(svg.rfind("<?xml", 0) == 0, "an SVG without its declaration");
	check(svg.size() > 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0, "an SVG not closed");
	check(svg.find('\0') == std::string::npos, "a NUL in an SVG");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	// Inputs without the magic get it, so that every run reads an icon.
	std::string bytes = size >= 4 && memcmp(data, "ncif", 4) == 0 ? std::string((const char*)data, size)
		: "ncif" + std::string((const char*)data, size);
	const uint8_t* b = (const uint8_t*)bytes.data();
	picture_t p = identify_picture(vector_icon_type, b, bytes.size());
	check(p.kind == picture_kind::vector_icon, "ncif data not taken as a vector icon");
	quor_picture_info info;
	check(quor_identify_picture(vector_icon_type, b, bytes.size(), &info) == (p.refused ? 0 : 2),
		"the C call disagrees");
	if (p.refused) {
		check(!p.why.empty() && p.why == info.why, "a refusal without its reason");
		check(p.icon.shapes.empty() && p.icon.paths.empty(), "a refused icon kept its parts");
		return 0;
	}
	check(info.shapes == (int32_t)p.icon.shapes.size(), "the shape count differs");
	check_svg(p.icon);
	check_drawing(p.icon, 16);
	check_drawing(p.icon, 1 + (int)(size % 96));
	return 0;
}
