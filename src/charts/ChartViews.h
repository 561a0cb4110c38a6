#pragma once

#include <array>

#include "charts/ChartLayers.h"
#include "charts/ChartNames.h"
#include "charts/WorldWindow.h"

namespace hystrel {

// A point of a chart in world coordinates.
struct WorldPoint {
  double X = 0.0;
  double Y = 0.0;
};

// The world point at the pixel position (px, py) of a chart of the given
// size showing `window`: the inverse of the mapping that draws it, so (0, 0)
// is the window's top-left corner and (width, height) its bottom-right.
WorldPoint WorldAt(const WorldWindow& window, double width, double height, double px, double py);

// How far in a chart's view may zoom: to this fraction of the whole chart's
// extent along each axis (about one sample across a 10-million-sample record).
inline constexpr double kDeepestZoom = 1e-7;

// What the Charts window shows of a run's three charts: a world window for
// each, which zooms and pans on its own, but for the two histories, which
// always show the same stretch of time. Pure arithmetic on the windows: the
// window draws what these say.
class ChartViews {
 public:
  ChartViews() = default;
  explicit ChartViews(const FrameWindows& whole);

  const WorldWindow& Of(ChartKind kind) const { return shown_[Index(kind)]; }
  const WorldWindow& Whole(ChartKind kind) const { return whole_[Index(kind)]; }
  bool ShowsWhole() const { return shown_ == whole_; }

  // Zooms a chart about its world point (x, y), which stays where it is on
  // the chart: each axis's extent times `factor` (below 1 zooms in). An axis
  // zoomed out to the whole chart's extent or beyond shows the whole axis;
  // none zooms in past kDeepestZoom of the whole.
  void ZoomAt(ChartKind kind, double x, double y, double factor);
  // Shows the rectangle between two world points of a chart (in the chart's
  // orientation, whichever corners they are), within the same limits.
  void ZoomTo(ChartKind kind, WorldPoint a, WorldPoint b);
  // Moves a chart's view by a world distance, added to its edges.
  void PanBy(ChartKind kind, double dx, double dy);
  // Every chart back to the whole record.
  void Home() { shown_ = whole_; }

 private:
  static std::size_t Index(ChartKind kind) { return static_cast<std::size_t>(kind); }
  // The history that is not `kind` takes its time axis (nothing for load
  // against displacement).
  void ShareTime(ChartKind kind);

  std::array<WorldWindow, 3> whole_{};
  std::array<WorldWindow, 3> shown_{};
};

}  // namespace hystrel
