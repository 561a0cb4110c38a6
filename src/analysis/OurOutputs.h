#pragma once

#include <string>

namespace hystrel {

// The kinds of file a run writes beside its data file or into a folder.
enum class OutputKind { Result, CycleTable, LevelTable, Backbone, Chart };

// How a message names a kind: "result file", "cycle table", ...
const char* OutputKindName(OutputKind kind);

// Whether the file at `path` is recognisably one that a run wrote as an
// output of that kind: a result file by its first two lines, a table by its
// heading line (whatever its units), a chart by the mark that the chart
// files carry. Anything else, and anything that cannot be read, is not.
// Reads at most the first few kilobytes of a regular file; never waits on a
// FIFO or a device.
bool IsOurOutput(OutputKind kind, const std::string& path);

}  // namespace hystrel
