#pragma once

#include "charts/ChartSurface.h"

namespace hystrel {

// The three charts of a run, in the order the window numbers them.
struct ChartSet {
  ChartSurface* LoadDisp;  // load against displacement
  ChartSurface* LoadTime;  // load history, caption "Load"
  ChartSurface* DispTime;  // displacement history, caption "Disp"
};

}  // namespace hystrel
