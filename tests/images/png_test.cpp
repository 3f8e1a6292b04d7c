// PNG files read and written: every colour type, depth and interlacing,
// the exact palette round trip, and files that lie, end early or inflate
// without end.
#include <gtest/gtest.h>
#include <png.h>

#include "images/images.h"
#include "png_maker.h"

using namespace quor::images;
using quor_test::png_recipe;

namespace {

// Builds the parameter list for the EveryLayout suite. Palette layouts go in three times: with
// their own palette, with that palette and transparency, and with the system palette and
// transparency. The other kinds have 11 depths, which interlacing doubles to 22 recipes; the 4
// palette depths give 4 * 2 * 3 = 24 more, so 46 in all.
std::vector<png_recipe> every_layout() {
  std::vector<png_recipe> recipes;
  struct kind {
    int colour_type;
    std::vector<int> depths;
  };
  const kind kinds[] = {{PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
                        {PNG_COLOR_TYPE_RGB, {8, 16}},          {PNG_COLOR_TYPE_RGBA, {8, 16}},
                        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}}};
  for (const kind& k : kinds) {
    for (int depth : k.depths) {
      for (bool interlaced : {false, true}) {
        // Width and height keep their defaults of 7 and 5, so rows of 1, 2 and 4 bits end inside a
        // byte, at 7, 14 and 28 bits. Unused bits at a row's end must not turn into pixels.
        png_recipe recipe{k.colour_type, depth, interlaced};
        recipes.push_back(recipe);
        if (k.colour_type == PNG_COLOR_TYPE_PALETTE) {
          // The list holds copies, so changing the same recipe after each push leaves the earlier
          // entries alone. The flags add up: the system palette is tried only together with
          // transparency.
          recipe.with_trns = true;
          recipes.push_back(recipe);
          recipe.system_palette = true;
          recipes.push_back(recipe);
        }
      }
    }
  }
  return recipes;
}

class EveryLayout : public testing::TestWithParam<png_recipe> {};

TEST_P(EveryLayout, DecodesToTheSamePixels) {
  quor_test::made_png made = quor_test::make_png(GetParam());
  decoded_png decoded;
  std::string why;
  // The limit of 1000 is well above the 35 pixels of a 7x5 picture, so size is no reason to refuse
  // here. A failure stops the test, because the lines below read what was decoded.
  ASSERT_TRUE(decode_png(made.bytes.data(), made.bytes.size(), 1000, &decoded, &why)) << why;
  EXPECT_EQ(decoded.width, GetParam().width);
  EXPECT_EQ(decoded.height, GetParam().height);
  EXPECT_EQ(decoded.rgba, made.rgba);
  // Indices come through only from the system palette.
  EXPECT_EQ(decoded.indices, GetParam().system_palette ? made.indices : std::vector<uint8_t>());
}

INSTANTIATE_TEST_SUITE_P(Png, EveryLayout, testing::ValuesIn(every_layout()),
                         [](const testing::TestParamInfo<png_recipe>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names and wants them unique, so describe must give each recipe a
                           // different one.
                           return quor_test::describe(info.param);
                         });

// Holds each index once and in order, so in the decoded picture pixel i must have index i and the
// palette's colour i.
std::vector<uint8_t> every_index_picture() {
  std::vector<uint8_t> indices(256);
  for (int i = 0; i < 256; ++i) indices[i] = static_cast<uint8_t>(i);
  return indices;
}

TEST(Png, IndexedPictureComesBackAsTheSameIndices) {
  std::vector<uint8_t> indices = every_index_picture(), bytes;
  ASSERT_TRUE(encode_indexed_png(16, 16, indices.data(), &bytes));
  decoded_png decoded;
  std::string why;
  // The limit equals the 16 * 16 pixels of the picture, which shows that a picture of exactly the
  // limit is let through.
  ASSERT_TRUE(decode_png(bytes.data(), bytes.size(), 256, &decoded, &why)) << why;
  EXPECT_EQ(decoded.indices, indices);
  for (int i = 0; i < 256; ++i) {
    uint8_t rgba[4];
    palette_rgba(static_cast<uint8_t>(i), rgba);
    EXPECT_EQ(std::vector<uint8_t>(rgba, rgba + 4),
              std::vector<uint8_t>(&decoded.rgba[i * 4], &decoded.rgba[i * 4 + 4]))
        << "index " << i;
  }
  EXPECT_EQ(decoded.rgba[255 * 4 + 3], 0) << "index 255 is transparent";
}

