#pragma once

#include <cstddef>
#include <vector>

#include "charts/ChartSurface.h"
#include "charts/WorldWindow.h"

namespace hystrel {

// The points [First, End) of an ascending xs that lie in [low, high] (low <=
// high), found by bisection: empty where none does.
struct Stretch {
  std::size_t First = 0;
  std::size_t End = 0;
};
Stretch StretchWithin(const double* xs, std::size_t count, double low, double high);

// Whether no x is smaller than the one before it and none is not a number:
// what StretchWithin needs of xs.
bool Ascends(const double* xs, std::size_t count);

// A chart shown in a view of its own: it draws on another surface what the
// layers draw, in the view's world window in place of the one they set.
// Where every trace and bar it is given has ascending xs (a history: the
// record's times), it hands on only the part of each that can show in the
// view, found by bisection: the lines that reach into the view's time (a
// trace's first line in from the left and last line out to the right with
// them) and the bars within it. That is the same picture, and a zoom into a
// ten-million-sample history draws the samples in view, not all of them.
class ViewSurface final : public ChartSurface {
 public:
  ViewSurface(ChartSurface& target, const WorldWindow& view, bool xsAscend);

  void Clear() override;
  void SetWindow(double xLeft, double yTop, double xRight, double yBottom) override;
  void Point(double x, double y, Colour colour) override;
  void LineTo(double x, double y, Colour colour) override;
  void Segment(double xa, double ya, double xb, double yb, Colour colour) override;
  void Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void Bars(const double* xs, const double* ys, std::size_t count, Colour colour) override;
  void BarGroups(const BarGroup* groups, std::size_t count) override;

 private:
  Stretch InView(const double* xs, std::size_t count) const;

  ChartSurface& target_;
  WorldWindow view_;
  bool xsAscend_;
  double low_, high_;  // the view's time, from its lesser edge to its greater
  std::vector<BarGroup> groups_;
};

}  // namespace hystrel
