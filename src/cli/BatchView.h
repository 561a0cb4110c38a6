#pragma once

#include "analysis/RunView.h"
#include "charts/NullChart.h"

namespace hystrel {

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
