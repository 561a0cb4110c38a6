#pragma once

#include <string>
#include <string_view>

namespace hystrel {

// The kinds of file a run writes beside its data file or into a folder.
// The criteria table and the lot table are the batch tool's, which knows
// them by their headings (IsTableWithHeading).
enum class OutputKind {
  Result,
  CycleTable,
  LevelTable,
  Backbone,
  Chart,
  CriteriaTable,
  LotTable,
  Report
};

// How a message names a kind: "result file", "cycle table", ...
const char* OutputKindName(OutputKind kind);

// Whether the file at `path` is recognisably one that a run wrote as an
// output of that kind: a result file by its first two lines, a table by its
// heading line (whatever its units), a chart by the mark that the chart
// files carry, a report by that mark as its PDF's creator. Anything else,
// and anything that cannot be read, is not. Reads at most the first few
// kilobytes of a regular file; never waits on a FIFO or a device. The batch
// tool's own tables are not recognised here.
bool IsOurOutput(OutputKind kind, const std::string& path);

// Whether the file at `path` is a table whose heading line, without its
// units, is `heading`; read as IsOurOutput reads.
bool IsTableWithHeading(const std::string& path, std::string_view heading);

}  // namespace hystrel
