#include "charts/qt/ChartRecording.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "charts/qt/AscendingRuns.h"
#include "charts/qt/ColumnRuns.h"
#include "charts/qt/PixelCanvas.h"
#include "charts/qt/ShortLines.h"
#include "common/ParallelChunks.h"

namespace hystrel {
namespace {

// Traces (and groups of bars) this long are recorded by all cores: sixteen
// times as many as the image draws on all cores, as a thread that covers a
// trace's cells needs a grid of its own, kFinestScale squared times the
// chart's pixels. A long trace is reduced on threads after the points that
// one thread takes first.
constexpr std::size_t kRecordingPointsForThreads = std::size_t{1} << 20;
constexpr std::size_t kPointsBeforeThreads = std::size_t{1} << 18;

}  // namespace

ChartRecording::ChartRecording(int width, int height) {
  Resize(width, height);
}

void ChartRecording::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  window_ = WorldWindow{0.0, 0.0, static_cast<double>(width_), static_cast<double>(height_)};
  fine_ = PixelMapping(window_, width_ * kFinestScale, height_ * kFinestScale);
  Clear();
}

std::size_t ChartRecording::HeldBytes() const {
  std::size_t bytes = items_.capacity() * sizeof(RecordedItem);
  for (const RecordedItem& item : items_) {
    if (const auto* trace = std::get_if<RecordedTrace>(&item)) {
      bytes += (trace->Xs.capacity() + trace->Ys.capacity()) * sizeof(double);
    } else if (const auto* coverage = std::get_if<RecordedCoverage>(&item)) {
      bytes += coverage->Cells.capacity();
    } else if (const auto* bars = std::get_if<RecordedBars>(&item)) {
      bytes += bars->Columns.capacity() * sizeof(std::vector<BarRun>);
      for (const auto& runs : bars->Columns) bytes += runs.capacity() * sizeof(BarRun);
    }
  }
  return bytes;
}

void ChartRecording::Clear() {
  traceOpen_ = false;
  items_.clear();
  items_.shrink_to_fit();  // a long run's coverage grids go with it
  currentX_ = 0.0;
  currentY_ = 0.0;
  drawn_ = false;
  // the window stays, as on the image
  items_.emplace_back(window_);
}

void ChartRecording::SetWindow(double xLeft, double yTop, double xRight, double yBottom) {
  EndTrace();
  window_ = WorldWindow{xLeft, yTop, xRight, yBottom};
  fine_ = PixelMapping(window_, width_ * kFinestScale, height_ * kFinestScale);
  items_.emplace_back(window_);
}

void ChartRecording::Push(RecordedItem item) {
  EndTrace();
  items_.push_back(std::move(item));
  drawn_ = true;
}

void ChartRecording::Point(double x, double y, Colour colour) {
  Push(RecordedPoint{x, y, colour});
  currentX_ = x;
  currentY_ = y;
}

void ChartRecording::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  Push(RecordedSegment{xa, ya, xb, yb, colour});
  currentX_ = xb;
  currentY_ = yb;
}

void ChartRecording::LineTo(double x, double y, Colour colour) {
  Polyline(&x, &y, 1, colour);
}

void ChartRecording::Polyline(const double* xs, const double* ys, std::size_t count,
                              Colour colour) {
  if (count == 0) return;
  ContinueTrace(colour);
  // A trace that crosses its columns again and again turns into cells after
  // its first few ten thousand points: one thread takes the points until
  // then, and only a trace still kept as points is shared among the threads.
  // A trace that starts as a history does (its first piece ascending) is
  // shared at once: its runs keep a few points a column.
  const unsigned threads = ThreadsFor(threads_);
  std::size_t alone = count;
  if (count >= kRecordingPointsForThreads && threads > 1) {
    alone = IsSafeAscending(xs, ys, kPointsAPiece, fine_) ? 0 : kPointsBeforeThreads;
  }
  std::size_t k = 0;
  for (; k < alone && !covering_; ++k) TakePoint(xs[k], ys[k]);
  if (!covering_ && k < count) {
    // The points that can change what is kept are found by all cores; the
    // others only lie inside a column between its lowest and highest point.
    // Taken in order, the points found keep what every point keeps.
    const std::size_t from = k;
    const std::vector<std::size_t> found =
        PointsThatMatter(xs + from, ys + from, count - from, threads);
    for (std::size_t f = 0; f < found.size(); ++f) {
      // the points found lie far apart in the trace: the ones a few ahead
      // are fetched while this one is taken
      if (f + 8 < found.size()) {
        __builtin_prefetch(xs + from + found[f + 8]);
        __builtin_prefetch(ys + from + found[f + 8]);
      }
      k = from + found[f];
      TakePoint(xs[k], ys[k]);
      if (covering_) {
        ++k;
        break;
      }
    }
  }
  if (covering_ && k < count) CoverAll(xs + k, ys + k, count - k);
  // what the batch drew is in the items at once; a batch that goes on in
  // the same column starts a column of its own, which draws the same
  if (!covering_) FlushColumn();
  currentX_ = xs[count - 1];
  currentY_ = ys[count - 1];
}

