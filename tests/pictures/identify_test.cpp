// Which picture a resource holds and its size: the fixtures of every kind,
// images by their signatures, and bytes that look like a picture but are
// refused with their reason.
#include <gtest/gtest.h>

#include <string>

#include "pictures/picture.h"
#include "pictures_support.h"

using namespace quor::pictures;
using namespace pictures_test;

namespace {

// Passes the length along, so NUL bytes inside the data count like others.
picture_t identify(const char* type, const std::string& bytes)
{
	return identify_picture(code(type), (const uint8_t*)bytes.data(), bytes.size());
}

// A row with kind none expects zero for the size and the colour space. Palette icons have a size
// but a colour space of 0, since that field belongs to bitmaps.
struct fixture_row {
	const char* file;
	const char* type;
	int32_t id;
	picture_kind kind;
	int64_t width, height;
	uint32_t color_space;
};

TEST(IdentifyPicture, PaletteIconsAndBitmapsOfTheFixtures)
{
	const fixture_row rows[] = {
		{"platform/Clock.rsrc", "ICON", 101, picture_kind::icon, 32, 32, 0},
		{"platform/Clock.rsrc", "MICN", 1, picture_kind::icon, 16, 16, 0},
		{"platform/Clock.rsrc", "PICT", 12, picture_kind::none, 0, 0, 0},
		{"platform/Clock.rsrc", "MSGG", 1, picture_kind::none, 0, 0, 0},
		{"platform/MediaPlayer.rsrc", "ICON", 0, picture_kind::icon, 32, 32, 0},
		{"platform/HelloWorld-ppc.rsrc", "MICN", 101, picture_kind::icon, 16, 16, 0},
		{"bitmaps/toolbar.rsrc", "BBMP", 1, picture_kind::bitmap, 16, 16, color_space_cmap8},
		{"bitmaps/toolbar.rsrc", "BBMP", 21, picture_kind::bitmap, 32, 32, color_space_cmap8},
		{"bitmaps/toolbar.rsrc", "BBMP", 22, picture_kind::bitmap, 32, 32, color_space_rgba32},
		{"bitmaps/toolbar.rsrc", "BBMP", 23, picture_kind::bitmap, 8, 18, color_space_rgb32},
		{"bitmaps/toolbar.rsrc", "BBMP", 24, picture_kind::bitmap, 16, 16, color_space_rgba32},
		{"bitmaps/chorus.rsrc", "BBMP", 100, picture_kind::bitmap, 20, 20, color_space_rgba32},
	};
	for (const fixture_row& row : rows) {
		SCOPED_TRACE(std::string(row.file) + " " + row.type + " " + std::to_string(row.id));
		std::vector<resource_t> all = read_resources(row.file);
		const resource_t& r = find_resource(all, row.type, row.id);
		picture_t p = identify(row.type, r.bytes);
		EXPECT_EQ(p.kind, row.kind);
		EXPECT_FALSE(p.refused) << p.why;
		// In these fixtures whatever is recognised can also be drawn. Recognised but not drawable
		// is a separate outcome, tested further down.
		EXPECT_EQ(p.drawable, row.kind != picture_kind::none);
		EXPECT_EQ(p.width, row.width);
		EXPECT_EQ(p.height, row.height);
		EXPECT_EQ(p.bitmap.color_space, row.color_space);
	}
}

TEST(IdentifyPicture, VectorIconsUnderAnyTypeCode)
{
	const struct {
		const char* file;
		size_t shapes, styles, paths;
	} rows[] = {
		{"icons/icon01.ncif", 8, 8, 10}, {"icons/icon02.ncif", 3, 4, 2},
		{"icons/icon03.ncif", 3, 2, 1}, {"icons/icon04.ncif", 6, 4, 2},
		{"icons/icon05.ncif", 14, 7, 7}, {"icons/icon06.ncif", 4, 4, 2},
		{"icons/icon07.ncif", 9, 7, 7}, {"icons/icon08.ncif", 32, 13, 17},
	};
	for (const auto& row : rows) {
		// The magic at the start decides, whatever the type code says. ICON is the delicate one:
		// it gives way to the magic only when the data is not exactly 1024 bytes long.
		for (const char* type : {"VICN", "RAWT", "ICON"}) {
			SCOPED_TRACE(std::string(row.file) + " as " + type);
			picture_t p = identify(type, read_data(row.file));
			EXPECT_EQ(p.kind, picture_kind::vector_icon);
			EXPECT_FALSE(p.refused) << p.why;
			EXPECT_EQ(p.width, 64);
			EXPECT_EQ(p.height, 64);
			EXPECT_EQ(p.icon.shapes.size(), row.shapes);
			EXPECT_EQ(p.icon.styles.size(), row.styles);
			EXPECT_EQ(p.icon.paths.size(), row.paths);
		}
	}
}

TEST(IdentifyPicture, PaletteIconsOnlyByTheirExactSize)
{
	const struct {
		const char* type;
		size_t size;
		picture_kind kind;
	} rows[] = {
		{"ICON", 1024, picture_kind::icon}, {"MICN", 256, picture_kind::icon},
		{"ICON", 1023, picture_kind::none}, {"ICON", 1025, picture_kind::none},
		{"ICON", 256, picture_kind::none}, {"MICN", 1024, picture_kind::none},
		{"RAWT", 1024, picture_kind::none}, {"MICN", 0, picture_kind::none},
	};
	// The sizes are 32 * 32 and 16 * 16 bytes. Type and size must match each other: 256 bytes as
	// ICON or 1024 as MICN are no picture.
	for (const auto& row : rows) {
		SCOPED_TRACE(std::string(row.type) + " of " + std::to_string(row.size));
		EXPECT_EQ(identify(row.type, std::string(row.size, '\x11')).kind, row.kind);
	}
	// The type and size of a palette icon decide even over a vector icon's magic.
	std::string ncif_like = "ncif" + std::string(1020, '\0');
	// "ncif" and 1020 NULs make exactly 1024 bytes. As a vector icon they would have bytes left
	// over after an empty list of shapes.
	EXPECT_EQ(identify("ICON", ncif_like).kind, picture_kind::icon);
}

// Only the first 29 bytes of a file: signature, the chunk's length 13 and name, the size with its
// high byte first, depth 8, colour type 6 and three zeros. The chunk's CRC is not there, so
// finding the size must not depend on it.
std::string png_header(uint32_t width, uint32_t height)
{
	std::string b("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
	for (uint32_t v : {width, height})
		for (int shift = 24; shift >= 0; shift -= 8)
			b += (char)(v >> shift);
	return b + std::string("\x08\x06\0\0\0", 5);
}

// Writes the low bytes of the value first, as BMP stores them: 257 in two bytes is 01 01.
std::string little(uint32_t value, int bytes)
{
	std::string b;
	for (int i = 0; i < bytes; i++)
		b += (char)(value >> (8 * i));
	return b;
}

// Gives 54 bytes whatever header_size claims, so only the size fields can be relied on. The height
// is signed in BMP, and a negative one means rows from the top down; the cast keeps its bits.
std::string bmp_header(uint32_t header_size, int32_t width, int32_t height)
{
	return "BM" + little(70, 4) + little(0, 4) + little(54, 4) + little(header_size, 4)
		+ little((uint32_t)width, 4) + little((uint32_t)height, 4) + little(1, 2) + little(24, 2)
		+ std::string(24, '\0');
}

TEST(IdentifyPicture, ImageFilesBySignatureWithTheirSize)
{
	// Two other segments come before the frame header, so the reader has to step over them by
	// their lengths. The frame is a progressive one, FF C2, and names the height before the width:
	// 0x30 is 48 and 0x50 is 80.
	std::string jpeg = std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20)
		+ std::string("\xFF\xDB\0\x04\0\0", 6)
		+ std::string("\xFF\xC2\0\x11\x08\0\x30\0\x50\x03", 10) + std::string(20, '\0');
	const struct {
		std::string bytes;
		const char* format;
		int64_t width, height;
	} rows[] = {
		{png_header(48, 40), "PNG", 48, 40},
		{jpeg, "JPEG", 80, 48},
		{std::string("GIF89a\x20\0\x10\0", 10) + std::string(10, '\0'), "GIF", 32, 16},
		{std::string("GIF87a\x01\x01\x02\0", 10), "GIF", 257, 2},
		{bmp_header(40, 12, -7), "BMP", 12, 7},
		{bmp_header(124, 3, 5), "BMP", 3, 5},
	};
	// The GIF of 257 by 2 would come out 1 wide if the high byte were dropped, and the BMP height
	// of -7 must be reported as 7.
	for (const auto& row : rows) {
		SCOPED_TRACE(row.format);
		picture_t p = identify("RAWT", row.bytes);
		EXPECT_EQ(p.kind, picture_kind::image);
		EXPECT_FALSE(p.refused) << p.why;
		EXPECT_STREQ(p.image.format, row.format);
		EXPECT_EQ(p.width, row.width);
		EXPECT_EQ(p.height, row.height);
	}
}

TEST(IdentifyPicture, TextIsNoImage)
{
	// These texts begin like a signature or are cut inside one. The last is long enough to hold a
	// BMP header, so the two letters BM alone must not be enough.
	for (const char* text : {"BMP:INVITATION", "BM", "GIF8", "\x89PN", "BMW drivers handbook, second edition"}) {
		SCOPED_TRACE(text);
		EXPECT_EQ(identify("CSTR", text).kind, picture_kind::none);
	}
}

// The reason is only searched for inside the message, so a row can leave out the words around it.
struct refusal_row {
	const char* name;
	const char* type;
	std::string bytes;
	picture_kind kind;
	const char* why;
};

// Takes a std::string, so a caller can give a body containing NULs by stating its length.
std::string ncif(const std::string& body)
{
	return "ncif" + body;
}

TEST(IdentifyPicture, RefusesWhatLooksLikeAPictureButDoesNotParse)
{
	std::string cmap = std::string(16 * 16, '\x05');
	// After the magic come a style count and styles, a path count and paths, a shape count and
	// shapes. For the style index past the list, 01 05 10 is one style, 00 no paths, and 01 0A 01
	// one shape naming style 1, while only style 0 exists. Bitmap frames include their last pixel:
	// 0 to 15 is 16 wide and 0 to -1 nothing. The rows shorter than the width get 512 bytes,
	// enough for 16 rows of 32, so the 64 bytes that 16 pixels need must be the reason.
	const refusal_row rows[] = {
		{"magic alone", "VICN", ncif(""), picture_kind::vector_icon, "ends before its style count"},
		{"style count past the end", "VICN", ncif(std::string("\x03\x01\x10\x20\x30", 5)),
			picture_kind::vector_icon, "ends inside style 0"},
		{"unknown style", "VICN", ncif(std::string("\x01\x09\0\0", 4)), picture_kind::vector_icon,
			"style 0 is of unknown kind 9"},
		{"16-bit gradient", "VICN", ncif(std::string("\x01\x02\x00\x08\x00\0\0", 7)),
			picture_kind::vector_icon, "style 0 has 16-bit colours"},
		{"unknown gradient", "VICN", ncif(std::string("\x01\x02\x06\x00\x00\0\0", 7)),
			picture_kind::vector_icon, "style 0 is a gradient of unknown kind 6"},
		{"path points past the end", "VICN", ncif(std::string("\x00\x01\x08\xFF\x30\x30", 6)),
			picture_kind::vector_icon, "ends inside path 0"},
		{"style index past the list", "VICN", ncif(std::string("\x01\x05\x10\x00\x01\x0A\x01\x00\x00", 9)),
			picture_kind::vector_icon, "shape 0 names style 1 of 1"},
		{"path index past the list", "VICN",
			ncif(std::string("\x01\x05\x10\x01\x08\x00\x01\x0A\x00\x01\x01\x00", 12)),
			picture_kind::vector_icon, "shape 0 names path 1 of 1"},
		{"unknown shape kind", "VICN", ncif(std::string("\x00\x00\x01\x0B\x00\x00\x00", 7)),
			picture_kind::vector_icon, "shape 0 is of unknown kind 11"},
		{"unknown transformer", "VICN",
			ncif(std::string("\x01\x05\x10\x00\x01\x0A\x00\x00\x10\x01\x18", 11)),
			picture_kind::vector_icon, "shape 0 has a transformer of unknown kind 24"},
		{"shape cut in its matrix", "VICN",
			ncif(std::string("\x01\x05\x10\x00\x01\x0A\x00\x00\x02\x40\x00", 11)),
			picture_kind::vector_icon, "ends inside shape 0"},
		{"bytes after the last shape", "VICN", ncif(std::string("\x00\x00\x00\x00\x00", 5)),
			picture_kind::vector_icon, "2 bytes follow its last shape"},
		{"255 of everything, cut", "VICN", ncif(std::string(300, '\xFF')), picture_kind::vector_icon,
			"is of unknown kind 255"},
		{"bitmap type, no message", "BBMP", "not a message", picture_kind::bitmap,
			"it is not a flattened message"},
		{"rows past the data", "BBMP", bitmap_message(0, 0, 15, 15, 4, 16, cmap.substr(1)),
			picture_kind::bitmap, "16 rows of 16 bytes do not fit its 255 bytes of _data"},
		{"rows shorter than the width", "BBMP", bitmap_message(0, 0, 15, 15, 0x2008, 32, cmap + cmap),
			picture_kind::bitmap, "rows of 32 bytes are shorter than 16 pixels of 4 bytes"},
		{"zero width", "BBMP", bitmap_message(0, 0, -1, 15, 4, 16, cmap), picture_kind::bitmap,
			"holds no pixels"},
		{"2^30 wide", "RAWT", bitmap_message(1, 0, 1073741824.0f, 0, 4, 1073741824, cmap),
			picture_kind::bitmap, "1 rows of 1073741824 bytes do not fit its 256 bytes of _data"},
		{"beyond 2^30", "BBMP", bitmap_message(0, 0, 2147483648.0f, 0, 4, 16, cmap),
			picture_kind::bitmap, "holds no pixels"},
		{"negative rows", "BBMP", bitmap_message(0, 0, 15, 15, 4, -16, cmap), picture_kind::bitmap,
			"_rowbytes -16 is not a row"},
		{"PNG without its header", "RAWT", png_header(5, 5).substr(0, 20), picture_kind::image,
			"its PNG header does not give its size"},
		{"PNG of no pixels", "RAWT", png_header(0, 5), picture_kind::image,
			"its PNG header does not give its size"},
		{"JPEG without a frame", "RAWT", std::string("\xFF\xD8\xFF\xD9", 4), picture_kind::image,
			"its JPEG header does not give its size"},
	};
	for (const refusal_row& row : rows) {
		SCOPED_TRACE(row.name);
		picture_t p = identify(row.type, row.bytes);
		// The kind is kept when the parse fails, so a caller can say what the bytes were meant to
		// be along with why they were refused.
		EXPECT_EQ(p.kind, row.kind);
		EXPECT_TRUE(p.refused);
		EXPECT_FALSE(p.drawable);
		EXPECT_NE(p.why.find(row.why), std::string::npos) << p.why;
	}
}

TEST(IdentifyPicture, BitmapsNeedTheirClassOutsideBitmapResources)
{
	std::string cmap = std::string(16 * 16, '\x05');
	// The last argument, when false, leaves out the class name. Under other type codes a message
	// needs it to pass for a bitmap; under BBMP the type is enough.
	EXPECT_EQ(identify("RAWT", bitmap_message(0, 0, 15, 15, 4, 16, cmap)).kind, picture_kind::bitmap);
	EXPECT_EQ(identify("MSGG", bitmap_message(0, 0, 15, 15, 4, 16, cmap)).kind, picture_kind::bitmap);
	EXPECT_EQ(identify("MSGG", bitmap_message(0, 0, 15, 15, 4, 16, cmap, false)).kind,
		picture_kind::none);
	EXPECT_EQ(identify("BBMP", bitmap_message(0, 0, 15, 15, 4, 16, cmap, false)).kind,
		picture_kind::bitmap);
}

TEST(IdentifyPicture, ColourSpacesNotDrawnAreBitmapsNotDrawn)
{
	std::string data(64 * 4, '\x01');
	for (int32_t space : {0, 0x0001, 0x0005, 0x1008, 0x2004, 0x3008, 0x7FFFFFFF, -1}) {
		SCOPED_TRACE(space);
		// The data fits, 8 rows of 32 bytes, so nothing but the colour space keeps the picture
		// from being drawn. It is not refused, and its size is still given.
		picture_t p = identify("BBMP", bitmap_message(0, 0, 7, 7, space, 32, data));
		EXPECT_EQ(p.kind, picture_kind::bitmap);
		EXPECT_FALSE(p.refused);
		EXPECT_FALSE(p.drawable);
		EXPECT_EQ(p.width, 8);
		EXPECT_NE(p.why.find("is not one drawn"), std::string::npos) << p.why;
	}
	// A frame that is not whole rounds to the nearest whole size.
	picture_t rounded = identify("BBMP", bitmap_message(0.25f, 0, 15.9f, 14.6f, 4, 17, std::string(17 * 16, '\0')));
	// The width is 15.9 - 0.25 + 1 = 16.65, which rounds to 17, and the height 14.6 + 1 = 15.6,
	// which rounds to 16. The data is made to hold just that: 16 rows of 17 bytes.
	EXPECT_EQ(rounded.width, 17);
	EXPECT_EQ(rounded.height, 16);
	picture_t down = identify("BBMP", bitmap_message(0.25f, 0, 15.6f, 14.4f, 4, 17, std::string(17 * 15, '\0')));
	// Here 16.35 and 15.4 round down to 16 and 15. The rows stay 17 bytes long, one more than the
	// width needs, which is accepted.
	EXPECT_EQ(down.width, 16);
	EXPECT_EQ(down.height, 15);
}

}  // namespace
