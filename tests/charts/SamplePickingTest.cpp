#include "charts/SamplePicking.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hystrel {
namespace {

Series Of(std::initializer_list<double> fromSample1) {
  Series values{0.0};
  values.insert(values.end(), fromSample1);
  return values;
}

TEST(NearestInTime, ByBisectionOrByLookingAtEverySample) {
  const Series ascending = Of({0.0, 1.0, 2.0, 2.0, 4.0});
  const Series shuffled = Of({4.0, 0.0, 2.0, 1.0, 2.0});
  struct Case {
    double t;
    std::size_t ascending, shuffled;
  } cases[] = {
      {-3.0, 1, 2},               // before the first time
      {9.0, 5, 1},                // after the last
      {0.4, 1, 2},  {0.5, 1, 2},  // half way: the earlier
      {0.6, 2, 4},  {2.0, 3, 3},  // two samples at the time: the earlier
      {3.1, 5, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestInTime(ascending, 5, c.t, true), c.ascending) << c.t;
    EXPECT_EQ(NearestInTime(shuffled, 5, c.t, false), c.shuffled) << c.t;
  }
  EXPECT_EQ(NearestInTime(ascending, 0, 1.0, true), 0u);
}

TEST(NearestOnChart, MeasuresInPixelsNotInWorldUnits) {
  // at (0.6, 4) sample 1 is nearer in world units, sample 2 on a chart where
  // a pixel is 10 load units high and 0.01 displacement units wide
  const Series disp = Of({0.0, 1.0});
  const Series load = Of({5.0, 0.0});
  EXPECT_EQ(NearestOnChart(disp, load, 2, {0.9, 0.0}, 1.0, 1.0, 1), 2u);
  EXPECT_EQ(NearestOnChart(disp, load, 2, {0.6, 4.0}, 1.0, 1.0, 1), 1u);
  EXPECT_EQ(NearestOnChart(disp, load, 2, {0.6, 4.0}, 0.01, 10.0, 1), 2u);
  EXPECT_EQ(NearestOnChart(disp, load, 2, {0.4, 4.0}, 0.01, 10.0, 1), 1u);
}

TEST(NearestOnChart, AnyNumberOfThreadsFindsTheSameEarliestSample) {
  // a loop that passes the same points again and again: the first pass wins
  const std::size_t n = 1'000'000;
  Series disp(n + 1), load(n + 1);
  for (std::size_t s = 1; s <= n; ++s) {
    disp[s] = static_cast<double>(s % 1000);
    load[s] = static_cast<double>((s * 7) % 1000);
  }
  load[777'777] = NAN;  // not a number is never the nearest
  const WorldPoint at{123.2, 861.0};
  const std::size_t one = NearestOnChart(disp, load, n, at, 1.0, 1.0, 1);
  EXPECT_EQ(one, 123u);
  for (const unsigned threads : {2u, 3u, 8u}) {
    EXPECT_EQ(NearestOnChart(disp, load, n, at, 1.0, 1.0, threads), one) << threads;
  }
}

}  // namespace
}  // namespace hystrel
