#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "charts/ChartSurface.h"
#include "charts/qt/ColumnRuns.h"
#include "charts/qt/PixelCanvas.h"
#include "charts/qt/PixelMapping.h"

namespace hystrel {

// The largest scale a recorded chart is drawn again at; the recording keeps
// detail down to a pixel of that scale.
inline constexpr int kFinestScale = 4;

// A trace kept point by point, drawn as a polyline from its first point.
struct RecordedTrace {
  Colour Pen;
  std::vector<double> Xs;
  std::vector<double> Ys;
};

// A trace with more points than a recording keeps: the cells it covers on
// the fine grid (the chart's size times kFinestScale), one byte a cell,
// row by row; a cell is 1 where the trace passes.
struct RecordedCoverage {
  Colour Pen;
  int Columns = 0;
  int Rows = 0;
  std::vector<std::uint8_t> Cells;
};

struct RecordedPoint {
  double X, Y;
  Colour Pen;
};

struct RecordedSegment {
  double Xa, Ya, Xb, Yb;
  Colour Pen;
};

// The part of a fine column that bars of one colour cover, in world units
// (Low <= High).
struct BarRun {
  double Low, High;
  Colour Pen;
};

// Bars, merged per fine column: each column's runs in drawing order, the
// last on top; a run that a later one covers is dropped.
struct RecordedBars {
  std::vector<std::vector<BarRun>> Columns;
};

// What a recording holds, in drawing order. A WorldWindow item changes the
// world window of the items after it.
using RecordedItem = std::variant<WorldWindow, RecordedPoint, RecordedSegment, RecordedTrace,
                                  RecordedCoverage, RecordedBars>;

// A ChartSurface that keeps what it is asked to draw, compactly enough to
// draw it again at up to kFinestScale times its size or as vectors, for a
// chart's exported pictures. It reduces a trace as ImageSurface does, on the
// fine grid: of consecutive points in one fine column it keeps the first,
// the lowest, the highest and the last, so a ten-million-sample history
// keeps a few thousand points. A trace whose reduced points still pass
// kTracePointLimit (load against displacement of a long record, whose
// cycles cross every column again) is kept as the cells it covers, which
// bounds its memory by the grid. Until SetWindow is called, the world window
// is the chart's own pixel grid, as on an ImageSurface.
class ChartRecording final : public ChartSurface {
 public:
  static constexpr std::size_t kTracePointLimit = 32768;

  explicit ChartRecording(int width = 1, int height = 1);

  // Starts over with the chart's new size in pixels.
  void Resize(int width, int height);
  // The threads that cover a long trace's cells (0: one per core); the
  // recording is the same for every number.
  void SetThreads(unsigned threads) { threads_ = threads; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The window the last SetWindow set: the axes of an exported chart.
  const WorldWindow& Window() const { return window_; }
  const std::vector<RecordedItem>& Items() const { return items_; }
  // Whether anything has been drawn since the last Clear.
  bool HasDrawing() const { return drawn_; }
  // The bytes the items hold, for the checks that it stays small.
  std::size_t HeldBytes() const;

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;

 private:
  // A point of the trace being reduced, with its place in the trace.
  struct Kept {
    double X = 0.0, Y = 0.0;
    std::size_t Index = 0;
  };
  // The trace that a Polyline or LineTo of this colour continues, started
  // at the current point when there is none.
  void ContinueTrace(Colour colour);
  // One point of a trace: into its column's run, or a point of its own.
  void TakePoint(double x, double y);
  // The points of a long trace that can change what TakePoint keeps, in
  // order, found by several threads.
  std::vector<std::size_t> PointsThatMatter(const double* xs, const double* ys, std::size_t count,
                                            unsigned threads) const;
  void AddTracePoint(double x, double y);
  void FlushColumn();
  void Keep(const Kept& point);
  void StartCoverage();
  void CoverAll(const double* xs, const double* ys, std::size_t count);
  // The cells of the segments from (lastFx, lastFy) through the points.
  void CoverRange(BasicPixelCanvas<std::uint8_t>& canvas, double lastFx, double lastFy,
                  bool lastSafe, const double* xs, const double* ys, std::size_t count) const;
  // The bars item the next bars join, begun when the last item is another.
  RecordedBars& BarsItem();
  // The run that bars add to each fine column they stand in, as
  // add(column, run), in order.
  template <typename Add>
  void ForEachBarRun(const double* xs, const double* ys, std::size_t count, Colour colour,
                     int columnCount, const Add& add) const;
  // Ends the trace being reduced: the next drawing is an item of its own.
  void EndTrace();
  void Push(RecordedItem item);

  int width_ = 1;
  int height_ = 1;
  WorldWindow window_;
  PixelMapping fine_;
  std::vector<RecordedItem> items_;
  double currentX_ = 0.0;
  double currentY_ = 0.0;
  bool drawn_ = false;

  // the trace being reduced (the last item)
  bool traceOpen_ = false;
  bool covering_ = false;
  Colour tracePen_;
  std::size_t traceIndex_ = 0;
  std::size_t lastKeptIndex_ = 0;
  OpenColumnRun<Kept> column_;
  double lastFx_ = 0.0, lastFy_ = 0.0;
  bool lastSafe_ = false;
  unsigned threads_ = 0;
};

}  // namespace hystrel
