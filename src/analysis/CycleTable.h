#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/CycleValues.h"
#include "common/AnalysisSettings.h"
#include "common/TextPieces.h"

namespace hystrel {

// The text form of a value as the run prints it: 7 significant digits for a
// single-precision value, 15 for a double; empty for a value that is nothing.
std::string ValueText(std::optional<float> value);
std::string ValueText(std::optional<double> value);

// The cycle table beside a result file: run1.pda gives run1-cycles.csv.
std::string CycleTablePathFor(const std::string& outputPath);

// The cycle table as CSV: a header row, one row per cycle, then a row for the
// average cycle (its cycle column reads "average"). UTF-8, comma-separated,
// "." as the decimal point, an empty field for a value that is nothing, LF
// line ends: what spreadsheets and CSV readers open without options. Given
// units, the headings carry them ("load_max [kN]").
std::string CycleTableCsv(const CycleReport& report, const UnitLabels& units = {});

// The same table with another separator (a tab pastes into a spreadsheet).
std::string CycleTableText(const CycleReport& report, char separator, const UnitLabels& units = {});

// The same table in pieces, its rows written on `threads` threads (0: one
// per core): for a long record, whose table goes to the file piece by piece.
TextPieces CycleTablePieces(const CycleReport& report, char separator, const UnitLabels& units,
                            unsigned threads);

// The column headings of the table, in order.
std::vector<std::string> CycleTableColumns(const UnitLabels& units = {});

}  // namespace hystrel
