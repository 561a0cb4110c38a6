#include "charts/qt/ColumnRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace hystrel {
namespace {

// The points of each run, in the order they came and each once, as a
// recording keeps them.
void AddInTurn(std::vector<std::size_t>& kept, const ColumnRun<std::size_t>& run) {
  for (const std::size_t k : run.InTurn([](std::size_t place) { return place; })) {
    if (kept.empty() || kept.back() != k) kept.push_back(k);
  }
}

// The trace taken point by point.
std::vector<std::size_t> Reduced(const std::vector<int>& columns, const std::vector<double>& ys) {
  const auto y = [&ys](std::size_t k) { return ys[k]; };
  std::vector<std::size_t> kept;
  const auto closed = [&kept](int, const ColumnRun<std::size_t>& run) { AddInTurn(kept, run); };
  OpenColumnRun<std::size_t> open;
  for (std::size_t k = 0; k < ys.size(); ++k) {
    if (open.Takes(columns[k], k, y)) continue;
    open.Close(closed);
    open.Open(columns[k], k);
  }
  open.Close(closed);
  return kept;
}

// The same found plainly: of each stretch of points in one column, the
// first, the first of the least values, the first of the greatest and the
// last, in the order they came.
std::vector<std::size_t> PlainlyKept(const std::vector<int>& columns,
                                     const std::vector<double>& ys) {
  std::vector<std::size_t> kept;
  for (std::size_t first = 0; first < ys.size();) {
    std::size_t end = first;
    while (end < ys.size() && columns[end] == columns[first]) ++end;
    const auto from = ys.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = ys.begin() + static_cast<std::ptrdiff_t>(end);
    const std::set<std::size_t> run = {
        first, static_cast<std::size_t>(std::min_element(from, to) - ys.begin()),
        static_cast<std::size_t>(std::max_element(from, to) - ys.begin()), end - 1};
    kept.insert(kept.end(), run.begin(), run.end());
    first = end;
  }
  return kept;
}

TEST(ColumnRun, KeepsTheFirstTheEarliestLowestAndHighestAndTheLastInTurn) {
  struct Case {
    const char* what;
    std::vector<int> columns;
    std::vector<double> ys;
    std::vector<std::size_t> kept;
  };
  const Case cases[] = {
      {"one point", {0}, {5.0}, {0}},
      {"equal values: the first and the last", {0, 0, 0, 0}, {1, 1, 1, 1}, {0, 3}},
      {"ties: the earliest lowest and highest",
       {0, 0, 0, 0, 0, 0, 0},
       {2, 1, 3, 1, 3, 2, 2},
       {0, 1, 2, 6}},
      {"the highest before the lowest", {0, 0, 0, 0}, {0, 5, -5, 1}, {0, 1, 2, 3}},
      {"the lowest and highest inside a later stretch",
       {0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 1, -3, 4, 2, 0},
       {0, 4, 5, 7}},
      {"zeros of both signs are one value", {0, 0, 0, 0, 0}, {1, 0.0, -0.0, 2, 1}, {0, 1, 3, 4}},
      {"the first the lowest, the last the highest", {0, 0, 0, 0, 0}, {-1, 0, 0.5, 0, 2}, {0, 4}},
      {"a column met again is a run of its own",
       {0, 0, 0, 1, 1, 0, 0},
       {3, 1, 2, 5, 4, 0, 9},
       {0, 1, 2, 3, 4, 5, 6}},
      {"a point a column", {-3, 7, 2}, {1, 2, 3}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(PlainlyKept(c.columns, c.ys), c.kept);  // the reference itself
    EXPECT_EQ(Reduced(c.columns, c.ys), c.kept);
  }
}

// A history with many points a column, columns left out, and ties and zeros
// of both signs everywhere: its runs found by bisection keep what the plain
// reference keeps, and so do its points taken one by one.
TEST(ColumnRun, AHistoryFoundByBisectionKeepsWhatThePlainReferenceKeeps) {
  const std::size_t count = 3 * kPointsForRuns + 77;
  std::vector<double> xs, ys;
  std::uint32_t random = 12345;
  double x = 0.2;
  for (std::size_t k = 0; k < count; ++k) {
    random = random * 1664525u + 1013904223u;
    const std::uint32_t draw = random >> 24;
    if (draw % 11 == 0) x += draw % 3 == 0 ? 2.0 : 0.6;  // to the next column, or past one
    xs.push_back(x);
    const double values[] = {-2.0, -1.0, -0.0, 0.0, 1.0, 2.0};
    ys.push_back(values[draw % 6]);
  }
  const PixelMapping mapping({0.0, 3.0, x + 1.0, -3.0}, static_cast<int>(x + 1.0), 30);
  std::vector<int> columns;
  for (const double each : xs) columns.push_back(PixelOf(mapping.X(each)));
  const std::vector<std::size_t> plain = PlainlyKept(columns, ys);
  ASSERT_GT(plain.size(), count / 10);

  std::vector<std::size_t> kept;
  const std::size_t found = ForEachHistoryColumnRun(
      xs.data(), ys.data(), count, mapping, [&](const HistoryColumnRun& run) {
        const ColumnRun<std::size_t> points = run.Points(ys.data());
        AddInTurn(kept, points);
        // the values are those of the points, as the image reads them
        const ColumnRun<double> values = run.Values(ys.data());
        EXPECT_EQ(values.First, ys[points.First]);
        EXPECT_EQ(values.Low, ys[points.Low]);
        EXPECT_EQ(values.High, ys[points.High]);
        EXPECT_EQ(values.Last, ys[points.Last]);
      });
  EXPECT_EQ(found, count);
  EXPECT_EQ(kept, plain);
  EXPECT_EQ(Reduced(columns, ys), plain);
}

}  // namespace
}  // namespace hystrel
