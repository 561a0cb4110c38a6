#pragma once

#include <cstdint>

#include "analysis/LineEnds.h"

namespace hystrel {

// Where the sample lines of a data file lie: after a byte-order mark and the
// skipped header lines, up to the last character that is not blank (blank
// lines at the end of the file are not samples), with that last line's own
// trailing blanks (with the tab delimiter, a tab there ends a field).
struct SampleRange {
  std::uint64_t Begin = 0;
  std::uint64_t End = 0;  // Begin < End
};

// Finds the sample lines. A file that ends before or right after the skipped
// lines, or holds nothing but blank lines after them, fails with error 62.
SampleRange FindSampleRange(const LineReader& reader, int skipLines);

}  // namespace hystrel
