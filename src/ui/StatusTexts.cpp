/*
 * Builds the texts of the status bar from the reading settings and from a run's outcome. Each text
 * gathers its parts in a vector, leaving out those that do not apply, and Joined puts them
 * together; WithUnit appends a unit only when there is a label. ReadingSettingsText compares
 * against a default-constructed AnalysisSettings, so it names only the settings that were changed.
 */
#include "ui/StatusTexts.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "common/FieldDelimiterNames.h"
#include "common/NumberText.h"

namespace hystrel::ui {
namespace {

std::string Joined(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) {
    // The separator goes only between parts, never before the first; an empty list gives an empty
    // text.
    if (!text.empty()) text += separator;
    text += part;
  }
  return text;
}

std::string WithUnit(const std::string& value, const std::string& unit) {
  return unit.empty() ? value : value + " " + unit;
}

}  // namespace

std::string PeriodText(double period, const std::string& unit) {
  char digits[64];
  // three significant digits, the zeros kept ("2.00"), without a lone point
  if (std::fabs(period) >= 100.0) {
    std::snprintf(digits, sizeof digits, "%.0f", period);
  } else {
    std::snprintf(digits, sizeof digits, "%#.3g", period);
  }
  return WithUnit(digits, unit);
}

std::string ReadingSettingsText(const AnalysisSettings& settings) {
  const AnalysisSettings defaults;
  std::vector<std::string> parts;
  std::vector<std::string> format;
  if (settings.Format.Delimiter != defaults.Format.Delimiter) {
    format.emplace_back(FieldDelimiterName(settings.Format.Delimiter));
  }
  // The decimal comma is named whenever it is on, not by comparison with the default.
  if (settings.Format.DecimalComma) format.emplace_back("decimal comma");
  if (!format.empty()) parts.push_back("reading " + Joined(format, ", "));
  if (settings.Units != defaults.Units) {
    const UnitLabels& u = settings.Units;
    // An empty label shows as "-" so that each of the three keeps its place: a blank time unit
    // with kN and mm reads "units -, kN, mm".
    const auto shown = [](const std::string& label) { return label.empty() ? "-" : label; };
    parts.push_back("units " + shown(u.Time) + ", " + shown(u.Load) + ", " + shown(u.Disp));
  }
  // Auto comes first; a fixed band is named only when it is above 0, so 0 counts as no band.
  if (settings.AutoNoiseBand) {
    parts.emplace_back("noise band auto");
  } else if (settings.NoiseBand > 0.0) {
    parts.push_back("noise band " + DoubleText(settings.NoiseBand) + " of the peak load");
  }
  if (parts.empty()) return {};
  return "Settings for every file: " + Joined(parts, " · ");
}

std::string RunSummaryText(const RunOutcome& outcome) {
  if (outcome.Failed()) {
    return std::string("Stopped at ") + StageName(outcome.Stage) +
           (outcome.ErrorNumber ? " (error " + std::to_string(*outcome.ErrorNumber) + ")" : "") +
           ": the result boxes hold what the run computed before it stopped; the result file "
           "was not written.";
  }
  // A run that neither failed nor completed has no summary.
  if (!outcome.Completed) return {};
  const CycleReport& report = outcome.Cycles;
  std::vector<std::string> parts{
      std::to_string(outcome.CycleCount) + (outcome.CycleCount == 1 ? " cycle" : " cycles"),
      "CycleStep " + DoubleText(outcome.CycleStep)};
  if (report.MeasuredPeriod > 0.0) {
    parts.push_back("measured period " + PeriodText(report.MeasuredPeriod, outcome.Units.Time));
  }
  if (report.NoiseBand > 0.0) {
    parts.push_back("noise band " + WithUnit(DoubleText(report.NoiseBandLoad), outcome.Units.Load) +
                    " (" + DoubleText(report.NoiseBand) + " of the peak)");
  }
  return Joined(parts, " · ");
}

}  // namespace hystrel::ui
