#pragma once

#include "analysis/RunView.h"

namespace hystrel {

// A chart that draws nothing: the batch tool has no window.
class NullChart final : public ChartSurface {
 public:
  void Clear() override {}
  void SetWindow(double, double, double, double) override {}
  void Point(double, double, Colour) override {}
  void LineTo(double, double, Colour) override {}
  void Segment(double, double, double, double, Colour) override {}
  void Polyline(const double*, const double*, std::size_t, Colour) override {}
  void Bars(const double*, const double*, std::size_t, Colour) override {}
};

// The batch tool's view of a run: it shows nothing while the run works; the
// tool reports the run's outcome when it ends, and draws the charts it
// writes from the outcome's drawing.
class BatchView final : public RunView {
 public:
  void SetStatus(const std::string&) override {}
  void ShowPaths(const std::string&, const std::string&) override {}
  void ShowResult(ResultIndex, const std::string&) override {}
  void Yield() override {}
  ChartSet Charts() override { return {&loadDisp_, &loadTime_, &dispTime_}; }

 private:
  NullChart loadDisp_, loadTime_, dispTime_;
};

}  // namespace hystrel
