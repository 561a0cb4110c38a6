#pragma once

#include <string>

#include "signoff/CriteriaFile.h"
#include "signoff/LotCheck.h"

namespace hystrel {

// The heading line of the lot table, without its line end: a later batch
// knows the table by it.
std::string LotTableHeading();

// The lot table as CSV. For each lot criterion: a row for each device (its
// value, deviation, verdict and its run's criteria verdict), then the rows
// mean (with its deviation and verdict), sd (n - 1), cv, min and max of the
// devices' values, and the row lot with the criterion's verdict. Every row
// names its criterion and what the criteria file cites.
std::string LotTableCsv(const CriteriaSet& criteria, const LotResult& lot);

// The lot as one JSON object: {"lot":[...],"lot_verdict":...,"criteria_file":{...}},
// ending with "report" when the lot's test report was written there.
std::string LotJson(const CriteriaSet& criteria, const LotResult& lot,
                    const std::string& reportPath = {});

// The line that sums up the lot: "lot fail: 1 of 2 lot criteria failed (...) -> LOT.csv".
std::string LotSummaryLine(const CriteriaSet& criteria, const LotResult& lot,
                           const std::string& tablePath);

}  // namespace hystrel
