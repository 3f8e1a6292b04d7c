// The exported C interface of the picture library: thin calls into the
// drawing and writing code, which report in C++ strings. Recognition has
// a file of its own (recognition_interface.cpp), free of cairo.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quor_pictures.h"
#include "pictures/output.h"
#include "pictures/picture.h"
#include "pictures/svg.h"

using namespace quor::pictures;

namespace {

// The drawing and writing calls share one course: clear the caller's report, check the arguments,
// treat null data as empty, then let the C++ code identify or read the bytes and do the work.
// Reasons and warnings come back as strings and are cut to fit the report's fixed arrays. Drawing
// fills the caller's buffer, while the PNG and SVG calls hand out allocated bytes that go back
// through quor_free_picture_bytes. Success is 0 and failure is -1.
void copy_text(char* to, size_t room, const std::string& text)
{
	// Text too long for the array is cut and still ends in a NUL. The "%s" keeps a percent sign in
	// the text from being read as a format.
	snprintf(to, room, "%s", text.c_str());
}

void report_error(quor_picture_report* report, const std::string& error)
{
	if (report)
		copy_text(report->error, sizeof report->error, error);
}

void clear_report(quor_picture_report* report)
{
	if (report)
		memset(report, 0, sizeof *report);
}

bool is_size(int64_t pixels)
{
	return pixels >= 1 && pixels <= QUOR_PICTURE_MAX_PIXELS;
}

std::string size_refusal(const std::string& size)
{
	return "the size " + size + " is not one of 1 to " + std::to_string(QUOR_PICTURE_MAX_PIXELS)
		+ " pixels a side";
}

// Hands the bytes over, a NUL after them, in memory the caller frees with
// quor_free_picture_bytes.
int give_bytes(const void* bytes, size_t size, quor_picture_bytes* out, quor_picture_report* report)
{
	// The extra byte also keeps the request above zero, so null here means a failed allocation,
	// not an empty result.
	out->data = (uint8_t*)malloc(size + 1);
	if (out->data == nullptr) {
		report_error(report, "out of memory");
		return -1;
	}
	memcpy(out->data, bytes, size);
	out->data[size] = 0;
	// The NUL is not counted: 10 bytes take 11 in memory and give size 10.
	out->size = size;
	return 0;
}

}  // namespace

extern "C" {

int quor_draw_picture(uint32_t type, const void* data, size_t size, int32_t width, int32_t height,
	uint8_t* rgba, quor_picture_report* report)
{
	// Cleared before any check, so an error or warning from an earlier call cannot outlast it.
	clear_report(report);
	if (!is_size(width) || !is_size(height))
		return report_error(report, size_refusal(std::to_string(width) + " x " + std::to_string(height))), -1;
	if (rgba == nullptr)
		return report_error(report, "no pixels to draw into were given"), -1;
	const uint8_t* bytes = (const uint8_t*)data;
	size = data ? size : 0;
	picture_t p = identify_picture(type, bytes, size);
	std::string warning, why;
	if (!draw_picture(p, bytes, size, width, height, rgba, &warning, &why)) {
		// Drawing can fail part way, so the caller gets transparent pixels instead of half a
		// picture. The cast comes first to make the whole product size_t.
		memset(rgba, 0, (size_t)width * height * 4);
		return report_error(report, why), -1;
	}
	if (report)
		copy_text(report->warning, sizeof report->warning, warning);
	return 0;
}

int quor_picture_png(uint32_t type, const void* data, size_t size, int32_t pixels,
	quor_picture_bytes* out, quor_picture_report* report)
{
	clear_report(report);
	if (out == nullptr)
		return report_error(report, "no place for the PNG was given"), -1;
	*out = quor_picture_bytes{nullptr, 0};
	const uint8_t* bytes = (const uint8_t*)data;
	size = data ? size : 0;
	picture_t p = identify_picture(type, bytes, size);
	// Only a vector icon is drawn at the asked size; other kinds keep their own, so pixels goes
	// unchecked for them.
	if (p.kind == picture_kind::vector_icon && !is_size(pixels))
		return report_error(report, size_refusal(std::to_string(pixels))), -1;
	std::vector<uint8_t> png;
	std::string warning, why;
	if (!write_picture_png(p, bytes, size, pixels, &png, &warning, &why))
		return report_error(report, why), -1;
	if (report)
		copy_text(report->warning, sizeof report->warning, warning);
	return give_bytes(png.data(), png.size(), out, report);
}

int quor_vector_icon_svg(const void* data, size_t size, int32_t pixels, quor_picture_bytes* out,
	quor_picture_report* report)
{
	clear_report(report);
	if (out == nullptr)
		return report_error(report, "no place for the SVG was given"), -1;
	*out = quor_picture_bytes{nullptr, 0};
	if (!is_size(pixels))
		return report_error(report, size_refusal(std::to_string(pixels))), -1;
	vector_icon_t icon;
	std::string why, svg;
	// The icon is written only once it has been read whole; either step leaves its reason in why.
	if (!read_vector_icon((const uint8_t*)data, data ? size : 0, &icon, &why)
		|| !write_vector_icon_svg(icon, pixels, &svg, &why))
		return report_error(report, why), -1;
	return give_bytes(svg.data(), svg.size(), out, report);
}

void quor_free_picture_bytes(quor_picture_bytes* bytes)
{
	if (bytes == nullptr)
		return;
	// Freeing null does nothing, so clearing the fields lets the same struct be passed again.
	free(bytes->data);
	bytes->data = nullptr;
	bytes->size = 0;
}

}  // extern "C"
