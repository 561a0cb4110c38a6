/*
 * Tests how a world window maps onto image pixels, how PixelOf and IsSafePixel turn those
 * coordinates into usable pixels, and how ClipLine trims a line to a pixel rectangle. Each test
 * runs a table of cases in a loop, naming each with SCOPED_TRACE so a failure shows which case
 * broke.
 */
#include "charts/qt/PixelMapping.h"

#include <gtest/gtest.h>

#include <limits>

namespace hystrel {
namespace {

// The window is given as left, top, right, bottom, so (left, top) maps to pixel (0, 0).
struct MappingCase {
  const char* what;
  WorldWindow window;
  double x, y;
  double expectedX, expectedY;
};

// On 200 x 50 with window {-4, 2, 4, -2}, x = -2 gives (-2 + 4) / 8 * 200 = 50 and y = 1 gives (2
// - 1) / 4 * 50 = 12.5.
TEST(PixelMapping, MapsTheWindowOntoTheImage) {
  // a 200 x 50 image
  const MappingCase cases[] = {
      {"left top corner", {0, 10, 100, 0}, 0, 10, 0, 0},
      {"right bottom corner", {0, 10, 100, 0}, 100, 0, 200, 50},
      {"middle", {0, 10, 100, 0}, 50, 5, 100, 25},
      {"symmetric window, origin", {-4, 2, 4, -2}, 0, 0, 100, 25},
      {"larger values are higher", {-4, 2, 4, -2}, -2, 1, 50, 12.5},
      {"outside stays outside", {-4, 2, 4, -2}, 8, -4, 300, 75},
      {"left edge above 0", {5, 1, 10, -1}, 0, 0, -200, 25},
      {"zero-width window: middle column", {3, 1, 3, -1}, 7, 1, 100, 0},
      {"zero-height window: middle row", {0, 0, 100, 0}, 25, 123, 50, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PixelMapping mapping(c.window, 200, 50);
    EXPECT_DOUBLE_EQ(mapping.X(c.x), c.expectedX);
    EXPECT_DOUBLE_EQ(mapping.Y(c.y), c.expectedY);
  }
}

TEST(PixelMapping, PixelOfFloorsAndSafeRangeRejectsNaN) {
  EXPECT_EQ(PixelOf(2.99), 2);
  // Flooring, not truncation, sends -0.5 to -1 rather than 0.
  EXPECT_EQ(PixelOf(-0.5), -1);
  EXPECT_TRUE(IsSafePixel(-100.0));
  EXPECT_FALSE(IsSafePixel(1e9));
  EXPECT_FALSE(IsSafePixel(std::numeric_limits<double>::quiet_NaN()));
}

TEST(ClipLine, KeepsThePartInsideTheRectangle) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    PixelLine line;
    std::optional<PixelLine> expected;
  };
  const Case cases[] = {
      {"inside", {1, 1, 5, 5}, PixelLine{1, 1, 5, 5}},
      {"crossing horizontally", {-10, 5, 20, 5}, PixelLine{0, 5, 10, 5}},
      {"far away diagonal", {-1e12, -1e12, 1e12, 1e12}, PixelLine{0, 0, 10, 10}},
      {"entering at the top", {5, -5, 5, 5}, PixelLine{5, 0, 5, 5}},
      {"missing it", {-5, 20, 20, 15}, std::nullopt},
      {"parallel outside", {11, 0, 11, 10}, std::nullopt},
      {"infinite end", {1, 1, inf, 1}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto clipped = ClipLine(c.line, 0, 0, 10, 10);
    // Asserting here stops the test before a mismatched case would dereference an empty expected
    // value.
    ASSERT_EQ(clipped.has_value(), c.expected.has_value());
    if (!clipped) continue;
    // A tolerance is needed because ends clipped from 1e12 carry rounding.
    EXPECT_NEAR(clipped->X0, c.expected->X0, 1e-9);
    EXPECT_NEAR(clipped->Y0, c.expected->Y0, 1e-9);
    EXPECT_NEAR(clipped->X1, c.expected->X1, 1e-9);
    EXPECT_NEAR(clipped->Y1, c.expected->Y1, 1e-9);
  }
}

}  // namespace
}  // namespace hystrel
