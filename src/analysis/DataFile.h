#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/LargeBlock.h"

namespace hystrel {

// The whole content of a file, read with ordinary reads (a mapped file would
// die with a bus error when another program truncates it).
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(LargeBytes data, std::size_t size) : data_(std::move(data)), size_(size) {}
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  LargeBytes data_;
  std::size_t size_ = 0;
};

// Reads a data file into memory, with its lone carriage returns read as
// line feeds (see LineEnds.h). Anything but a regular file (a folder, a
// FIFO, a device) is refused before any read. Failures are RuntimeErrors.
FileBytes ReadWholeFile(const std::string& path);

}  // namespace hystrel
