// The system palette and the rule that brings a colour into it.
#include <gtest/gtest.h>

#include "images/images.h"

using quor::images::nearest_palette_index;
using quor::images::system_palette;

namespace {

TEST(Palette, HoldsThePlatformsColours) {
  struct entry {
    int index;
    uint32_t rgb;
  };
  // Ends of each ramp, the uneven blue ramp, the two odd colours, and
  // the last entry (white, drawn transparent).
  const entry entries[] = {{0, 0x000000}, {31, 0xF8F8F8}, {32, 0x0000FF}, {33, 0x0000E5},
                           {41, 0x00001E}, {42, 0xFF0000}, {62, 0x009833}, {63, 0xFFFFFF},
                           {136, 0x989898}, {152, 0xE68600}, {189, 0xFFAF13}, {229, 0xFFE346},
                           {254, 0xFFFFCB}, {255, 0xFFFFFF}};
  for (const entry& e : entries) {
    // Packs the three bytes as 0xRRGGBB, the form of the expected values: 0xE6, 0x86, 0x00 at
    // index 152 give 0xE68600.
    uint32_t rgb = system_palette[e.index][0] << 16 | system_palette[e.index][1] << 8 |
                   system_palette[e.index][2];
    EXPECT_EQ(rgb, e.rgb) << "index " << e.index;
  }
}

TEST(Palette, EveryColourOfTheTableComesBackAsItsIndexButTheDuplicate) {
  // Stops before 255, whose white is also held by 63: an opaque white comes back as 63, so 255
  // cannot come back as itself.
  for (int i = 0; i < 255; ++i) {
    uint8_t found = nearest_palette_index(system_palette[i][0], system_palette[i][1], system_palette[i][2], 255);
    // Entries 19 and 136 are both 0x989898, and the search answers with the first.
    EXPECT_EQ(found, i == 136 ? 19 : i) << "index " << i;
  }
}

TEST(Palette, NearestColourAlphaAndTies) {
  struct row {
    uint8_t r, g, b, a;
    uint8_t index;
    const char* why;
  };
  // The rows sit on both sides of each limit: alpha 127 gives 255 whatever the colour, and 128
  // counts as opaque. The grays 0x04 and 0x05 lie around the middle between black and the next
  // gray, where a tie goes to the lower index.
  const row rows[] = {
      {0x04, 0x04, 0x04, 255, 0, "halfway between 0 and 1: the lower index"},
      {0x05, 0x05, 0x05, 255, 1, "nearer to 1"},
      {0xFF, 0xFF, 0xFF, 255, 63, "white is 63, never the transparent 255"},
      {0xFF, 0xFF, 0xFF, 127, 255, "alpha below 128 is transparent"},
      {0x00, 0x00, 0x00, 0, 255, "fully transparent"},
      {0x00, 0x00, 0xFF, 128, 32, "alpha 128 is opaque"},
      {0xFE, 0x01, 0x02, 200, 42, "near red"},
      {0x98, 0x98, 0x98, 255, 19, "the colour held twice takes its first index"},
  };
  for (const row& r : rows) EXPECT_EQ(nearest_palette_index(r.r, r.g, r.b, r.a), r.index) << r.why;
}

}  // namespace