namespace {

// What the runs of a recorded trace compare, and a point's place in it.
const auto kYOf = [](const auto& point) { return point.Y; };
const auto kIndexOf = [](const auto& point) { return point.Index; };

// The points of a run in the order they came, each once, at their places in
// the trace (offset the place of ys[0]).
void AddRunPoints(std::vector<std::size_t>& out, const ColumnRun<std::size_t>& run,
                  std::size_t offset) {
  for (const std::size_t k : run.InTurn([](std::size_t place) { return place; })) {
    if (out.empty() || out.back() != offset + k) out.push_back(offset + k);
  }
}

}  // namespace

void ChartRecording::TakePoint(double x, double y) {
  // most points of a long trace fall in the column of the point before:
  // they only move the column's lowest, highest and last point
  const double fx = fine_.X(x);
  if (IsSafePixel(fx) && column_.Takes(PixelOf(fx), Kept{x, y, traceIndex_}, kYOf)) {
    ++traceIndex_;
    return;
  }
  AddTracePoint(x, y);
}

// Each chunk of the trace is reduced on its own thread, as TakePoint reduces
// it: of a run of points in one fine column (begun by a point whose both
// coordinates are safe, continued by points whose x falls in the column) only
// the first, the lowest, the highest and the last matter; every other point
// matters. A run that began before the chunk and goes on in it is seen by
// the chunk as a run of its own (or a point of its own, then a run); its
// lowest, highest and last point in the chunk are among the points found,
// so taken in order they extend the run as all its points would. A chunk
// that starts as a history is reduced run by run (ColumnRuns.h) as far as it
// goes on as one; a run cut at a piece's end is, to the next piece, a run of
// its own, as at a chunk's edge.
std::vector<std::size_t> ChartRecording::PointsThatMatter(const double* xs, const double* ys,
                                                          std::size_t count,
                                                          unsigned threads) const {
  std::vector<std::vector<std::size_t>> found(std::min<std::size_t>(threads, count));
  ForEachSlice(count, threads, threads, [&](std::size_t chunk, std::size_t k, std::size_t end) {
    std::vector<std::size_t>& out = found[chunk];
    const std::size_t from = k;
    k += ForEachHistoryColumnRun(
        xs + from, ys + from, end - from, fine_,
        [&](const HistoryColumnRun& run) { AddRunPoints(out, run.Points(ys + from), from); });
    OpenColumnRun<std::size_t> column;
    const auto y = [ys](std::size_t place) { return ys[place]; };
    const auto closed = [&out](int, const ColumnRun<std::size_t>& run) {
      AddRunPoints(out, run, 0);
    };
    for (; k < end; ++k) {
      const double fx = fine_.X(xs[k]);
      if (IsSafePixel(fx) && column.Takes(PixelOf(fx), k, y)) continue;
      column.Close(closed);
      if (IsSafePixel(fx) && IsSafePixel(fine_.Y(ys[k]))) {
        column.Open(PixelOf(fx), k);
      } else {
        out.push_back(k);
      }
    }
    column.Close(closed);
  });
  std::vector<std::size_t> points;
  for (const auto& each : found) points.insert(points.end(), each.begin(), each.end());
  return points;
}

