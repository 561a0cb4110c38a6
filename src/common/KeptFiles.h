#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hystrel {

// A data file that no output may replace: the path it was named by and the
// file it is, by device and inode.
struct KeptFile {
  std::string Path;
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
};

// The data files of a batch, found once before any file is analysed and
// shared by every run of the batch.
using KeptFiles = std::shared_ptr<const std::vector<KeptFile>>;

}  // namespace hystrel
