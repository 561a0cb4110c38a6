#include "analysis/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "analysis/RuntimeError.h"

namespace hystrel {
namespace {

// Closes the descriptor whatever way the reading or writing ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and reports the error a late write-back may bring.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

[[noreturn]] void Fail(int number, const std::string& what, const std::string& path, int err) {
  throw RuntimeError(number, what + " " + path + ": " + std::strerror(err));
}

}  // namespace

FileBytes ReadWholeFile(const std::string& path) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (file.Get() < 0) Fail(ErrorNumberForOpen(errno), "cannot open", path, errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) Fail(ErrorNumberForIo(errno), "cannot examine", path, errno);
  if (!S_ISREG(info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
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
        if (errno == EINTR) continue;
        Fail(ErrorNumberForIo(errno), "cannot read", path, errno);
      }
      if (got == 0) break;
      size += static_cast<std::size_t>(got);
    }
    return FileBytes(std::move(data), size);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(error_number::kOutOfMemory, "not enough memory to read " + path);
  }
}

void WriteWholeFile(const std::string& path, std::string_view text) {
  Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666));
  if (file.Get() < 0) {
    // a missing folder is "path not found", not "file not found"
    const int number = errno == ENOENT ? error_number::kPathNotFound : ErrorNumberForOpen(errno);
    Fail(number, "cannot create", path, errno);
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = ::write(file.Get(), text.data() + written, text.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      Fail(ErrorNumberForIo(errno), "cannot write", path, errno);
    }
    written += static_cast<std::size_t>(put);
  }
  if (file.Close() != 0) Fail(ErrorNumberForIo(errno), "cannot write", path, errno);
}

}  // namespace hystrel
