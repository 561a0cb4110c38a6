#pragma once

#include <string>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "common/KeptFiles.h"
#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"
#include "signoff/LotCheck.h"
#include "signoff/ReportInfo.h"
#include "signoff/TestReport.h"

namespace hystrel {

// The report of a lot (--report with --lot): the device reports that the
// files' writers hand it as they write them, and at the end its PDF. The Qt
// module makes it; the tool knows it only through this.
class RunLotReport {
 public:
  virtual ~RunLotReport() = default;
  // Writes the lot's report at `path`: the lot's page (its values in the
  // batch's `units`), then the report of each device in the order of the
  // lot that has one, never over one of the
  // kept files. Returns an empty text, or the path and why it could not be
  // written.
  virtual std::string Write(const std::string& path, const std::vector<std::string>& files,
                            const CriteriaSet& criteria, const LotResult& lot,
                            const UnitLabels& units, const std::vector<KeptFile>& kept) = 0;
};

// Writes the test report of one file of the batch. The Qt module makes it
// (see ChartModule); the tool knows it only through this.
class RunReportWriter {
 public:
  virtual ~RunReportWriter() = default;
  // Called before the run reads the data file: notes the file's state and
  // starts taking its SHA-256 on a thread of its own, beside the run.
  virtual void Begin(const std::string& dataPath) = 0;
  // Writes the report of a completed run at `reportPath`, with its
  // judgement by the criteria where it was judged, replacing a file of that
  // name but never one of the kept data files, and hands it to the lot's
  // report when there is one. Returns an empty text, or the path that could
  // not be written and why (the data file changed since the run read it,
  // the disk is full).
  virtual std::string Write(const RunOutcome& outcome, const AnalysisSettings& settings,
                            const CriteriaSet* criteria, const RunJudgement* judged,
                            const std::string& reportPath, const std::vector<KeptFile>& kept) = 0;
};

// The module's entry points, looked up by these names: a writer of reports
// with this information, on this paper, for the lot's report or none; and
// a lot's report.
using NewReportWriterFunction = RunReportWriter* (*)(const ReportInfo* info, Paper paper,
                                                     RunLotReport* lot);
using NewLotReportFunction = RunLotReport* (*)(const ReportInfo* info, Paper paper);
inline constexpr const char* kNewReportWriterSymbol = "hystrel_new_report_writer";
inline constexpr const char* kNewLotReportSymbol = "hystrel_new_lot_report";

}  // namespace hystrel
