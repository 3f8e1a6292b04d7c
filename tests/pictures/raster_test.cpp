// Palette icons and archived bitmaps: every pixel of the PNG written for
// each one of the fixtures against its bytes, through the palette and the
// colour-space rules; and pixels scaled without smoothing.
#include <gtest/gtest.h>

#include <cstring>

#include "images/images.h"
#include "pictures/output.h"
#include "pictures/picture.h"
#include "pictures_support.h"

using namespace quor::pictures;
using namespace pictures_test;

namespace {

// The picture points into the bytes of the resource beside it, so a copied struct still points
// into the one it was copied from until it is identified again.
struct fixture_picture_t {
	std::string where;
	resource_t resource;
	picture_t picture;
};

// Every palette icon and bitmap of the fixture files.
std::vector<fixture_picture_t> fixture_pictures()
{
	std::vector<fixture_picture_t> all;
	for (const char* file : {"platform/Clock.rsrc", "platform/CrayonPicker.rsrc", "platform/HelloWorld-ppc.rsrc",
			"platform/MediaPlayer.rsrc", "platform/letters_addon.rsrc", "bitmaps/toolbar.rsrc", "bitmaps/chorus.rsrc"}) {
		for (const resource_t& r : read_resources(file)) {
			// The picture stays empty for now: push_back copies f, and growth of the vector moves
			// earlier elements. The identification below only decides whether the resource is
			// kept.
			fixture_picture_t f{std::string(file) + " " + std::to_string(r.id) + " " + r.name, r, {}};
			if (identify_picture(r.type, (const uint8_t*)r.bytes.data(), r.bytes.size()).kind
				!= picture_kind::none)
				all.push_back(f);
		}
	}
	// Identified again where they lie now, so that their pointers hold.
	for (fixture_picture_t& f : all)
		f.picture = identify_picture(f.resource.type, (const uint8_t*)f.resource.bytes.data(),
			f.resource.bytes.size());
	// Returning moves the vector or builds it in place, so the elements keep their addresses and
	// the pointers made above stay good. A copy of the vector would not have that.
	return all;
}

std::string png_of(const fixture_picture_t& f)
{
	std::vector<uint8_t> png;
	std::string warning, why;
	// EXPECT, since a function that returns a value cannot use ASSERT. After a failure the caller
	// gets whatever bytes there are, and its own decoding check reports them.
	EXPECT_TRUE(write_picture_png(f.picture, (const uint8_t*)f.resource.bytes.data(), f.resource.bytes.size(),
		64, &png, &warning, &why)) << why;
	return std::string(png.begin(), png.end());
}

// The palette indices a picture's bytes hold, row by row.
std::vector<uint8_t> indices_in_bytes(const fixture_picture_t& f)
{
	// An icon's resource is nothing but its indices, one byte a pixel with no gaps between rows.
	if (f.picture.kind == picture_kind::icon)
		return std::vector<uint8_t>(f.resource.bytes.begin(), f.resource.bytes.end());
	const bitmap_t& b = f.picture.bitmap;
	std::vector<uint8_t> indices;
	// Bitmap rows may be padded. With a width of 22 and 24 bytes a row, rows start at 0, 24 and
	// 48, and the last two bytes of each are left out.
	for (int y = 0; y < b.height; y++)
		indices.insert(indices.end(), b.data.begin() + (size_t)y * b.row_bytes,
			b.data.begin() + (size_t)y * b.row_bytes + b.width);
	return indices;
}

TEST(PicturePng, PaletteIconsAndEightBitBitmapsAsIndexedPngOfTheSystemPalette)
{
	// Reads the palette's 256 entries of three bytes as one run of 768, the layout in which
	// decode_indexed_png gathers its palette.
	std::vector<uint8_t> system_palette(&quor::images::system_palette[0][0],
		&quor::images::system_palette[0][0] + 768);
	std::vector<uint8_t> opaque_but_last(256, 255);
	// Index 255 is the transparent one; the other 255 entries are opaque.
	opaque_but_last[255] = 0;
	size_t checked = 0;
	for (const fixture_picture_t& f : fixture_pictures()) {
		if (f.picture.kind == picture_kind::bitmap && f.picture.bitmap.color_space != color_space_cmap8)
			continue;
		SCOPED_TRACE(f.where);
		indexed_png_t png;
		ASSERT_TRUE(decode_indexed_png(png_of(f), &png));
		EXPECT_EQ(png.width, f.picture.width);
		EXPECT_EQ(png.height, f.picture.height);
		EXPECT_EQ(png.indices, indices_in_bytes(f));
		EXPECT_EQ(png.palette, system_palette);
		// A tRNS chunk may leave out the opaque entries at its end.
		png.transparency.resize(256, 255);
		EXPECT_EQ(png.transparency, opaque_but_last);
		checked++;
	}
	// The exact count makes the test fail if fixtures go missing or are no longer identified,
	// rather than pass with nothing compared.
	EXPECT_EQ(checked, 15u + 21u);  // the platform files' icons, toolbar's 21 bitmaps
}

TEST(PicturePng, ThirtyTwoBitBitmapsAsRgbaByTheirColourSpaceRules)
{
	size_t checked = 0, transparent = 0;
	for (const fixture_picture_t& f : fixture_pictures()) {
		const bitmap_t& b = f.picture.bitmap;
		if (f.picture.kind != picture_kind::bitmap || b.color_space == color_space_cmap8)
			continue;
		SCOPED_TRACE(f.where);
		rgba_image_t png;
		ASSERT_TRUE(decode_png_file(png_of(f), &png));
		ASSERT_EQ(png.width, b.width);
		ASSERT_EQ(png.height, b.height);
		for (int y = 0; y < b.height; y++) {
			for (int x = 0; x < b.width; x++) {
				// Input rows are row_bytes apart, while the decoded rows are packed at four bytes
				// a pixel, so the two offsets differ wherever rows are padded.
				const uint8_t* in = (const uint8_t*)b.data.data() + (size_t)y * b.row_bytes + 4 * x;
				const uint8_t* out = &png.rgba[((size_t)y * b.width + x) * 4];
				// Only the three colour bytes decide this, and only for rgb32. In rgba32 the same
				// colour is ordinary and the fourth byte is the alpha.
				bool clear = b.color_space == color_space_rgb32 && in[0] == 0x77 && in[1] == 0x74 && in[2] == 0x77;
				uint8_t alpha = b.color_space == color_space_rgba32 ? in[3] : clear ? 0 : 255;
				ASSERT_EQ(out[3], alpha) << x << ", " << y;
				transparent += alpha == 0;
				// The colour beneath a fully transparent pixel is left unchecked. Elsewhere the
				// stored blue, green, red must come out as red, green, blue.
				if (alpha != 0) {
					ASSERT_EQ(out[0], in[2]) << x << ", " << y;
					ASSERT_EQ(out[1], in[1]) << x << ", " << y;
					ASSERT_EQ(out[2], in[0]) << x << ", " << y;
				}
			}
		}
		checked++;
	}
	EXPECT_EQ(checked, 4u);
	// Shows that the transparent case occurred at least once in the fixtures.
	EXPECT_GT(transparent, 0u);
}

std::string big(uint32_t value)
{
	// Each cast keeps the low byte of its shifted value: 0x2008 becomes 00 00 20 08.
	return std::string{(char)(value >> 24), (char)(value >> 16), (char)(value >> 8), (char)value};
}

// One field of a big-endian message: single item, mini lengths.
std::string big_field(const char* type, const char* name, const std::string& item)
{
	std::string data = big((uint32_t)item.size()) + item;
	// Pads the length and item together to a multiple of 8: a rectangle's 4 + 16 = 20 bytes become
	// 24. The padded size is written as one byte below, so it must stay under 256.
	data.resize((data.size() + 7) / 8 * 8, '\0');
	return std::string("\x0B") + type + (char)data.size() + (char)strlen(name) + name + data;
}

TEST(PicturePng, BitmapsFlattenedBigEndianKeepTheirNumbersBigEndian)
{
	// Inclusive edges again: 0 to 2 and 0 to 1 make a picture of 3 by 2.
	float frame[4] = {0, 0, 2, 1};
	std::string rect;
	for (float f : frame) {
		uint32_t bits;
		memcpy(&bits, &f, 4);
		rect += big(bits);
	}
	// Each row is three pixels and four bytes of padding, 16 in all. The length is given because
	// the literal holds zeros, at which a plain conversion would stop.
	std::string pixels("\x01\x02\x03\xFF\x04\x05\x06\x80\x07\x08\x09\x00\0\0\0\0"
		"\x0A\x0B\x0C\xFF\x0D\x0E\x0F\xFF\x10\x11\x12\xFF\0\0\0\0", 32);
	std::string fields = big_field("CSTR", "class", std::string("BBitmap", 8)) + big_field("RECT", "_frame", rect)
		+ big_field("LONG", "_cspace", big(0x2008)) + big_field("LONG", "_rowbytes", big(16))
		+ big_field("RAWT", "_data", pixels) + std::string(1, '\0');
	// The size field counts the whole message: four values of 4 bytes and the one byte "\x01" make
	// 17, and the fields follow.
	std::string message = "FOB1" + big(0) + big(17 + (uint32_t)fields.size()) + big(0) + "\x01" + fields;
	picture_t p = identify_picture(0x52415754, (const uint8_t*)message.data(), message.size());
	ASSERT_EQ(p.kind, picture_kind::bitmap) << p.why;
	EXPECT_EQ(p.width, 3);
	EXPECT_EQ(p.height, 2);
	EXPECT_EQ(p.bitmap.color_space, color_space_rgba32);
	std::vector<uint8_t> rgba(3 * 2 * 4);
	std::string warning, why;
	ASSERT_TRUE(draw_picture(p, (const uint8_t*)message.data(), message.size(), 3, 2, rgba.data(), &warning, &why))
		<< why;
	// Only the numbers around the pixels are big-endian. The pixels keep their blue, green, red,
	// alpha order, so 01 02 03 FF is drawn as 3, 2, 1, 255, and the one with alpha 0 keeps its
	// colour.
	EXPECT_EQ(rgba, (std::vector<uint8_t>{3, 2, 1, 255, 6, 5, 4, 128, 9, 8, 7, 0, 12, 11, 10, 255, 15, 14, 13, 255,
		18, 17, 16, 255}));
}

TEST(PictureDrawing, TheTransparentColourOfThirtyTwoBitPixels)
{
	// Blue, green, red, unused: the platform's transparent colour whatever
	// the unused byte, and one step from it opaque.
	std::string row("\x77\x74\x77\x00\x77\x74\x77\xFF\x78\x74\x77\x00\x77\x75\x77\x00", 16);
	std::string message = bitmap_message(0, 0, 3, 0, color_space_rgb32, 16, row);
	picture_t p = identify_picture(0x42424D50, (const uint8_t*)message.data(), message.size());
	std::vector<uint8_t> rgba(4 * 4);
	std::string warning, why;
	ASSERT_TRUE(draw_picture(p, (const uint8_t*)message.data(), message.size(), 4, 1, rgba.data(), &warning, &why))
		<< why;
	// The third pixel, stored as 78 74 77, differs in blue alone, so its 0x78 comes out last and
	// it is opaque.
	EXPECT_EQ(rgba, (std::vector<uint8_t>{0x77, 0x74, 0x77, 0, 0x77, 0x74, 0x77, 0, 0x77, 0x74, 0x78, 255,
		0x77, 0x75, 0x77, 255}));
}

TEST(PictureDrawing, PngFilesKeptWholeAreDrawnOthersOnlyRecognised)
{
	// The alphas run from 4 to 24 and the colours must return exactly; a trip through
	// premultiplied alpha would round them.
	std::vector<uint8_t> rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
	std::vector<uint8_t> png;
	ASSERT_TRUE(quor::images::encode_rgba_png(3, 2, rgba.data(), &png));
	picture_t p = identify_picture(0x52415754, png.data(), png.size());
	ASSERT_EQ(p.kind, picture_kind::image);
	EXPECT_TRUE(p.drawable);
	std::vector<uint8_t> drawn(3 * 2 * 4);
	std::string warning, why;
	ASSERT_TRUE(draw_picture(p, png.data(), png.size(), 3, 2, drawn.data(), &warning, &why)) << why;
	EXPECT_EQ(drawn, rgba);
	std::vector<uint8_t> out;
	// A PNG resource already is its own file, so writing refuses it and gives the reason, although
	// drawing it works.
	EXPECT_FALSE(write_picture_png(p, png.data(), png.size(), 64, &out, &warning, &why));
	EXPECT_EQ(why, "its PNG file is written as it is");
	// Just the 13 bytes of signature and screen size, with no image data: enough to be recognised.
	std::string gif("GIF89a\x02\0\x02\0\0\0\0", 13);
	picture_t g = identify_picture(0x52415754, (const uint8_t*)gif.data(), gif.size());
	EXPECT_FALSE(g.drawable);
	EXPECT_FALSE(draw_picture(g, (const uint8_t*)gif.data(), gif.size(), 2, 2, drawn.data(), &warning, &why));
	EXPECT_EQ(why, "its GIF file is kept as it is, not drawn");
}

TEST(PictureDrawing, PixelsScaledWithoutSmoothing)
{
	// Every pixel holds its own position, row * 16 + column, so a drawn colour can be traced to
	// the source pixel it came from.
	std::string mini(256, '\0');
	for (int i = 0; i < 256; i++)
		mini[i] = (char)i;
	picture_t p = identify_picture(0x4D49434E, (const uint8_t*)mini.data(), mini.size());
	const struct {
		int width, height;
	} sizes[] = {{16, 16}, {32, 32}, {48, 16}, {8, 8}};
	for (const auto& size : sizes) {
		SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
		std::vector<uint8_t> rgba((size_t)size.width * size.height * 4);
		std::string warning, why;
		ASSERT_TRUE(draw_picture(p, (const uint8_t*)mini.data(), mini.size(), size.width, size.height,
			rgba.data(), &warning, &why)) << why;
		for (int y = 0; y < size.height; y++) {
			for (int x = 0; x < size.width; x++) {
				// The division must come before the second multiplication, to round down to a
				// whole source row. At 8 by 8, x 5 and y 3 read row 6 and column 10, so index 6 *
				// 16 + 10 = 106.
				uint8_t index = (uint8_t)(y * 16 / size.height * 16 + x * 16 / size.width), expected[4];
				quor::images::palette_rgba(index, expected);
				ASSERT_EQ(std::vector<uint8_t>(expected, expected + 4),
					std::vector<uint8_t>(&rgba[((size_t)y * size.width + x) * 4], &rgba[((size_t)y * size.width + x) * 4] + 4))
					<< x << ", " << y;
			}
		}
	}
}

}  // namespace
