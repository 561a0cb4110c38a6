/*
 * Tests that TicksFor picks a step of 1, 2 or 5 times a power of ten, placing at most maxCount
 * ticks inside the axis. Tests that TickLabel prints as many decimals as the step needs.
 */
#include "charts/Ticks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hystrel {
namespace {

// With 0 to 10 and at most 6 ticks, a step of 1 would give 11 ticks, so 2 is chosen (0, 2, …, 10).
// With 1 to 1000 and at most 3, a step of 200 gives 5 ticks, so 500 is chosen.
TEST(TicksFor, StepsOfOneTwoOrFiveInsideTheAxis) {
  const struct {
    double low, high;
    int maxCount;
    double step;
    std::vector<double> values;
  } cases[] = {
      {0, 10, 6, 2, {0, 2, 4, 6, 8, 10}},
      {0, 10, 11, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {-3.2, 7.9, 6, 2, {-2, 0, 2, 4, 6}},
      {0.0013, 0.0047, 5, 0.001, {0.002, 0.003, 0.004}},
      {-120, -80, 5, 10, {-120, -110, -100, -90, -80}},
      {1, 1000, 3, 500, {500, 1000}},
      {0.5, 40.5, 8, 5, {5, 10, 15, 20, 25, 30, 35, 40}},  // a cycle-number axis
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.low) + " .. " + std::to_string(c.high));
    const AxisTicks ticks = TicksFor(c.low, c.high, c.maxCount);
    EXPECT_DOUBLE_EQ(ticks.Step, c.step);
    ASSERT_EQ(ticks.Values.size(), c.values.size());
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      // The tolerance scales with the step because decimal steps such as 0.001 are not exact in
      // binary.
      EXPECT_NEAR(ticks.Values[k], c.values[k], c.step * 1e-9);
    }
  }
}

TEST(TicksFor, NoTicksWithoutAnExtent) {
  // Equal, reversed, infinite or NaN ends leave no extent and yield no ticks.
  EXPECT_TRUE(TicksFor(5, 5, 5).Values.empty());
  EXPECT_TRUE(TicksFor(7, 3, 5).Values.empty());
  EXPECT_TRUE(TicksFor(0, INFINITY, 5).Values.empty());
  EXPECT_TRUE(TicksFor(NAN, 1, 5).Values.empty());
}

TEST(TickLabel, AsManyDecimalsAsTheStepNeeds) {
  const struct {
    double value, step;
    const char* label;
  } cases[] = {
      {10, 2, "10"},
      {0.30000000000000004, 0.1, "0.3"},
      {-0.002, 0.001, "-0.002"},
      {2.5, 0.5, "2.5"},
      {-1e-17, 0.1, "0.0"},
      {2e-7, 1e-7, "2e-07"},
      {3e9, 1e9, "3e+09"},
  };
  // A value within rounding of zero prints without a minus sign. Very small or very large steps
  // switch to exponent notation.
  for (const auto& c : cases) EXPECT_EQ(TickLabel(c.value, c.step), c.label) << c.value;
}

}  // namespace
}  // namespace hystrel
