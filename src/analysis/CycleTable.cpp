#include "analysis/CycleTable.h"

#include "analysis/LoopQuantities.h"
#include "common/NumberText.h"
#include "common/ParallelChunks.h"
#include "common/UnitText.h"
#include "files/OutputPath.h"

namespace hystrel {
namespace {

// Joins fields with the separator into one line.
std::string Row(const std::vector<std::string>& fields, char separator) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += separator;
    line += fields[k];
  }
  return line + "\n";
}

// The loop's values, the run's own or the standards' for devices.
std::vector<std::string> LoopFields(const LoopValues& loop, bool forDevices) {
  std::vector<std::string> fields;
  for (const LoopQuantity& quantity : LoopQuantities()) {
    if (quantity.ForDevices == forDevices) fields.push_back(QuantityText(quantity, loop));
  }
  return fields;
}

// One cycle's row, added to the text field by field: a long record has ten
// thousand of them.
void AppendRow(std::string& text, const CycleRow& row, char separator) {
  const auto add = [&](const std::string& field) {
    text += field;
    text += separator;
  };
  const auto addLoop = [&](bool forDevices) {
    for (const LoopQuantity& quantity : LoopQuantities()) {
      if (quantity.ForDevices == forDevices) add(QuantityText(quantity, row.Loop));
    }
  };
  add(std::to_string(row.Cycle));
  add(std::to_string(row.StartSample));
  add(DoubleText(row.StartTime));
  add(std::to_string(row.Samples));
  add(DoubleText(row.Duration));
  addLoop(false);
  add(row.Flagged ? "true" : "false");
  addLoop(true);
  text.back() = '\n';  // in place of the separator after the last field
}

}  // namespace

std::string ValueText(std::optional<float> value) {
  return value ? SingleText(*value) : std::string();
}

std::string ValueText(std::optional<double> value) {
  return value ? DoubleText(*value) : std::string();
}

std::string CycleTablePathFor(const std::string& outputPath) {
  return PathBesideResult(outputPath, "-cycles.csv");
}

std::vector<std::string> CycleTableColumns(const UnitLabels& units) {
  std::vector<std::string> columns = {"cycle", "start_sample", WithUnit("start_time", units.Time),
                                      "samples", WithUnit("duration", units.Time)};
  const auto add = [&](bool forDevices) {
    for (const LoopQuantity& quantity : LoopQuantities()) {
      if (quantity.ForDevices == forDevices) {
        columns.push_back(WithUnit(quantity.Name, UnitOf(quantity.Unit, units)));
      }
    }
  };
  add(false);
  columns.emplace_back("flagged");
  add(true);
  return columns;
}

TextPieces CycleTablePieces(const CycleReport& report, char separator, const UnitLabels& units,
                            unsigned threads) {
  const auto add = [](std::vector<std::string>& fields, std::vector<std::string> more) {
    for (std::string& field : more) fields.push_back(std::move(field));
  };
  TextPieces text(Row(CycleTableColumns(units), separator));
  // (the rows are written on every core and kept in pieces: ten thousand
  // of them and the copies of the whole text into fresh memory took about
  // a tenth of a second on one thread)
  text.AppendPieces(TextOfEach(
      report.Cycles.size(), threads,
      [&](std::size_t k, std::string& rows) { AppendRow(rows, report.Cycles[k], separator); }));
  std::vector<std::string> average = {"average", "", "", "", ""};
  add(average, LoopFields(report.Average, false));
  average.emplace_back();
  add(average, LoopFields(report.Average, true));
  return std::move(text.Append(Row(average, separator)));
}

std::string CycleTableText(const CycleReport& report, char separator, const UnitLabels& units) {
  return CycleTablePieces(report, separator, units, 1).Joined();
}

std::string CycleTableCsv(const CycleReport& report, const UnitLabels& units) {
  return CycleTableText(report, ',', units);
}

}  // namespace hystrel
