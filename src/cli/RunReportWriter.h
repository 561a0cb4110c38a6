#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/ReportInfo.h"
#include "analysis/TestReport.h"
#include "common/KeptFiles.h"

namespace hystrel {

// Writes the test report of one file of the batch. The Qt module makes it
// (see ChartModule); the tool knows it only through this.
class RunReportWriter {
 public:
  virtual ~RunReportWriter() = default;
  // Called before the run reads the data file: notes the file's state and
  // starts taking its SHA-256 on a thread of its own, beside the run.
  virtual void Begin(const std::string& dataPath) = 0;
  // Writes the report of a completed run at `reportPath`, replacing a file
  // of that name but never one of the kept data files. Returns an empty
  // text, or the path that could not be written and why (the data file
  // changed since the run read it, the disk is full).
  virtual std::string Write(const RunOutcome& outcome, const AnalysisSettings& settings,
                            const std::string& reportPath, const std::vector<KeptFile>& kept) = 0;
};

// The module's entry point, looked up by this name: a writer of reports
// with this information, on this paper.
using NewReportWriterFunction = RunReportWriter* (*)(const ReportInfo* info, Paper paper);
inline constexpr const char* kNewReportWriterSymbol = "hystrel_new_report_writer";

}  // namespace hystrel
