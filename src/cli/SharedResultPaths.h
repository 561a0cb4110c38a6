#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hystrel {

// For each data file of a batch, the earlier file whose result file is the
// same file (the same existing file by device and inode, or the same name in
// the same folder by device and inode), or nothing. A disk that ignores
// letter case can still join two names that differ in case only. Two such files cannot both
// be analysed: the second result would silently replace the first.
std::vector<std::optional<std::size_t>> FindSharedResultPaths(
    const std::vector<std::string>& dataFiles);

// For each data file, the earlier file whose charts would have the same file
// names in the one chart folder (the same file name up to its extension:
// run1.csv and run1.txt, or run1.csv in two folders), or nothing. Files that
// are refused already (`refused[k]` set) take no names.
std::vector<std::optional<std::size_t>> FindSharedChartNames(
    const std::vector<std::string>& dataFiles,
    const std::vector<std::optional<std::size_t>>& refused);

}  // namespace hystrel
