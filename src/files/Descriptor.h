#pragma once

#include <unistd.h>

#include <cstring>
#include <string>

#include "files/RuntimeError.h"

namespace hystrel {

// A file descriptor that is closed whatever way the reading or writing ends.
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

[[noreturn]] inline void FailWithErrno(int number, const std::string& what, const std::string& path,
                                       int err) {
  throw RuntimeError(number, what + " " + path + ": " + std::strerror(err));
}

}  // namespace hystrel
