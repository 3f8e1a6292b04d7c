// Imported pictures: a PNG imported as a palette icon becomes its palette
// indices, an SVG file imported as a vector icon the icon that draws it. This is the one place that gives an import of a type code more
// meaning than the file's bytes: a new conversion is one more case of
// convert_import.
#include "parser/picture_import.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/abort.h"
#include "base/memory.h"
#include "base/position.h"
#include "base/state.h"
#include "base/warning.h"
#include "images/images.h"
#include "images/palette_icons.h"
#include "images/svg_import.h"

namespace quor {

namespace {

struct noted_import {
	const void* ptr = nullptr;
	uint32_t size = 0;
	std::string name;
	std::string file;
	std::string path;	// the imported file as found
	int32_t line = 0;
	int32_t column = 0;
};

noted_import last_import;

[[noreturn]] void refuse_import(const char* format, ...) __attribute__((format(printf, 1, 2)));

void refuse_import(const char* format, ...)
{
	char message[1024];
	va_list args;
	va_start(args, format);
	vsnprintf(message, sizeof message, format, args);
	va_end(args);
	record_error(QUOR_COMPILE_ERR, last_import.file.c_str(), last_import.line, last_import.column,
		message);
	abort_compile();
}

// The pixels that the palette cannot hold as they are: a colour of its
// own, or an alpha between none and full.
int count_changed(const images::decoded_png& picture, const uint8_t* indices, int pixels)
{
	int changed = 0;
	for (int i = 0; i < pixels; i++) {
		const uint8_t* rgba = &picture.rgba[i * 4];
		if (rgba[3] == 0)
			continue;
		uint8_t drawn[4];
		images::palette_rgba(indices[i], drawn);
		if (memcmp(rgba, drawn, 4) != 0)
			changed++;
	}
	return changed;
}

void take_nearest_colours(const images::decoded_png& picture, uint8_t* indices, int pixels)
{
	for (int i = 0; i < pixels; i++) {
		const uint8_t* rgba = &picture.rgba[i * 4];
		indices[i] = images::nearest_palette_index(rgba[0], rgba[1], rgba[2], rgba[3]);
	}
}

// The PNG's pixels as palette indices: its own where its palette is the
// system one, else the nearest colours, with a warning for those changed.
data_t palette_icon(const images::palette_icon_t& icon, const data_t& png)
{
	const uint8_t* bytes = static_cast<const uint8_t*>(png.ptr);
	const char* name = last_import.name.c_str();
	uint32_t width = 0, height = 0;
	if (!images::read_png_size(bytes, png.size, &width, &height))
		refuse_import("cannot read %s: a damaged PNG file", name);
	int side = icon.side;
	if (width != (uint32_t)side || height != (uint32_t)side)
		refuse_import("%s is %ux%u pixels; %s must be %dx%d", name, width, height, icon.what, side, side);
	images::decoded_png picture;
	std::string why;
	if (!images::decode_png(bytes, png.size, side * side, &picture, &why))
		refuse_import("cannot read %s: %s", name, why.c_str());
	data_t d = make_data(side * side, png.type);
	uint8_t* indices = static_cast<uint8_t*>(d.ptr);
	if (!picture.indices.empty()) {
		memcpy(indices, picture.indices.data(), side * side);
		return d;
	}
	take_nearest_colours(picture, indices, side * side);
	int changed = count_changed(picture, indices, side * side);
	if (changed > 0)
		warn_at(last_import.file.c_str(), last_import.line, last_import.column,
			"%s: %d of %d pixels are not in the system palette and take the nearest colour",
			name, changed, side * side);
	return d;
}

// The vector icon that draws an SVG file; the file's bytes when it is no
// SVG. What the SVG says is told at its own lines, the error with a note
// at the import.
data_t vector_icon(const data_t& file)
{
	images::svg_import_result svg =
		images::import_svg(static_cast<const uint8_t*>(file.ptr), file.size);
	const char* path = last_import.path.c_str();
	for (const images::svg_problem& w : svg.warnings)
		warn_at(path, w.line, w.column, "%s", w.message.c_str());
	if (svg.status == images::svg_import_status::FAILED) {
		record_error(QUOR_COMPILE_ERR, path, svg.error.line, svg.error.column,
			svg.error.message.c_str());
		record_note(last_import.file.c_str(), last_import.line, last_import.column,
			"imported as a vector icon here");
		abort_compile();
	}
	if (svg.status == images::svg_import_status::NOT_SVG)
		return file;
	data_t d = make_data((uint32_t)svg.icon.size(), file.type);
	memcpy(d.ptr, svg.icon.data(), svg.icon.size());
	free_mem(file.ptr);
	return d;
}

bool is_noted_import(const data_t& d)
{
	return last_import.ptr != nullptr && d.ptr == last_import.ptr && d.size == last_import.size;
}

}  // namespace

void note_import(const data_t& d, const char* name, const char* path)
{
	if ((flags & QUOR_CONVERT_IMPORTS) == 0)
		return;
	last_import.ptr = d.ptr;
	last_import.size = d.size;
	last_import.name = name;
	last_import.path = path;
	last_import.file = lexfile;
	last_import.line = yylineno;
	last_import.column = token_column();
}

data_t convert_import(uint32_t code, data_t d)
{
	if (!is_noted_import(d))
		return d;
	forget_import();
	if (code == VECTOR_ICON_TYPE)
		return vector_icon(d);
	const images::palette_icon_t* icon = images::palette_icon_of(code);
	if (icon == nullptr || !images::is_png(static_cast<const uint8_t*>(d.ptr), d.size))
		return d;
	data_t converted = palette_icon(*icon, d);
	free_mem(d.ptr);
	return converted;
}

void forget_import()
{
	last_import.ptr = nullptr;
	last_import.size = 0;
}

}  // namespace quor
