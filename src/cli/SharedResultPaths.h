#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hystrel {

// For each data file of a batch, the earlier file whose result file is the
// same file (the same path once folders and links are resolved, or the same
// existing file by device and inode), or nothing. Two such files cannot both
// be analysed: the second result would silently replace the first.
std::vector<std::optional<std::size_t>> FindSharedResultPaths(
    const std::vector<std::string>& dataFiles);

}  // namespace hystrel
