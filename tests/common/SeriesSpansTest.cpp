#include "common/SeriesSpans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace hystrel {
namespace {

// Every stretch's span against the values' own least and greatest: the ends
// inside a block, on a block's or a group's edge, across groups, a stretch
// of one value; on 1 and on several threads.
TEST(SeriesSpans, EveryStretchHasTheSpanOfItsValues) {
  const std::size_t count = 3 * SeriesSpans::kBlock * SeriesSpans::kGroup + 77;
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> value(-1e3, 1e3);
  std::vector<double> values(count);
  for (double& v : values) v = value(random);
  values[5000] = -1e9;  // one extreme inside the second group
  values[9000] = 1e9;
  const std::size_t B = SeriesSpans::kBlock;
  const std::size_t G = SeriesSpans::kBlock * SeriesSpans::kGroup;
  const std::pair<std::size_t, std::size_t> stretches[] = {
      {0, 1},         {0, count},         {3, 2 * B + 3},  {B, 3 * B},
      {B - 1, G + 1}, {G, 2 * G},         {G - 5, count},  {4999, 5001},
      {5001, 8999},   {count - 1, count}, {17, 3 * G - 1}, {2 * B, 2 * B + 1}};
  for (const unsigned threads : {1u, 4u}) {
    const SeriesSpans spans(values.data(), count, threads);
    EXPECT_TRUE(spans.AllNumbers());
    for (const auto& [first, end] : stretches) {
      const ValueSpan span = spans.Of(first, end);
      EXPECT_EQ(span.Least, *std::min_element(values.begin() + first, values.begin() + end))
          << first << " " << end;
      EXPECT_EQ(span.Greatest, *std::max_element(values.begin() + first, values.begin() + end))
          << first << " " << end;
    }
  }
}

TEST(SeriesSpans, ASeriesWithAValueThatIsNotANumberIsNotForSpans) {
  for (const std::size_t at : {std::size_t{10}, std::size_t{5000}, std::size_t{8200}}) {
    std::vector<double> values(8201, 1.0);
    values[at] = NAN;
    EXPECT_FALSE(SeriesSpans(values.data(), values.size(), 2).AllNumbers()) << at;
  }
}

}  // namespace
}  // namespace hystrel