void ChartRecording::ContinueTrace(Colour colour) {
  if (traceOpen_ && tracePen_ == colour) return;
  EndTrace();
  items_.push_back(RecordedTrace{colour, {}, {}});
  drawn_ = true;
  traceOpen_ = true;
  covering_ = false;
  tracePen_ = colour;
  traceIndex_ = 0;
  column_ = {};
  AddTracePoint(currentX_, currentY_);
}

void ChartRecording::AddTracePoint(double x, double y) {
  if (covering_) {
    CoverAll(&x, &y, 1);
    return;
  }
  const Kept point{x, y, traceIndex_++};
  FlushColumn();
  if (covering_) {  // the column's points passed the limit
    CoverAll(&x, &y, 1);
    return;
  }
  const double fx = fine_.X(x);
  if (IsSafePixel(fx) && IsSafePixel(fine_.Y(y))) {
    column_.Open(PixelOf(fx), point);
    return;
  }
  // a point far outside, or not a number, is kept as it is: the segments
  // that touch it are clipped when they are drawn
  Keep(point);
  if (std::get<RecordedTrace>(items_.back()).Xs.size() > kTracePointLimit) StartCoverage();
}

// A run in one fine column is kept as its first, lowest, highest and last
// point in the order they came: they draw the same column (ColumnRuns.h).
void ChartRecording::FlushColumn() {
  column_.Close([this](int, const ColumnRun<Kept>& run) {
    for (const Kept& point : run.InTurn(kIndexOf)) Keep(point);
    if (std::get<RecordedTrace>(items_.back()).Xs.size() > kTracePointLimit) StartCoverage();
  });
}

void ChartRecording::Keep(const Kept& point) {
  auto& trace = std::get<RecordedTrace>(items_.back());
  // the same point can be the first, the lowest and the last of its column
  if (!trace.Xs.empty() && lastKeptIndex_ == point.Index) return;
  trace.Xs.push_back(point.X);
  trace.Ys.push_back(point.Y);
  lastKeptIndex_ = point.Index;
}

void ChartRecording::StartCoverage() {
  RecordedTrace trace = std::move(std::get<RecordedTrace>(items_.back()));
  RecordedCoverage coverage{trace.Pen, width_ * kFinestScale, height_ * kFinestScale, {}};
  coverage.Cells.assign(
      static_cast<std::size_t>(coverage.Columns) * static_cast<std::size_t>(coverage.Rows), 0);
  items_.back() = std::move(coverage);
  covering_ = true;
  // the trace so far, from its first point
  lastFx_ = fine_.X(trace.Xs.front());
  lastFy_ = fine_.Y(trace.Ys.front());
  lastSafe_ = false;
  CoverAll(trace.Xs.data(), trace.Ys.data(), trace.Xs.size());
}

void ChartRecording::CoverRange(BasicPixelCanvas<std::uint8_t>& canvas, double lastFx,
                                double lastFy, bool lastSafe, const double* xs, const double* ys,
                                std::size_t count) const {
  const double right = canvas.Width() + 1.0;
  const double bottom = canvas.Height() + 1.0;
  int lastX = lastSafe ? PixelOf(lastFx) : 0;
  int lastY = lastSafe ? PixelOf(lastFy) : 0;
  std::size_t k = 0;
  if (lastSafe && count >= kPointsForShortLines) {
    // the lines up to the first point outside the safe range, short ones
    // from the table; a line of no length sets the cell of the point
    // before, which the coverage holds already
    k = DrawSafeLines<kFineReach, std::uint8_t>(canvas, fine_, lastX, lastY, xs, ys, count, 1);
    if (k > 0) {
      lastFx = fine_.X(xs[k - 1]);
      lastFy = fine_.Y(ys[k - 1]);
      lastX = PixelOf(lastFx);
      lastY = PixelOf(lastFy);
    }
  }
  for (; k < count; ++k) {
    const double fx = fine_.X(xs[k]);
    const double fy = fine_.Y(ys[k]);
    if (IsSafePixel(fx) && IsSafePixel(fy)) {
      const int x = PixelOf(fx);
      const int y = PixelOf(fy);
      if (lastSafe) {
        // a point in the cell of the one before adds nothing
        if (x != lastX || y != lastY) canvas.Line(lastX, lastY, x, y, 1);
      } else if (const auto part =
                     ClipLine(PixelLine{lastFx, lastFy, fx, fy}, -1.0, -1.0, right, bottom)) {
        canvas.Line(PixelOf(part->X0), PixelOf(part->Y0), PixelOf(part->X1), PixelOf(part->Y1), 1);
      } else {
        canvas.Plot(x, y, 1);
      }
      lastX = x;
      lastY = y;
      lastSafe = true;
    } else {
      // an end far outside: the part inside, clipped in double precision
      if (const auto part =
              ClipLine(PixelLine{lastFx, lastFy, fx, fy}, -1.0, -1.0, right, bottom)) {
        canvas.Line(PixelOf(part->X0), PixelOf(part->Y0), PixelOf(part->X1), PixelOf(part->Y1), 1);
      }
      lastSafe = false;
    }
    lastFx = fx;
    lastFy = fy;
  }
}

