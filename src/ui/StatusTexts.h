#pragma once

#include <string>

#include "analysis/AnalysisRun.h"
#include "common/AnalysisSettings.h"

namespace hystrel::ui {

// The reading settings that differ from the defaults and apply to every file
// (delimiter, decimal comma, units, noise band), as the status bar shows
// them before a run: "Reading: semicolon, decimal comma · units s, kN, mm ·
// noise band auto". Empty when every one is the default.
std::string ReadingSettingsText(const AnalysisSettings& settings);

// What the status bar says of a finished run: the cycles, CycleStep, the
// measured period in the time column's units and the band used; or, of a
// failed one, the stage where it stopped and what the boxes and the result
// file hold. The warnings are shown beside it, not in it.
std::string RunSummaryText(const RunOutcome& outcome);

// The measured period as the bar shows it: three significant digits, with
// the time column's unit when there is one ("2.00 s").
std::string PeriodText(double period, const std::string& unit);

}  // namespace hystrel::ui
