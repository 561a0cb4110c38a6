#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hystrel {

// What a file is at one moment: which file (device and inode), its size and
// when its content last changed. Two equal states mean that nothing has
// written to the file in between, as far as the system can tell.
struct FileState {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::uint64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;  // since 1970-01-01 00:00 UTC
  std::int64_t ModifiedNanoseconds = 0;
  friend bool operator==(const FileState&, const FileState&) = default;
};

// The state of the file a path names (links followed); nothing when it
// cannot be examined.
std::optional<FileState> StateOf(const std::string& path);

// A data file as a test report identifies it: its state and the SHA-256 of
// its bytes, 64 lower-case hexadecimal digits.
struct FileDigest {
  FileState State;
  std::string Sha256;
};

// The data file changed between the run that analysed it and the digest:
// the digest would not be that of the bytes analysed.
class FileChanged : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file whole and takes its SHA-256. `analysed` is the state the
// file had when the run read it: the file must still be in that state when
// the digest starts and when it ends, or FileChanged is thrown. A file that
// cannot be opened or read gives a RuntimeError with its number.
FileDigest DigestOf(const std::string& path, const FileState& analysed);

// Throws FileChanged when the file at `path` is no longer in the state
// `digested` that its digest was taken in. A digest taken beside the run may
// end before the run has read the whole file, so the batch tool confirms it
// once the run is done: a file written meanwhile gives no report.
void ConfirmUnchanged(const std::string& path, const FileState& digested);

// The SHA-256 of some bytes, as DigestOf writes it.
std::string Sha256Hex(std::string_view bytes);

}  // namespace hystrel
