#pragma once

#include <string>
#include <vector>

#include "charts/RunDrawing.h"
#include "common/AnalysisSettings.h"
#include "common/KeptFiles.h"

namespace hystrel {

// Writes the three charts of one file of the batch, drawn from its run's
// drawing once the run has finished. The chart writer module makes it (see
// ChartModule); the tool itself knows it only through this.
class RunChartWriter {
 public:
  virtual ~RunChartWriter() = default;
  // Writes each chart as PNG at the window's size and as SVG into the
  // folder, replacing files of the same names but never one of the kept
  // data files. Returns an empty text, or the path that could not be
  // written and why.
  virtual std::string Write(const RunDrawing& drawing, const std::string& folder,
                            const std::string& dataPath, const UnitLabels& units,
                            const std::vector<KeptFile>& kept) = 0;
};

// The module's entry points, looked up by these names.
using StartChartsFunction = void* (*)();               // the offscreen application
using FinishChartsFunction = void (*)(void* started);  // ends it
using NewChartWriterFunction = RunChartWriter* (*)();
inline constexpr const char* kStartChartsSymbol = "hystrel_start_charts";
inline constexpr const char* kFinishChartsSymbol = "hystrel_finish_charts";
inline constexpr const char* kNewChartWriterSymbol = "hystrel_new_chart_writer";

}  // namespace hystrel
