// Drawing and PNG writing for every kind of picture, on the palette and
// PNG code of quor_images.
#include "pictures/output.h"

#include "images/images.h"
#include "pictures/drawing.h"
#include "pictures/raster.h"

namespace quor::pictures {

// Sends an identified picture down one of two roads: a vector icon is drawn at the asked size, a
// picture of pixels is unpacked at its own. Drawing then scales those pixels into the caller's
// buffer, while PNG writing leaves them unscaled and tries the palette form first. Both report
// failure as false with the reason in why.
bool draw_picture(const picture_t& p, const uint8_t* data, size_t size, int width, int height,
	uint8_t* rgba, std::string* warning, std::string* why)
{
	// A vector icon that is not drawable falls through to raster_rgba, which refuses it with the
	// reason stored in the picture.
	if (p.kind == picture_kind::vector_icon && p.drawable)
		return draw_vector_icon(p.icon, width, height, rgba, warning, why);
	std::vector<uint8_t> pixels;
	int own_width, own_height;
	if (p.kind == picture_kind::none) {
		*why = "it is no picture";
		return false;
	}
	if (!raster_rgba(p, data, size, &pixels, &own_width, &own_height, why))
		return false;
	scale_rgba(pixels.data(), own_width, own_height, rgba, width, height);
	return true;
}

bool write_picture_png(const picture_t& p, const uint8_t* data, size_t size, int pixels,
	std::vector<uint8_t>* png, std::string* warning, std::string* why)
{
	if (p.kind == picture_kind::none || p.refused || !p.drawable) {
		*why = p.kind == picture_kind::none ? "it is no picture" : p.why;
		return false;
	}
	if (p.kind == picture_kind::image) {
		*why = std::string("its ") + p.image.format + " file is written as it is";
		return false;
	}
	std::vector<uint8_t> indices;
	// False here only means the picture has no palette form, so the RGBA route follows.
	if (raster_indices(p, &indices)) {
		if (images::encode_indexed_png((int)p.width, (int)p.height, indices.data(), png))
			return true;
		*why = "the PNG could not be made";
		return false;
	}
	std::vector<uint8_t> rgba;
	// These hold for a vector icon; raster_rgba overwrites them with the picture's own size.
	int width = pixels, height = pixels;
	if (p.kind == picture_kind::vector_icon) {
		rgba.resize((size_t)pixels * pixels * 4);
		if (!draw_vector_icon(p.icon, pixels, pixels, rgba.data(), warning, why))
			return false;
	} else if (!raster_rgba(p, data, size, &rgba, &width, &height, why)) {
		return false;
	}
	if (images::encode_rgba_png(width, height, rgba.data(), png))
		return true;
	*why = "the PNG could not be made";
	return false;
}

}  // namespace quor::pictures
