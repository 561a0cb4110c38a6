#include "analysis/CycleTable.h"

#include "analysis/OutputPath.h"
#include "common/NumberText.h"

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

std::vector<std::string> LoopFields(const LoopValues& loop) {
  return {DoubleText(loop.LoadMax), DoubleText(loop.LoadMin), DoubleText(loop.DispMax),
          DoubleText(loop.DispMin), ValueText(loop.keq),      ValueText(loop.edc),
          ValueText(loop.heq),      ValueText(loop.vmax),     ValueText(loop.qd),
          ValueText(loop.kd)};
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

const std::vector<std::string>& CycleTableColumns() {
  static const std::vector<std::string> columns = {
      "cycle",    "start_sample", "start_time", "samples", "duration", "load_max",
      "load_min", "disp_max",     "disp_min",   "keq",     "edc",      "heq",
      "vmax",     "qd",           "kd",         "flagged"};
  return columns;
}

std::string CycleTableText(const CycleReport& report, char separator) {
  std::string text = Row(CycleTableColumns(), separator);
  for (const CycleRow& row : report.Cycles) {
    std::vector<std::string> fields = {std::to_string(row.Cycle), std::to_string(row.StartSample),
                                       DoubleText(row.StartTime), std::to_string(row.Samples),
                                       DoubleText(row.Duration)};
    for (std::string& field : LoopFields(row.Loop)) fields.push_back(std::move(field));
    fields.emplace_back(row.Flagged ? "true" : "false");
    text += Row(fields, separator);
  }
  std::vector<std::string> average = {"average", "", "", "", ""};
  for (std::string& field : LoopFields(report.Average)) average.push_back(std::move(field));
  average.emplace_back();
  return text + Row(average, separator);
}

std::string CycleTableCsv(const CycleReport& report) {
  return CycleTableText(report, ',');
}

}  // namespace hystrel
