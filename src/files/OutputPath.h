#pragma once

#include <string>

namespace hystrel {

// The result file's path: the data file's path without its last three
// characters, followed by "pda". It counts characters and does not look for a
// dot: run1.csv gives run1.pda, x.data gives x.dpda. Characters are decoded
// as UTF-8; a byte that does not decode counts as one character.
std::string OutputPathFor(const std::string& inputPath);

// A file beside the result file: its path without the last three
// characters (and a dot before them), followed by the suffix. run1.pda and
// "-cycles.csv" give run1-cycles.csv.
std::string PathBesideResult(const std::string& outputPath, const std::string& suffix);

// True when writing the result file would write the data file itself: the
// same path, or the same file by device and inode (a symbolic or hard link
// to it, or another spelling on a disk that ignores letter case).
bool IsSameFile(const std::string& inputPath, const std::string& outputPath);

}  // namespace hystrel
