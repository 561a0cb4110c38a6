/*
 * Opens a data file once, refuses anything but a regular file, records its size, device and inode,
 * and reads any stretch with positioned reads that share no file offset between threads.
 */
#include "files/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/RuntimeError.h"

namespace hystrel {

// O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
DataFile::DataFile(const std::string& path)
    : path_(path), file_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)) {
  if (file_.Get() < 0) FailWithErrno(ErrorNumberForOpen(errno), "cannot open", path, errno);
  struct stat info {};
  if (::fstat(file_.Get(), &info) != 0)
    FailWithErrno(ErrorNumberForIo(errno), "cannot examine", path, errno);
  // Checked with fstat on the open descriptor, so this check, the size and the later reads all
  // concern the same file even if the path is swapped meanwhile.
  if (!S_ISREG(info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
  size_ = static_cast<std::uint64_t>(info.st_size);
  identity_ = {path, static_cast<std::uint64_t>(info.st_dev),
               static_cast<std::uint64_t>(info.st_ino)};
}

void DataFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const {
  while (count > 0) {
    const ssize_t got = ::pread(file_.Get(), buffer, count, static_cast<off_t>(offset));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(ErrorNumberForIo(errno), "cannot read", path_, errno);
    }
    // A zero return before count bytes arrive means the file ended before the size recorded when
    // it was opened.
    if (got == 0) {
      throw RuntimeError(error_number::kInputPastEndOfFile,
                         "the file became shorter while it was read: " + path_);
    }
    buffer += got;
    count -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
}

}  // namespace hystrel
