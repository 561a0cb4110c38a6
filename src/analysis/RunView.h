#pragma once

#include <string>

#include "charts/ChartSet.h"

namespace hystrel {

enum class ResultIndex { Vmax, keq, heq, Period };

// What a run shows while it works, on the window that hosts it (or nowhere,
// in the batch tool). Every call is synchronous. The run is told everything
// it needs when it starts and reports how it ended as its outcome; nothing
// here feeds the run.
class RunView {
 public:
  virtual ~RunView() = default;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void ShowPaths(const std::string& input, const std::string& output) = 0;
  virtual void ShowResult(ResultIndex index, const std::string& text) = 0;
  // Lets the window process every pending event. May throw RunCancelled.
  virtual void Yield() = 0;
  // An extra chance to process events inside a long loop (every 100,000
  // samples or so); it must not change what the run shows. May throw
  // RunCancelled.
  virtual void KeepResponsive() {}
  virtual ChartSet Charts() = 0;
};

}  // namespace hystrel
