#include "charts/ChartViews.h"

#include <algorithm>
#include <cmath>

namespace hystrel {
namespace {

// One axis of a window: its two edges in the window's order (left and right,
// or top and bottom).
struct Axis {
  double First, Second;
  double Extent() const { return Second - First; }
};

// An axis of `extent` (signed as the whole's) whose value `at` lies at the
// fraction `place` of the way from First to Second, held between the
// deepest zoom and the whole axis; at the whole's extent or beyond, the
// whole axis itself.
Axis Fitted(const Axis& whole, double at, double place, double extent) {
  const double full = std::fabs(whole.Extent());
  const double magnitude = std::fabs(extent);
  if (!(magnitude < full) || !std::isfinite(magnitude)) return whole;
  const double kept = std::max(magnitude, full * kDeepestZoom);
  const double signedExtent = whole.Extent() < 0.0 ? -kept : kept;
  const double first = at - place * signedExtent;
  return {first, first + signedExtent};
}

Axis XOf(const WorldWindow& w) {
  return {w.XLeft, w.XRight};
}
Axis YOf(const WorldWindow& w) {
  return {w.YTop, w.YBottom};
}
WorldWindow Joined(const Axis& x, const Axis& y) {
  return {x.First, y.First, x.Second, y.Second};
}

// The fraction of the way from First to Second at which `at` lies.
double PlaceOf(const Axis& axis, double at) {
  return axis.Extent() == 0.0 ? 0.5 : (at - axis.First) / axis.Extent();
}

Axis Zoomed(const Axis& shown, const Axis& whole, double at, double factor) {
  return Fitted(whole, at, PlaceOf(shown, at), shown.Extent() * factor);
}

// The axis between a and b, in the whole's order.
Axis Between(const Axis& whole, double a, double b) {
  const double low = std::min(a, b);
  const double high = std::max(a, b);
  const bool falling = whole.Extent() < 0.0;
  return Fitted(whole, falling ? high : low, 0.0, falling ? low - high : high - low);
}

}  // namespace

WorldPoint WorldAt(const WorldWindow& w, double width, double height, double px, double py) {
  const double x = width > 0.0 ? w.XLeft + px / width * (w.XRight - w.XLeft) : w.XLeft;
  const double y = height > 0.0 ? w.YTop - py / height * (w.YTop - w.YBottom) : w.YTop;
  return {x, y};
}

ChartViews::ChartViews(const FrameWindows& whole)
    : whole_{whole.LoadDisp, whole.LoadTime, whole.DispTime}, shown_(whole_) {}

void ChartViews::ZoomAt(ChartKind kind, double x, double y, double factor) {
  if (!(factor > 0.0)) return;
  const WorldWindow& shown = shown_[Index(kind)];
  const WorldWindow& whole = whole_[Index(kind)];
  shown_[Index(kind)] =
      Joined(Zoomed(XOf(shown), XOf(whole), x, factor), Zoomed(YOf(shown), YOf(whole), y, factor));
  ShareTime(kind);
}

void ChartViews::ZoomTo(ChartKind kind, WorldPoint a, WorldPoint b) {
  const WorldWindow& whole = whole_[Index(kind)];
  shown_[Index(kind)] = Joined(Between(XOf(whole), a.X, b.X), Between(YOf(whole), a.Y, b.Y));
  ShareTime(kind);
}

void ChartViews::PanBy(ChartKind kind, double dx, double dy) {
  WorldWindow& shown = shown_[Index(kind)];
  shown = {shown.XLeft + dx, shown.YTop + dy, shown.XRight + dx, shown.YBottom + dy};
  ShareTime(kind);
}

void ChartViews::ShareTime(ChartKind kind) {
  if (kind == ChartKind::LoadDisp) return;
  const WorldWindow& from = shown_[Index(kind)];
  WorldWindow& other =
      shown_[Index(kind == ChartKind::LoadTime ? ChartKind::DispTime : ChartKind::LoadTime)];
  other.XLeft = from.XLeft;
  other.XRight = from.XRight;
}

}  // namespace hystrel