void ChartRecording::CoverAll(const double* xs, const double* ys, std::size_t count) {
  if (count == 0) return;
  auto& coverage = std::get<RecordedCoverage>(items_.back());
  BasicPixelCanvas<std::uint8_t> cells(coverage.Cells.data(), coverage.Columns, coverage.Rows,
                                       coverage.Columns);
  const unsigned threads = ThreadsFor(threads_);
  if (count < kRecordingPointsForThreads || threads == 1) {
    CoverRange(cells, lastFx_, lastFy_, lastSafe_, xs, ys, count);
  } else {
    // Each segment joins a point to the one before it, so chunks that start
    // from the point before them cover, together, the cells one pass covers.
    std::vector<std::vector<std::uint8_t>> grids(std::min<std::size_t>(threads, count));
    ForEachSlice(count, threads, threads,
                 [&](std::size_t chunk, std::size_t first, std::size_t end) {
                   grids[chunk].assign(coverage.Cells.size(), 0);
                   BasicPixelCanvas<std::uint8_t> grid(grids[chunk].data(), coverage.Columns,
                                                       coverage.Rows, coverage.Columns);
                   double fromFx = lastFx_;
                   double fromFy = lastFy_;
                   bool fromSafe = lastSafe_;
                   if (first > 0) {
                     fromFx = fine_.X(xs[first - 1]);
                     fromFy = fine_.Y(ys[first - 1]);
                     fromSafe = IsSafePixel(fromFx) && IsSafePixel(fromFy);
                   }
                   CoverRange(grid, fromFx, fromFy, fromSafe, xs + first, ys + first, end - first);
                 });
    // the grids joined, each thread a band of the cells
    ForEachSlice(coverage.Cells.size(), threads, threads,
                 [&](std::size_t, std::size_t first, std::size_t end) {
                   std::uint8_t* const cellsOut = coverage.Cells.data();
                   for (const auto& grid : grids) {
                     const std::uint8_t* const cellsIn = grid.data();
                     for (std::size_t cell = first; cell < end; ++cell) {
                       cellsOut[cell] |= cellsIn[cell];
                     }
                   }
                 });
  }
  lastFx_ = fine_.X(xs[count - 1]);
  lastFy_ = fine_.Y(ys[count - 1]);
  lastSafe_ = IsSafePixel(lastFx_) && IsSafePixel(lastFy_);
}

void ChartRecording::EndTrace() {
  if (!traceOpen_) return;
  if (!covering_) FlushColumn();
  if (auto* trace = std::get_if<RecordedTrace>(&items_.back())) {
    trace->Xs.shrink_to_fit();
    trace->Ys.shrink_to_fit();
  }
  traceOpen_ = false;
  covering_ = false;
}

namespace {

// Adds a run on top of a column's runs: it joins the last run when that has
// its colour, and hides every earlier run it covers.
void AddRun(std::vector<BarRun>& runs, BarRun run) {
  if (!runs.empty() && runs.back().Pen == run.Pen) {
    run.Low = std::min(run.Low, runs.back().Low);
    run.High = std::max(run.High, runs.back().High);
    runs.pop_back();
  }
  std::erase_if(runs, [&run](const BarRun& r) { return run.Low <= r.Low && r.High <= run.High; });
  runs.push_back(run);
}

}  // namespace

