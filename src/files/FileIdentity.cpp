/*
 * Identifies files by device and inode: IdentityOf for a path that may not exist yet, KeptFileAt
 * for an existing one, and RefuseKeptFile throws when an output's stat matches a kept file.
 */
#include "files/FileIdentity.h"

#include "files/ResultTarget.h"

namespace hystrel {

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    return FileIdentity{
        static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), {}};
  }
  // For a path that cannot be examined, the identity falls back to the folder of the followed path
  // plus the name within it, so a file not yet written still has an identity.
  std::string followed;
  try {
    followed = FollowLinks(path);
  } catch (const RuntimeError&) {
    return std::nullopt;  // a loop of links names no file
  }
  const PathParts parts = SplitPath(followed);
  if (::stat(parts.Folder.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino), parts.Name};
}

std::optional<KeptFile> KeptFileAt(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return KeptFile{path, static_cast<std::uint64_t>(info.st_dev),
                  static_cast<std::uint64_t>(info.st_ino)};
}

OutputOnDataFile::OutputOnDataFile(const std::string& output, const std::string& dataFile)
    : RuntimeError(error_number::kPathFileAccessError, output + " is the data file " + dataFile),
      dataFile_(dataFile) {}

// Compares device and inode only, so a hard link or another path to a kept file is refused too;
// the message names the kept file's path.
void RefuseKeptFile(const std::vector<KeptFile>& kept, const struct stat& info,
                    const std::string& output) {
  for (const KeptFile& file : kept) {
    if (file.Device == static_cast<std::uint64_t>(info.st_dev) &&
        file.Inode == static_cast<std::uint64_t>(info.st_ino)) {
      throw OutputOnDataFile(output, file.Path);
    }
  }
}

}  // namespace hystrel
