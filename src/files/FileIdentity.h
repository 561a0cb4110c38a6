#pragma once

#include <sys/stat.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/KeptFiles.h"
#include "files/RuntimeError.h"

namespace hystrel {

// What a path names once its symbolic links are followed: an existing file
// by its device and inode; a file still to be made by its folder's device
// and inode and its name, so that a dangling link counts by the path it
// points to and two links to one missing file are one file.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::string Name;  // empty for an existing file
  auto operator<=>(const FileIdentity&) const = default;
};

// Nothing when neither the file nor the folder it would be made in can be
// examined (a missing folder, a name too long): writing there fails anyway.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// The data file as it is now, to be kept from every output; nothing when it
// cannot be examined (the run then fails to read it).
std::optional<KeptFile> KeptFileAt(const std::string& path);

// An output that would land on a data file. Thrown before a byte of the
// output is written.
class OutputOnDataFile : public RuntimeError {
 public:
  OutputOnDataFile(const std::string& output, const std::string& dataFile);
  const std::string& DataFile() const { return dataFile_; }

 private:
  std::string dataFile_;
};

// Throws OutputOnDataFile when the file described by `info` is one of the
// kept files.
void RefuseKeptFile(const std::vector<KeptFile>& kept, const struct stat& info,
                    const std::string& output);

}  // namespace hystrel
