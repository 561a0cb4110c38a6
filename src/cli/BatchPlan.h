#pragma once

#include <optional>
#include <string>
#include <vector>

#include "BatchOptions.h"
#include "analysis/OurOutputs.h"
#include "common/KeptFiles.h"

namespace hystrel {

// A file that a file of the batch would write.
struct PlannedOutput {
  OutputKind Kind;
  std::string Path;
};

// The test report of a data file in the report folder: run1.csv gives
// DIR/run1.pdf.
std::string ReportPathFor(const std::string& dataFile, const std::string& folder);

// Everything a data file of the batch would write, as the options ask for
// it: its result file, its tables, its report, its six chart files. Empty when the data
// file's name gives no result path (its run reports that).
std::vector<PlannedOutput> OutputsOf(const std::string& dataFile, const BatchOptions& options);

// What the batch does with one of its files, decided before any is analysed.
enum class FileAction { Analyse, Skip, Refuse };
struct FilePlan {
  FileAction Action = FileAction::Analyse;
  // why a file is skipped ("skipped, it is the cycle table of run1.csv"), or
  // the refusal's message
  std::string Note;
};

struct BatchPlan {
  std::vector<FilePlan> Files;  // one for each data file, in their order
  // the data files that no output of the batch may land on: all but those
  // skipped as outputs of an earlier run
  KeptFiles DataFiles;
  // why the lot table of --lot cannot be written (then nothing is analysed)
  std::optional<std::string> LotRefusal;
};

// Looks at every data file the batch names and every output it would write
// for each, before any file is analysed.
// - An output that is a data file of the batch (the same file, or one that a
//   link leads to) refuses its file, unless that data file is recognisably
//   an output of ours of the same kind: then that file is skipped, not
//   analysed, and the output is written as usual. Running the same command
//   twice in one folder thus finds last run's tables among the data files.
// - A file whose output is an output of an earlier file of the batch (the
//   same result file, the same chart names) is refused: the second would
//   silently replace the first.
// - The lot table of --lot is looked at as PlanLotTable says.
BatchPlan PlanBatch(const BatchOptions& options);

}  // namespace hystrel
