#pragma once

#include "RunChartWriter.h"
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
// tool reports the run's outcome when it ends. With a chart writer, the run
// draws on its charts.
class BatchView final : public RunView {
 public:
  explicit BatchView(RunChartWriter* charts = nullptr) : charts_(charts) {}
  void SetStatus(const std::string&) override {}
  void ShowPaths(const std::string&, const std::string&) override {}
  void ShowResult(ResultIndex, const std::string&) override {}
  void Yield() override {}
  ChartSet Charts() override {
    return charts_ != nullptr ? charts_->Charts() : ChartSet{&loadDisp_, &loadTime_, &dispTime_};
  }

 private:
  RunChartWriter* charts_;
  NullChart loadDisp_, loadTime_, dispTime_;
};

}  // namespace hystrel
