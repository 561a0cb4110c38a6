#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "BatchOptions.h"
#include "ChartModule.h"
#include "analysis/AnalysisRun.h"
#include "common/TextPieces.h"
#include "signoff/CriteriaCheck.h"

namespace hystrel {

// Runs one file exactly as Start does in the window, with the batch view;
// with --cycles and without --json, writes the cycle table beside the result;
// with a chart module (--charts), draws the charts and writes them into the
// chart folder once the run has finished. With --criteria, judges the run
// into `judged` and without --json writes the criteria table beside the
// result. With --report, writes the test report into the report folder,
// and hands it to the lot's report when there is one.
RunOutcome AnalyseFile(const std::string& path, const BatchOptions& options,
                       const ChartModule* charts = nullptr,
                       std::optional<RunJudgement>* judged = nullptr,
                       RunLotReport* lotReport = nullptr);

// The report line of one file (without a line end): the plain summary or
// the JSON object, in pieces (with --cycles it holds every cycle).
TextPieces ReportLine(const RunOutcome& outcome, const BatchOptions& options);

// The line of a file that the batch skips as an output of another (without a
// line end): "run1-cycles.csv: skipped, it is the cycle table of run1.csv",
// or the JSON object.
std::string SkipLine(const std::string& path, const std::string& note, const BatchOptions& options);

// Analyses every file of the options, up to options.Jobs at once, and
// reports them in the order given: a finished file's line (or with --json
// every file's object) on out, and "FILE: message" for a failed file on err.
// With --criteria, each file's criteria follow its line (or join its
// object), and with --lot the lot follows the files. Returns 0 when every
// file succeeded, else 1; 3 when every file succeeded and a criterion or the
// lot failed.
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err,
             const ChartModule* charts = nullptr);

}  // namespace hystrel
