#pragma once

#include "charts/ChartSurface.h"

namespace hystrel {

// A chart that draws nothing: the batch tool's charts, which no window
// shows, and the charts left out when only one chart of a run is drawn.
class NullChart final : public ChartSurface {
 public:
  void Clear() override {}
  void SetWindow(double, double, double, double) override {}
  void Point(double, double, Colour) override {}
  void LineTo(double, double, Colour) override {}
  void Segment(double, double, double, double, Colour) override {}
  void Polyline(const double*, const double*, std::size_t, Colour) override {}
  void Bars(const double*, const double*, std::size_t, Colour) override {}
  void BarGroups(const BarGroup*, std::size_t) override {}
};

}  // namespace hystrel
