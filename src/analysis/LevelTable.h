#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/Levels.h"
#include "common/AnalysisSettings.h"

namespace hystrel {

// The level table and the backbone beside a result file: run1.pda gives
// run1-levels.csv and run1-backbone.csv.
std::string LevelTablePathFor(const std::string& outputPath);
std::string BackbonePathFor(const std::string& outputPath);

// The level table's column headings, in order; given units, the headings
// carry them ("amplitude [mm]").
std::vector<std::string> LevelTableColumns(const UnitLabels& units = {});

// The names of the EEEP fit's values in the order Ppeak, Ke, du, A, Py, dy,
// D, with their units when given ("Ke [kN/mm]").
std::vector<std::string> EeepValueNames(const UnitLabels& units = {});

// The level table as CSV: one row per level and sign (positive first), the
// strength ratios of the repeats joined by ";" in one field, an empty field
// for a value that is nothing. Numbers with up to 15 significant digits.
std::string LevelTableCsv(const LevelReport& report, const UnitLabels& units = {});

// A level's strength ratios as the window and the report show them: 7
// significant digits, "none" for a ratio that is nothing, joined by "; ".
std::string ShownStrengthRatios(const std::vector<std::optional<double>>& ratios);

// The backbone of each side as CSV: sign, point (from 0, the origin),
// displacement and load with their signs.
std::string BackboneCsv(const LevelReport& report, const UnitLabels& units = {});

}  // namespace hystrel
