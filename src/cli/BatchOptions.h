#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/AnalysisSettings.h"
#include "signoff/CriteriaFile.h"
#include "signoff/ReportInfo.h"
#include "signoff/TestReport.h"

namespace hystrel {

struct BatchOptions {
  AnalysisSettings Settings;  // the window's defaults unless given; no InputPath
  bool Json = false;
  bool Cycles = false;       // the per-cycle values: in the JSON, or a CSV table beside the result
  bool Levels = false;       // the levels of a step-up test: in the JSON, or CSV tables
  unsigned Jobs = 0;         // 0: one per core
  std::string ChartsFolder;  // where the charts of each file go as PNG and SVG; empty: none
  std::string ReportFolder;  // where the test report of each file goes as PDF; empty: none
  ReportInfo ReportInformation;  // what the reports say of the test (--report-info)
  std::string ReportInfoPath;    // the file it was read from; empty: none
  Paper ReportPaper = Paper::A4;
  bool ReportSplit = false;  // with --lot: the lot's report holds the lot only, not each device's
  std::vector<std::string> Files;
  // --criteria: the file read and checked before any data file is read
  std::shared_ptr<const CriteriaSet> Criteria;
  std::string LotPath;    // --lot: the lot table; empty: no lot is judged
  bool FromJson = false;  // --from-json: the files are JSON lines of earlier runs
};

// Exit status of the tool for a wrong command line.
inline constexpr int kUsageExitStatus = 2;
// Exit status when every file was analysed and a criterion or a lot failed.
inline constexpr int kCriteriaFailedExitStatus = 3;

// Parses the command line. Returns the options, or the exit status when the
// tool must stop at once (--help and --version print and give 0; a usage
// error prints its message and the usage on err and gives 2).
struct ParsedCommandLine {
  std::optional<BatchOptions> Options;
  int ExitStatus = 0;
};
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err);

}  // namespace hystrel
