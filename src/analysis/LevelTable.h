#pragma once

#include <string>

#include "analysis/Levels.h"
#include "common/AnalysisSettings.h"

namespace hystrel {

// The level table and the backbone beside a result file: run1.pda gives
// run1-levels.csv and run1-backbone.csv.
std::string LevelTablePathFor(const std::string& outputPath);
std::string BackbonePathFor(const std::string& outputPath);

// The level table as CSV: one row per level and sign (positive first), the
// strength ratios of the repeats joined by ";" in one field, an empty field
// for a value that is nothing. Numbers with up to 15 significant digits.
std::string LevelTableCsv(const LevelReport& report, const UnitLabels& units = {});

// The backbone of each side as CSV: sign, point (from 0, the origin),
// displacement and load with their signs.
std::string BackboneCsv(const LevelReport& report, const UnitLabels& units = {});

}  // namespace hystrel
