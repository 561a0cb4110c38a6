#include "charts/ViewSurface.h"

#include <algorithm>

namespace hystrel {

Stretch StretchWithin(const double* xs, std::size_t count, double low, double high) {
  // (a cycle's bars lie all inside or all outside a view but for two cycles:
  // their ends tell without a bisection)
  if (count == 0 || xs[count - 1] < low) return {count, count};
  if (xs[0] > high) return {0, 0};
  if (xs[0] >= low && xs[count - 1] <= high) return {0, count};
  const double* first = std::lower_bound(xs, xs + count, low);
  const double* end = std::upper_bound(first, xs + count, high);
  return {static_cast<std::size_t>(first - xs), static_cast<std::size_t>(end - xs)};
}

bool Ascends(const double* xs, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (xs[k] != xs[k]) return false;
    if (k > 0 && xs[k] < xs[k - 1]) return false;
  }
  return true;
}

ViewSurface::ViewSurface(ChartSurface& target, const WorldWindow& view, bool xsAscend)
    : target_(target),
      view_(view),
      xsAscend_(xsAscend),
      low_(std::min(view.XLeft, view.XRight)),
      high_(std::max(view.XLeft, view.XRight)) {}

void ViewSurface::Clear() {
  target_.Clear();
}

void ViewSurface::SetWindow(double, double, double, double) {
  target_.SetWindow(view_.XLeft, view_.YTop, view_.XRight, view_.YBottom);
}

void ViewSurface::Point(double x, double y, Colour colour) {
  target_.Point(x, y, colour);
}

void ViewSurface::LineTo(double x, double y, Colour colour) {
  target_.LineTo(x, y, colour);
}

void ViewSurface::Segment(double xa, double ya, double xb, double yb, Colour colour) {
  target_.Segment(xa, ya, xb, yb, colour);
}

Stretch ViewSurface::InView(const double* xs, std::size_t count) const {
  return StretchWithin(xs, count, low_, high_);
}

void ViewSurface::Polyline(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (!xsAscend_ || count == 0) {
    target_.Polyline(xs, ys, count, colour);
    return;
  }
  // Line k joins point k - 1 to point k (line 0 comes from the current
  // point): with ascending xs it reaches into the view when point k lies at
  // or after its left edge and point k - 1 at or before its right edge, so
  // the lines from the stretch's first to one past its last are all that can
  // show.
  const Stretch in = InView(xs, count);
  const std::size_t last = std::min(in.End, count - 1);
  if (in.First == 0) {
    target_.Polyline(xs, ys, last + 1, colour);
  } else if (in.First <= last) {
    target_.Segment(xs[in.First - 1], ys[in.First - 1], xs[in.First], ys[in.First], colour);
    target_.Polyline(xs + in.First + 1, ys + in.First + 1, last - in.First, colour);
  }
  // the current point is the trace's last, as after the whole trace (a point
  // outside the view in time draws nothing)
  if (in.First > last || last + 1 < count) target_.Point(xs[count - 1], ys[count - 1], colour);
}

void ViewSurface::Bars(const double* xs, const double* ys, std::size_t count, Colour colour) {
  if (!xsAscend_) {
    target_.Bars(xs, ys, count, colour);
    return;
  }
  const Stretch in = InView(xs, count);
  target_.Bars(xs + in.First, ys + in.First, in.End - in.First, colour);
}

void ViewSurface::BarGroups(const BarGroup* groups, std::size_t count) {
  if (!xsAscend_) {
    target_.BarGroups(groups, count);
    return;
  }
  groups_.clear();
  for (std::size_t g = 0; g < count; ++g) {
    const Stretch in = InView(groups[g].Xs, groups[g].Count);
    if (in.First == in.End) continue;
    groups_.push_back(
        {groups[g].Xs + in.First, groups[g].Ys + in.First, in.End - in.First, groups[g].Pen});
  }
  target_.BarGroups(groups_.data(), groups_.size());
}

}  // namespace hystrel
