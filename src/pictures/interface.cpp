// The exported C interface of the picture library: thin calls into the
// recognition, drawing and writing code, which report in C++ strings.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "quor_pictures.h"
#include "pictures/picture.h"
#include "pictures/svg.h"

using namespace quor::pictures;

namespace {

void copy_text(char* to, size_t room, const std::string& text)
{
	snprintf(to, room, "%s", text.c_str());
}

int kind_number(picture_kind kind)
{
	switch (kind) {
	case picture_kind::none: return QUOR_PICTURE_NONE;
	case picture_kind::icon: return QUOR_PICTURE_ICON;
	case picture_kind::vector_icon: return QUOR_PICTURE_VECTOR_ICON;
	case picture_kind::bitmap: return QUOR_PICTURE_BITMAP;
	case picture_kind::image: return QUOR_PICTURE_IMAGE;
	}
	return QUOR_PICTURE_NONE;
}

int32_t clamp_side(int64_t side)
{
	return side > INT32_MAX ? INT32_MAX : (int32_t)side;
}

void fill_info(const picture_t& p, quor_picture_info* info)
{
	memset(info, 0, sizeof *info);
	info->kind = kind_number(p.kind);
	info->refused = p.refused;
	info->drawable = p.drawable;
	info->width = clamp_side(p.width);
	info->height = clamp_side(p.height);
	info->shapes = (int32_t)p.icon.shapes.size();
	if (p.kind == picture_kind::bitmap && !p.refused) {
		info->color_space = p.bitmap.color_space;
		const char* name = color_space_name(p.bitmap.color_space);
		if (name)
			copy_text(info->color_space_name, sizeof info->color_space_name, name);
		else
			snprintf(info->color_space_name, sizeof info->color_space_name, "0x%04X",
				p.bitmap.color_space);
	}
	if (p.image.format)
		copy_text(info->format, sizeof info->format, p.image.format);
	copy_text(info->why, sizeof info->why, p.why);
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

// Hands the bytes over in memory the caller frees with free().
int give_bytes(const std::string& bytes, quor_picture_bytes* out, quor_picture_report* report)
{
	out->data = (uint8_t*)malloc(bytes.size() ? bytes.size() : 1);
	if (out->data == nullptr) {
		report_error(report, "out of memory");
		return -1;
	}
	memcpy(out->data, bytes.data(), bytes.size());
	out->size = bytes.size();
	return 0;
}

}  // namespace

extern "C" {

int quor_identify_picture(uint32_t type, const void* data, size_t size, quor_picture_info* info)
{
	picture_t p = identify_picture(type, (const uint8_t*)data, data ? size : 0);
	if (info)
		fill_info(p, info);
	return p.refused ? QUOR_PICTURE_NONE : kind_number(p.kind);
}

int quor_vector_icon_svg(const void* data, size_t size, int32_t pixels, quor_picture_bytes* out,
	quor_picture_report* report)
{
	clear_report(report);
	if (out == nullptr)
		return report_error(report, "no place for the SVG was given"), -1;
	*out = quor_picture_bytes{nullptr, 0};
	if (!is_size(pixels))
		return report_error(report, "the size " + std::to_string(pixels) + " is not one of 1 to "
			+ std::to_string(QUOR_PICTURE_MAX_PIXELS) + " pixels"), -1;
	vector_icon_t icon;
	std::string why, svg;
	if (!read_vector_icon((const uint8_t*)data, data ? size : 0, &icon, &why)
		|| !write_vector_icon_svg(icon, pixels, &svg, &why))
		return report_error(report, why), -1;
	return give_bytes(svg, out, report);
}

void quor_free_picture_bytes(quor_picture_bytes* bytes)
{
	if (bytes == nullptr)
		return;
	free(bytes->data);
	bytes->data = nullptr;
	bytes->size = 0;
}

}  // extern "C"
