#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "analysis/AnalysisRun.h"
#include "charts/RunDrawing.h"
#include "files/FileDigest.h"
#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"

class QWidget;

namespace hystrel::ui {

// What the window keeps of its last run for its report.
struct ReportedRun {
  const RunOutcome* Outcome = nullptr;  // nothing before a run has ended
  std::shared_ptr<const RunDrawing> Drawing;
  const AnalysisSettings* Settings = nullptr;
  std::optional<FileState> DataState;  // the data file as it was when the run began
  // the criteria the run was judged by on the Criteria page, and how
  const CriteriaSet* Criteria = nullptr;
  const RunJudgement* Judged = nullptr;
};

// File > Export report...: the test report of the last run, which must have
// finished. The dialog asks where it goes and what it says of the test,
// starting from the information file used last (`infoPath`, which it
// updates and the window remembers from one start to the next) or else
// report-info.toml in the data file's folder; the information is saved in
// that file before the report is written. A
// data file that has changed since the run gives no report, since its
// digest would not be that of the data the results come from. Failures are
// told in a message box; the data file is never written over.
void ExportRunReport(QWidget* parent, const ReportedRun& run, QString& infoPath);

// The name of the information file that the dialog proposes in a folder.
inline constexpr const char* kReportInfoName = "report-info.toml";

}  // namespace hystrel::ui