TEST(Png, RgbaPictureComesBackAsTheSamePixels) {
  std::vector<uint8_t> rgba(9 * 4 * 4), bytes;
  // An odd step of 31 makes all 144 bytes differ: 7, 38, 69, 100 and so on. Alpha changes from
  // pixel to pixel too, so swapped channels or colours scaled by alpha would show up.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 31 + 7);
  ASSERT_TRUE(encode_rgba_png(9, 4, rgba.data(), &bytes));
  decoded_png decoded;
  std::string why;
  ASSERT_TRUE(decode_png(bytes.data(), bytes.size(), 36, &decoded, &why)) << why;
  EXPECT_EQ(decoded.rgba, rgba);
  EXPECT_TRUE(decoded.indices.empty());
}

TEST(Png, SizeFromTheHeader) {
  std::vector<uint8_t> indices(48 * 20), bytes;
  ASSERT_TRUE(encode_indexed_png(48, 20, indices.data(), &bytes));
  uint32_t width = 0, height = 0;
  ASSERT_TRUE(read_png_size(bytes.data(), bytes.size(), &width, &height));
  EXPECT_EQ(width, 48u);
  EXPECT_EQ(height, 20u);
  // Width and height end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk name and 8 of
  // size. With 23 bytes the height is cut. The next check cuts the 8-byte signature by one in the
  // same way.
  EXPECT_FALSE(read_png_size(bytes.data(), 23, &width, &height));
  EXPECT_FALSE(is_png(bytes.data(), 7));
  // The file is complete again here and only one letter of the signature is wrong, so the refusal
  // must come from comparing the signature, not from the length.
  bytes[1] = 'p';
  EXPECT_FALSE(read_png_size(bytes.data(), bytes.size(), &width, &height));
}

std::vector<uint8_t> valid_png() {
  return quor_test::make_png(png_recipe{PNG_COLOR_TYPE_RGBA, 8, true, 32, 32}).bytes;
}

TEST(Png, EveryCutShortFileIsRefused) {
  // An IEND chunk is 12 bytes: length, name and CRC of 4 each. The loop's longest try is therefore
  // 13 bytes short of the file and lacks the last byte of the chunk before IEND. Adding 12 to
  // size, rather than subtracting it from the unsigned length, cannot wrap below zero.
  std::vector<uint8_t> bytes = valid_png();
  // The last chunk (IEND) is never read: pixels are whole without it.
  for (size_t size = 0; size + 12 < bytes.size(); ++size) {
    decoded_png decoded;
    std::string why;
    // 1 << 20 pixels is far above the 1024 of this picture, so it is the missing bytes that cause
    // the refusal.
    EXPECT_FALSE(decode_png(bytes.data(), size, 1 << 20, &decoded, &why)) << size << " bytes";
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(decoded.rgba.empty());
  }
}

// The signature and an IHDR for the given size, then the given chunks.
std::vector<uint8_t> png_of(uint32_t width, uint32_t height, int colour_type,
                            const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  // PNG numbers have their high byte first: 4000 is 0x0FA0 and becomes 00 00 0F A0. The shift must
  // be signed, or the loop's test for zero would not end it.
  for (uint32_t value : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<uint8_t>(value >> shift));
  // After the size come a bit depth of 8, the colour type, and zeros for compression, filter and
  // no interlacing.
  header.insert(header.end(), {8, static_cast<uint8_t>(colour_type), 0, 0, 0});
  std::vector<uint8_t> ihdr = quor_test::png_chunk("IHDR", header);
  bytes.insert(bytes.end(), ihdr.begin(), ihdr.end());
  for (const auto& chunk : chunks) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  std::vector<uint8_t> end = quor_test::png_chunk("IEND", {});
  bytes.insert(bytes.end(), end.begin(), end.end());
  return bytes;
}

// Grey rows of zeros, filter byte included.
std::vector<uint8_t> grey_image_data(uint32_t width, uint32_t height, size_t extra) {
  // Each row has one filter byte before its pixels, so 32x32 takes 33 * 32 = 1056 bytes. The extra
  // zeros follow the last row, as data that no row needs.
  return quor_test::deflate_bytes(std::vector<uint8_t>((width + 1) * height + extra, 0));
}

