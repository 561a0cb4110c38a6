/*
 * Derives the names and texts of a run's exported charts from its data file's path: a file stem
 * that the chart suffixes extend, a title line naming the file, and axis titles with units. Paths
 * are split only at '/'.
 */
#include "charts/ChartNames.h"

namespace hystrel {
namespace {

std::string FileNameOf(const std::string& path) {
  // Everything after the last '/', or the whole path when it has none: "data/run1.csv" gives
  // "run1.csv", and a path ending in '/' gives an empty name.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ChartFileStem(const std::string& dataPath) {
  const std::string name = FileNameOf(dataPath);
  const std::size_t dot = name.find_last_of('.');
  // A dot at 0 means the name is all extension, so it is kept whole. Only the last extension goes,
  // so "a.b.csv" gives "a.b".
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

const char* ChartSuffix(ChartKind kind) {
  switch (kind) {
    case ChartKind::LoadDisp:
      return "-load-disp";
    case ChartKind::LoadTime:
      return "-load";
    case ChartKind::DispTime:
      return "-disp";
  }
  // Reached only by a kind outside the three enumerators.
  return "";
}

std::string AxisTitle(const std::string& quantity, const std::string& unit) {
  // An empty unit leaves the title bare: ("Time", "") gives "Time".
  return unit.empty() ? quantity : quantity + " (" + unit + ")";
}

ChartTitles TitlesOf(ChartKind kind, const std::string& dataPath, const UnitLabels& units) {
  const std::string file = FileNameOf(dataPath);
  // the title line still says what the chart shows when no file is named
  const auto title = [&file](const char* what) {
    // The file name and the chart's text are joined by an em dash between spaces.
    return file.empty() ? std::string(what) : file + " \u2014 " + what;
  };
  switch (kind) {
    case ChartKind::LoadDisp:
      return {title("Load against displacement"), AxisTitle("Displacement", units.Disp),
              AxisTitle("Load", units.Load)};
    case ChartKind::LoadTime:
      return {title("Load against time"), AxisTitle("Time", units.Time),
              AxisTitle("Load", units.Load)};
    case ChartKind::DispTime:
      return {title("Displacement against time"), AxisTitle("Time", units.Time),
              AxisTitle("Displacement", units.Disp)};
  }
  return {};
}

}  // namespace hystrel
