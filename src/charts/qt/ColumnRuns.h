#pragma once

#include <array>
#include <cstddef>

#include "charts/qt/AscendingRuns.h"
#include "charts/qt/PixelMapping.h"
#include "common/ValueSpan.h"

namespace hystrel {

// Why a trace can be cut down to four points a pixel column and still draw
// the same picture: the points that follow one another in one column are
// joined by vertical lines, so together they cover exactly the rows between
// the lowest and the highest of them, whatever order they come in. The
// first and the last of them join the column to the points before and
// after. So of each such run only the first, the lowest, the highest and the
// last point are kept: they cover the same rows and make the same joins. A
// ten-million-sample history becomes a few thousand lines on the image (in
// pixel columns) and a few thousand points in a recording (in the columns of
// its finer grid), which cover the pixels that every segment covers.
//
// This header is the one place that finds those four points, as the points
// come (ColumnRun, OpenColumnRun) and, for a history, by bisection
// (ForEachHistoryColumnRun). Of equal lowest (highest) values the earliest
// point is kept, and where a recording keeps the points it keeps them in the
// order they came (ColumnRun::InTurn): a recorded trace is then the trace's
// own polyline with points left out.

// The first, the lowest, the highest and the last point of a run of points
// in one column. A Point is what the caller knows of a point: its row, its
// place in the trace, or the point itself.
template <typename Point>
struct ColumnRun {
  Point First, Low, High, Last;

  static ColumnRun Of(const Point& point) { return {point, point, point, point}; }

  // The next point of the run, value(point) the number compared: a later
  // point of an equal value leaves the lowest (highest) as it is.
  template <typename ValueOf>
  void Take(const Point& point, const ValueOf& value) {
    if (value(point) < value(Low)) Low = point;
    if (value(point) > value(High)) High = point;
    Last = point;
  }

  // The four in the order they came in the trace, index(point) being the
  // point's place in it. One point can stand for several of them (the first
  // is often the lowest or the highest): the caller drops the repeats.
  template <typename IndexOf>
  std::array<Point, 4> InTurn(const IndexOf& index) const {
    const bool lowFirst = index(Low) <= index(High);
    return {First, lowFirst ? Low : High, lowFirst ? High : Low, Last};
  }
};

// The run of the column a trace is in, while its points come one by one.
template <typename Point>
class OpenColumnRun {
 public:
  // Whether a point in column continues the open run, which then takes it.
  template <typename ValueOf>
  bool Takes(int column, const Point& point, const ValueOf& value) {
    if (!open_ || column != column_) return false;
    run_.Take(point, value);
    return true;
  }

  // Closes the open run, if there is one, handing it to closed(column, run).
  template <typename Closed>
  void Close(const Closed& closed) {
    if (!open_) return;
    open_ = false;
    closed(column_, run_);
  }

  // Starts a run in column with its first point (an open run is dropped:
  // close it first).
  void Open(int column, const Point& point) {
    open_ = true;
    column_ = column;
    run_ = ColumnRun<Point>::Of(point);
  }

 private:
  bool open_ = false;
  int column_ = 0;
  ColumnRun<Point> run_{};
};

// One column's run of points [First, End) in a history, with the span of
// their values.
struct HistoryColumnRun {
  int Column;
  std::size_t First, End;
  ValueSpan Span;

  // The values of its first, lowest, highest and last point. (A zero's sign
  // in the span may be either; no row or comparison tells them apart.)
  ColumnRun<double> Values(const double* ys) const {
    return {ys[First], Span.Least, Span.Greatest, ys[End - 1]};
  }

  // Its first, lowest, highest and last point as places in ys, the lowest
  // and the highest the earliest of their values, as Take keeps them. (The
  // span's values are the run's own: a history's runs hold no value that is
  // not a number.)
  ColumnRun<std::size_t> Points(const double* ys) const {
    std::size_t low = First;
    while (!(ys[low] == Span.Least)) ++low;
    std::size_t high = First;
    while (!(ys[high] == Span.Greatest)) ++high;
    return {First, low, high, End - 1};
  }
};

// Calls run(HistoryColumnRun) for each column's run of a history trace, in
// order, columns being the pixel columns of mapping: a piece at a time, as
// long as the pieces are ascending with every point in the safe range
// (ForEachSafeAscendingPiece); the runs found by bisection, only their
// values' span read. Returns how many points the runs hold: none of a trace
// too short to be worth the check. A run cut at a piece's end goes on in the
// next piece's first run, in the same column.
//
// Given the kept spans of a trace known to ascend (`known`), the pieces are
// not read to be checked and each run's span is read from the kept spans:
// the same runs with the same spans, for a few reads a column.
template <typename Run>
std::size_t ForEachHistoryColumnRun(const double* xs, const double* ys, std::size_t count,
                                    const PixelMapping& mapping, const Run& run,
                                    const KnownSpans* known = nullptr) {
  if (count < kPointsForRuns) return 0;
  const auto runs = [&](std::size_t from, std::size_t end) {
    ForEachAscendingRun(
        xs + from, end - from, [&mapping](double x) { return PixelOf(mapping.X(x)); },
        [&](std::size_t first, std::size_t last, int column) {
          run(HistoryColumnRun{column, from + first, from + last,
                               known ? known->Of(from + first, from + last)
                                     : SpanOf(ys + from + first, last - first)});
        });
  };
  return known ? ForEachSafeKnownPiece(xs, count, mapping, *known, runs)
               : ForEachSafeAscendingPiece(xs, ys, count, mapping, runs);
}

}  // namespace hystrel
