/* The picture library: which picture a resource holds (a palette icon, a
 * vector icon, an archived bitmap or an image file kept whole), its size,
 * its drawing in RGBA pixels, and its PNG and SVG forms. Every call takes
 * a resource's type code and bytes, keeps no state and may be called from
 * several threads at once. Link with -lquor_pictures (pkg-config
 * quor-pictures, or the CMake package's quor::pictures). */
#ifndef QUOR_PICTURES_H
#define QUOR_PICTURES_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define QUOR_PICTURES_API __attribute__((visibility("default")))
#else
#define QUOR_PICTURES_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a resource's bytes are. */
enum {
	QUOR_PICTURE_NONE = 0,        /* not a picture */
	QUOR_PICTURE_ICON = 1,        /* palette icon: 'ICON' of 1024 bytes (32 x 32), 'MICN' of 256 (16 x 16) */
	QUOR_PICTURE_VECTOR_ICON = 2, /* vector icon: bytes beginning "ncif", under any type code */
	QUOR_PICTURE_BITMAP = 3,      /* archived bitmap: a 'BBMP' resource, or any message of class "BBitmap" */
	QUOR_PICTURE_IMAGE = 4        /* an image file kept whole: PNG, JPEG, GIF or BMP */
};

/* The room of each text the library hands back, its NUL included. */
#define QUOR_PICTURE_TEXT_SIZE 256
/* The largest width or height drawn. */
#define QUOR_PICTURE_MAX_PIXELS 4096

typedef struct quor_picture_info {
	int kind;                /* QUOR_PICTURE_*: what the bytes are, or look like when refused */
	int refused;             /* nonzero: the bytes look like `kind` but do not parse (see why) */
	int drawable;            /* nonzero: the picture can be drawn and written as PNG */
	int32_t width, height;   /* in pixels; a vector icon's canvas is 64 x 64 */
	int32_t shapes;          /* vector icon: its shapes (at any size) */
	uint32_t color_space;    /* bitmap: its `_cspace` */
	char color_space_name[16]; /* bitmap: "B_RGB32", "B_RGBA32", "B_CMAP8", else "0x" and 4 hex digits */
	char format[8];          /* image: "PNG", "JPEG", "GIF" or "BMP" */
	char why[QUOR_PICTURE_TEXT_SIZE]; /* refused or not drawable: the reason; else empty */
} quor_picture_info;

/* What a drawing or writing call says beside its result. */
typedef struct quor_picture_report {
	char error[QUOR_PICTURE_TEXT_SIZE];   /* why nothing was made; empty on success */
	char warning[QUOR_PICTURE_TEXT_SIZE]; /* what was drawn otherwise or left out; empty when nothing */
} quor_picture_report;

/* Bytes made by the library, followed by a NUL that size does not count
 * (so that an SVG is a C string); free them with quor_free_picture_bytes. */
typedef struct quor_picture_bytes {
	uint8_t* data;
	size_t size;
} quor_picture_bytes;

/* Fills *info and returns its kind when the bytes are a picture (drawable
 * or not); returns QUOR_PICTURE_NONE when they are none, or when they look
 * like one but do not parse (info->refused set, info->kind what it looked
 * like, info->why the reason). */
QUOR_PICTURES_API int quor_identify_picture(uint32_t type, const void* data, size_t size, quor_picture_info* info);

/* Draws the picture into rgba: width * height pixels of four bytes, red,
 * green, blue and alpha (straight, not premultiplied), rows top first. A
 * vector icon is scaled by width / 64 and height / 64, its levels of detail
 * chosen by the smaller; pictures of pixels are scaled without smoothing.
 * Width and height: 1 to QUOR_PICTURE_MAX_PIXELS. A vector icon whose
 * drawing would pass the bounds on one drawing's work (its curve segments,
 * their length in pixels, its exact gradients' pixels) is refused with the
 * bound it passes, before anything is drawn. Returns 0 when drawn
 * (report->warning may say what was left out), -1 when not (report->error
 * says why; rgba is then left transparent). report may be null. */
QUOR_PICTURES_API int quor_draw_picture(uint32_t type, const void* data, size_t size, int32_t width, int32_t height,
	uint8_t* rgba, quor_picture_report* report);

/* The picture as a PNG file: a palette icon or a B_CMAP8 bitmap as an
 * indexed PNG of the system palette whose index 255 is transparent (it
 * converts back to exactly the same bytes); another bitmap as RGBA, both at
 * their own size; a vector icon as RGBA at pixels x pixels (1 to
 * QUOR_PICTURE_MAX_PIXELS). An image file is not converted: its bytes are
 * its file. Returns 0 with out filled, or -1 (report->error says why). */
QUOR_PICTURES_API int quor_picture_png(uint32_t type, const void* data, size_t size, int32_t pixels,
	quor_picture_bytes* out, quor_picture_report* report);

/* A vector icon as an SVG document on a 64 x 64 view box, holding the
 * shapes drawn at `pixels` (64 for the icon as it is made). Diamond and
 * conic gradients become radial ones and contours are filled as they are:
 * comments in the SVG say so. Returns 0 with out filled, or -1. */
QUOR_PICTURES_API int quor_vector_icon_svg(const void* data, size_t size, int32_t pixels, quor_picture_bytes* out,
	quor_picture_report* report);

QUOR_PICTURES_API void quor_free_picture_bytes(quor_picture_bytes* bytes);

#ifdef __cplusplus
}
#endif

#endif
