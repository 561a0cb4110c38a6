#pragma once

#include <array>
#include <string>

#include "charts/ChartSurface.h"

namespace hystrel {

enum class ResultIndex { Vmax, keq, heq, Period };

struct CoefficientTextSet {
  std::string Time = "1";
  std::string Load = "1";
  std::string Disp = "1";
};

// The three charts in the order the window numbers them.
struct ChartSet {
  ChartSurface* LoadDisp;  // load against displacement
  ChartSurface* LoadTime;  // load history, caption "Load"
  ChartSurface* DispTime;  // displacement history, caption "Disp"
};

// What a run needs from the window that hosts it. Every call is synchronous.
class RunView {
 public:
  virtual ~RunView() = default;
  virtual void SetStatus(const std::string& text) = 0;
  virtual void ShowPaths(const std::string& input, const std::string& output) = 0;
  virtual void ShowResult(ResultIndex index, const std::string& text) = 0;
  virtual CoefficientTextSet CoefficientTexts() = 0;
  // Lets the window process every pending event. May throw RunCancelled.
  virtual void Yield() = 0;
  // An extra chance to process events inside a long loop (every 100,000
  // samples or so); it must not change what the run shows. May throw
  // RunCancelled.
  virtual void KeepResponsive() {}
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  virtual ChartSet Charts() = 0;
};

}  // namespace hystrel