RecordedBars& ChartRecording::BarsItem() {
  EndTrace();
  if (!std::holds_alternative<RecordedBars>(items_.back())) {
    RecordedBars bars;
    bars.Columns.resize(static_cast<std::size_t>(width_) * kFinestScale);
    Push(std::move(bars));
  }
  drawn_ = true;
  return std::get<RecordedBars>(items_.back());
}

template <typename Add>
void ChartRecording::ForEachBarRun(const double* xs, const double* ys, std::size_t count,
                                   Colour colour, int columnCount, const Add& add) const {
  // every bar stands on y = 0, so the bars of one column cover the values
  // from the lowest to the highest end, and 0
  const auto columnOf = [this, columnCount](double x) {
    return PixelOf(std::clamp(fine_.X(x), -1.0, static_cast<double>(columnCount)));
  };
  if (count >= kBarsForRuns && AscendingSpan(xs, ys, count)) {
    // the bars of a history, run by run; 0 stays the lower (upper) end
    // unless a value lies below (above) it, as when they are taken in turn
    ForEachAscendingRun(xs, count, columnOf, [&](std::size_t first, std::size_t end, int c) {
      const ValueSpan run = SpanOf(ys + first, end - first);
      if (c >= 0 && c < columnCount) {
        add(c, BarRun{run.Least < 0.0 ? run.Least : 0.0, run.Greatest > 0.0 ? run.Greatest : 0.0,
                      colour});
      }
    });
    return;
  }
  int column = 0;
  double low = 0.0;
  double high = 0.0;
  bool active = false;
  for (std::size_t k = 0; k < count; ++k) {
    const double fx = fine_.X(xs[k]);
    const double y = ys[k];
    // a value that is not a number moves neither end (nor does min or max
    // take it)
    if (std::isnan(fx) || std::isnan(y)) continue;
    const int c = PixelOf(std::clamp(fx, -1.0, static_cast<double>(columnCount)));
    if (active && c == column) {
      low = std::min(low, y);
      high = std::max(high, y);
      continue;
    }
    if (active && column >= 0 && column < columnCount) add(column, BarRun{low, high, colour});
    active = true;
    column = c;
    low = std::min(0.0, y);
    high = std::max(0.0, y);
  }
  if (active && column >= 0 && column < columnCount) add(column, BarRun{low, high, colour});
}

void ChartRecording::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (count == 0) return;
  auto& columns = BarsItem().Columns;
  ForEachBarRun(xs, ys, count, colour, static_cast<int>(columns.size()),
                [&columns](int column, const BarRun& run) {
                  AddRun(columns[static_cast<std::size_t>(column)], run);
                });
  currentX_ = xs[count - 1];
  currentY_ = ys[count - 1];
}

// The runs each group adds to its columns are found by all cores, then added
// in the order of the groups: the columns end as Bars would leave them, one
// group after the other.
void ChartRecording::BarGroups(const BarGroup* groups, std::size_t count) {
  std::size_t bars = 0;
  std::size_t last = count;  // the last group with a bar
  for (std::size_t g = 0; g < count; ++g) {
    bars += groups[g].Count;
    if (groups[g].Count > 0) last = g;
  }
  const unsigned threads = ThreadsFor(threads_);
  if (bars < kRecordingPointsForThreads || threads == 1 || count < 2) {
    ChartSurface::BarGroups(groups, count);
    return;
  }
  if (last == count) return;
  auto& columns = BarsItem().Columns;
  const int columnCount = static_cast<int>(columns.size());
  std::vector<std::vector<std::pair<int, BarRun>>> found(std::min<std::size_t>(threads, count));
  ForEachSlice(count, threads, threads, [&](std::size_t chunk, std::size_t first, std::size_t end) {
    for (std::size_t g = first; g < end; ++g) {
      ForEachBarRun(groups[g].Xs, groups[g].Ys, groups[g].Count, groups[g].Pen, columnCount,
                    [&](int column, const BarRun& run) { found[chunk].emplace_back(column, run); });
    }
  });
  for (const auto& runs : found) {
    for (const auto& [column, run] : runs) AddRun(columns[static_cast<std::size_t>(column)], run);
  }
  currentX_ = groups[last].Xs[groups[last].Count - 1];
  currentY_ = groups[last].Ys[groups[last].Count - 1];
}

}  // namespace hystrel
