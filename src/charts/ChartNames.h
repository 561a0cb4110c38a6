#pragma once

#include <string>

#include "common/AnalysisSettings.h"

namespace hystrel {

// The three charts of a run, in the order the window numbers them.
enum class ChartKind { LoadDisp, LoadTime, DispTime };
inline constexpr ChartKind kChartKinds[] = {ChartKind::LoadDisp, ChartKind::LoadTime,
                                            ChartKind::DispTime};

// The name a data file gives its charts' files: its file name without the
// folder and without the last extension ("data/run1.csv" gives "run1"); a
// name that is all extension (".csv") is kept whole.
std::string ChartFileStem(const std::string& dataPath);

// The mark a chart file carries, which tells it from a data file: the PNG
// files' "Software" text and the SVG files' description.
inline constexpr const char* kChartFileMark = "Drawn by Hystrel";

// What a chart adds to that stem: "-load-disp", "-load" or "-disp".
const char* ChartSuffix(ChartKind kind);

// An axis title: the quantity with its unit in brackets ("Load (kN)"), or
// the quantity alone when the unit is not given.
std::string AxisTitle(const std::string& quantity, const std::string& unit);

// The texts around an exported chart: a title line naming the data file
// ("run1.csv — Load against displacement") and the axis titles with units.
struct ChartTitles {
  std::string Title;
  std::string XTitle;
  std::string YTitle;
};
ChartTitles TitlesOf(ChartKind kind, const std::string& dataPath, const UnitLabels& units);

}  // namespace hystrel
