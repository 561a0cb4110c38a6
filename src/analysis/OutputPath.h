#pragma once

#include <string>

namespace hystrel {

// The result file's path: the data file's path without its last three
// characters, followed by "pda". It counts characters and does not look for a
// dot: run1.csv gives run1.pda, x.data gives x.dpda.
std::string OutputPathFor(const std::string& inputPath);

// True when the data file's path itself ends in "pda" (any letter case): its
// result file would be the data file, on a case-blind disk too.
bool WouldOverwriteInput(const std::string& inputPath);

}  // namespace hystrel
