#pragma once

#include <string>

#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"

namespace hystrel {

// The criteria table beside a result file: run1.pda gives run1-criteria.csv.
std::string CriteriaTablePathFor(const std::string& outputPath);

// The heading line of the criteria table, without its line end: a later
// batch knows the table by it.
std::string CriteriaTableHeading();

// The criteria table as CSV: one row for each criterion and cycle it
// judged (a criterion that judged none has one row with its reason), each
// row with the criterion's and the run's verdicts and what the criteria file
// cites, so that any row read alone says what it was judged by.
std::string CriteriaTableCsv(const CriteriaSet& criteria, const RunJudgement& run);

// A file's JSON object with the criteria added at its end:
// "criteria_file", "criteria" (each criterion with its cycles) and
// "criteria_verdict".
std::string WithCriteria(std::string jsonObject, const CriteriaSet& criteria,
                         const RunJudgement& run);

// The line that sums up a file's criteria: "run1.csv: criteria fail: 1 of 3
// failed, 2 passed (...) -> run1-criteria.csv" (without the table with
// --json).
std::string CriteriaSummaryLine(const std::string& input, const CriteriaSet& criteria,
                                const RunJudgement& run, const std::string& tablePath);

}  // namespace hystrel
