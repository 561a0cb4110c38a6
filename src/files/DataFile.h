#pragma once

#include <cstdint>
#include <string>

#include "common/KeptFiles.h"
#include "files/ByteSource.h"
#include "files/Descriptor.h"

namespace hystrel {

// A data file, open for reading in blocks with ordinary reads (a mapped file
// would die with a bus error when another program truncates it). Only the
// bytes it held when it was opened are read; a file that becomes shorter
// meanwhile fails with error 62. Anything but a regular file (a folder, a
// FIFO, a device) is refused before any read. Failures are RuntimeErrors.
class DataFile final : public ByteSource {
 public:
  explicit DataFile(const std::string& path);
  std::uint64_t Size() const override { return size_; }
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const override;
  // the file that is read, to be kept from every output of the run
  const KeptFile& Identity() const { return identity_; }

 private:
  std::string path_;
  Descriptor file_;
  std::uint64_t size_ = 0;
  KeptFile identity_;
};

}  // namespace hystrel
