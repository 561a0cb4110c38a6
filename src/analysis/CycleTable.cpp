#include "analysis/CycleTable.h"

#include "common/NumberText.h"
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

std::vector<std::string> CycleTableColumns(const UnitLabels& units) {
  const std::string stiffness = StiffnessUnit(units);
  return {"cycle",
          "start_sample",
          WithUnit("start_time", units.Time),
          "samples",
          WithUnit("duration", units.Time),
          WithUnit("load_max", units.Load),
          WithUnit("load_min", units.Load),
          WithUnit("disp_max", units.Disp),
          WithUnit("disp_min", units.Disp),
          WithUnit("keq", stiffness),
          WithUnit("edc", EnergyUnit(units)),
          "heq",
          WithUnit("vmax", RateUnit(units)),
          WithUnit("qd", units.Load),
          WithUnit("kd", stiffness),
          "flagged"};
}

std::string CycleTableText(const CycleReport& report, char separator, const UnitLabels& units) {
  std::string text = Row(CycleTableColumns(units), separator);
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

std::string CycleTableCsv(const CycleReport& report, const UnitLabels& units) {
  return CycleTableText(report, ',', units);
}

}  // namespace hystrel
