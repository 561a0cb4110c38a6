#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "BatchPlan.h"
#include "common/KeptFiles.h"
#include "files/FileIdentity.h"
#include "signoff/LotCheck.h"

namespace hystrel {

// Whether a file is recognisably an output of ours of that kind, the batch
// tool's own tables (criteria, lot) among them.
bool IsOurBatchOutput(OutputKind kind, const std::string& path);

// Looks at the lot table of --lot before any file is analysed, with what the
// batch plan found: the data files' identities, and each file's outputs and
// their identities. A data file that is the lot table of an earlier batch is
// skipped, not analysed, and the table is written as usual. Returns why the
// lot table cannot be written, or nothing: it would replace a data file of
// the batch or the criteria file, it is an output of a file of the batch,
// or its folder cannot take it.
std::optional<std::string> PlanLotTable(
    const BatchOptions& options, const std::vector<std::optional<FileIdentity>>& dataIdentities,
    const std::vector<std::vector<PlannedOutput>>& outputs,
    const std::vector<std::vector<std::optional<FileIdentity>>>& outputIdentities,
    std::vector<FilePlan>& files);

// Writes the lot table of the lot as judged (never over one of the kept
// files) and reports the lot on out: its JSON line with --json, else a
// summary line. Returns 0 when the lot passed or could not be judged, 3 when
// it failed, 1 when the table could not be written (the reason on err). The
// JSON line names the lot's report when `reportPath`, written, is given.
int FinishLot(const BatchOptions& options, const LotResult& lot, const std::vector<KeptFile>& kept,
              std::ostream& out, std::ostream& err, const std::string& reportPath = {});

// hystrel-cli --lot LOT.csv --criteria FILE.toml --from-json RESULTS.jsonl...:
// the lot judged from the JSON lines of earlier runs, the same as the lot of
// one batch of those runs. Returns as FinishLot, or 1 for a line that lacks
// what the lot needs.
int RunLotFromJson(const BatchOptions& options, std::ostream& out, std::ostream& err);

// The files that the options name to be read (the criteria file, the report
// information file), to be kept from the lot table and every other output.
std::vector<KeptFile> KeptOptionFiles(const BatchOptions& options);

}  // namespace hystrel
