/*
 * Reads a file into one growable large block through a single descriptor: open it without
 * blocking, refuse anything but a regular file by its fstat, read until end of file, then turn
 * lone carriage returns into line feeds.
 */
#include "analysis/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "analysis/Descriptor.h"
#include "analysis/LineEnds.h"
#include "analysis/RuntimeError.h"

namespace hystrel {

FileBytes ReadWholeFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) FailWithErrno(ErrorNumberForOpen(errno), "cannot open", path, errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0)
    FailWithErrno(ErrorNumberForIo(errno), "cannot examine", path, errno);
  if (!S_ISREG(info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
  // One byte beyond the stat size lets the final zero-length read fit without growing: a 100-byte
  // file gets capacity 101, reads 100, then 0, and stops.
  std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
  std::size_t size = 0;
  try {
    LargeBytes data = AllocateLargeBytes(capacity);
    for (;;) {
      if (size == capacity) {
        // the file grew while it was being read
        LargeBytes larger = AllocateLargeBytes(capacity * 2);
        std::memcpy(larger.get(), data.get(), size);
        data = std::move(larger);
        capacity *= 2;
      }
      const ssize_t got = ::read(file.Get(), data.get() + size, capacity - size);
      if (got < 0) {
        // An interrupted read is retried, not reported.
        if (errno == EINTR) continue;
        FailWithErrno(ErrorNumberForIo(errno), "cannot read", path, errno);
      }
      if (got == 0) break;
      size += static_cast<std::size_t>(got);
    }
    ReadLoneCarriageReturnsAsLineFeeds(data.get(), size);
    return FileBytes(std::move(data), size);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(error_number::kOutOfMemory, "not enough memory to read " + path);
  }
}

}  // namespace hystrel
