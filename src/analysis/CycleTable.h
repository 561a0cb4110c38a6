#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/CycleValues.h"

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
// line ends: what spreadsheets and CSV readers open without options.
std::string CycleTableCsv(const CycleReport& report);

// The same table with another separator (a tab pastes into a spreadsheet).
std::string CycleTableText(const CycleReport& report, char separator);

// The column names of the table, in order.
const std::vector<std::string>& CycleTableColumns();

}  // namespace hystrel