TEST(Png, HostileFiles) {
  const size_t huge = size_t{64} << 20;
  // Below libpng's own limit on a chunk, so that only the reader's keeps it out.
  std::vector<uint8_t> text(size_t{6} << 20, 'x');
  text[0] = 'k', text[1] = 0, text[2] = 0;  // keyword "k", compression 0
  std::vector<uint8_t> ztxt = {'k', 0, 0};
  std::vector<uint8_t> inflated = quor_test::deflate_bytes(text);
  ztxt.insert(ztxt.end(), inflated.begin(), inflated.end());
  // The reason is searched for as a part of the message. An empty string is found in any text, so
  // rows with "" accept whatever reason is given, or none.
  struct row {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t max_pixels;
    bool decodes;
    const char* why;
  };
  // The 4000x4000 picture has 16000000 pixels, below its limit of 2^24 = 16777216, so only its
  // data can give it away: 41 * 40 = 1640 bytes where 4001 * 4000 are needed. The two rows that
  // inflate to far more than the picture needs must still decode, since the surplus is no part of
  // the pixels.
  const row rows[] = {
      {"more pixels than allowed",
       png_of(100000, 100000, 0, {quor_test::png_chunk("IDAT", grey_image_data(1, 1, 0))}), 1 << 20, false,
       "100000x100000"},
      {"rows that are not there", png_of(4000, 4000, 0, {quor_test::png_chunk("IDAT", grey_image_data(40, 40, 0))}),
       size_t{1} << 24, false, ""},
      {"image data inflating to 64 MiB for a 32x32 picture",
       png_of(32, 32, 0, {quor_test::png_chunk("IDAT", grey_image_data(32, 32, huge))}), 1024, true, ""},
      {"a text chunk inflating to 6 MiB",
       png_of(32, 32, 0, {quor_test::png_chunk("zTXt", ztxt), quor_test::png_chunk("IDAT", grey_image_data(32, 32, 0))}),
       1024, true, ""},
      {"no image data", png_of(32, 32, 0, {}), 1024, false, ""},
      {"a zero width", png_of(0, 32, 0, {quor_test::png_chunk("IDAT", grey_image_data(0, 32, 0))}), 1024, false, ""},
  };
  for (const row& r : rows) {
    decoded_png decoded;
    std::string why;
    EXPECT_EQ(decode_png(r.bytes.data(), r.bytes.size(), r.max_pixels, &decoded, &why), r.decodes)
        << r.what << ": " << why;
    EXPECT_NE(why.find(r.why), std::string::npos) << r.what << ": " << why;
    // Checked for refused files as well. It is what tells a decoder that drops the 64 MiB and 6
    // MiB of surplus from one that first holds them in memory.
    EXPECT_LT(decoded.decoder_memory, size_t{2} << 20) << r.what;
    if (!r.decodes) continue;
    // Both rows that decode are 32x32 grey pictures of zeros, so the expected pixels are black and
    // opaque. A decoding row of another size would need its own expectation.
    std::vector<uint8_t> black(32 * 32 * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    EXPECT_EQ(decoded.rgba, black) << r.what;
  }
}

TEST(Png, TooLargeIsRefusedWithTheStatedSize) {
  std::vector<uint8_t> bytes = quor_test::make_png(png_recipe{PNG_COLOR_TYPE_RGB, 8, false, 48, 40}).bytes;
  decoded_png decoded;
  std::string why;
  // 48 * 40 is 1920, above 1024. The size is still reported after the refusal, so a caller can
  // name it, while no pixels are handed out.
  EXPECT_FALSE(decode_png(bytes.data(), bytes.size(), 1024, &decoded, &why));
  EXPECT_EQ(why, "the picture is 48x40, more than 1024 pixels");
  EXPECT_EQ(decoded.width, 48);
  EXPECT_EQ(decoded.height, 40);
  EXPECT_TRUE(decoded.rgba.empty());
}

TEST(Png, EncoderRefusesAnEmptyPicture) {
  // Starting with one byte makes the check for emptiness mean something: a refused encoding must
  // clear what the caller's buffer held.
  std::vector<uint8_t> bytes = {1};
  uint8_t pixel = 0;
  EXPECT_FALSE(encode_indexed_png(0, 1, &pixel, &bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(encode_rgba_png(1, -1, &pixel, &bytes));
}

}  // namespace
