#include "analysis/CycleTable.h"

#include "common/NumberText.h"

namespace hystrel {
namespace {

constexpr const char* kHeader =
    "cycle,start_sample,start_time,samples,duration,load_max,load_min,disp_max,disp_min,keq,edc,"
    "heq,vmax,qd,kd,flagged\n";

std::string LoopFields(const LoopValues& loop) {
  return DoubleText(loop.LoadMax) + "," + DoubleText(loop.LoadMin) + "," +
         DoubleText(loop.DispMax) + "," + DoubleText(loop.DispMin) + "," + ValueText(loop.keq) +
         "," + ValueText(loop.edc) + "," + ValueText(loop.heq) + "," + ValueText(loop.vmax) + "," +
         ValueText(loop.qd) + "," + ValueText(loop.kd);
}

}  // namespace

std::string ValueText(std::optional<float> value) {
  return value ? SingleText(*value) : std::string();
}

std::string ValueText(std::optional<double> value) {
  return value ? DoubleText(*value) : std::string();
}

std::string CycleTablePathFor(const std::string& outputPath) {
  std::string stem = outputPath.substr(0, outputPath.size() - 3);  // without "pda"
  if (!stem.empty() && stem.back() == '.') stem.pop_back();
  return stem + "-cycles.csv";
}

std::string CycleTableCsv(const CycleReport& report) {
  std::string text = kHeader;
  for (const CycleRow& row : report.Cycles) {
    text += std::to_string(row.Cycle) + "," + std::to_string(row.StartSample) + "," +
            DoubleText(row.StartTime) + "," + std::to_string(row.Samples) + "," +
            DoubleText(row.Duration) + "," + LoopFields(row.Loop) + "," +
            (row.Flagged ? "true" : "false") + "\n";
  }
  text += "average,,,,," + LoopFields(report.Average) + ",\n";
  return text;
}

}  // namespace hystrel
