#include "analysis/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "analysis/Descriptor.h"
#include "analysis/ResultTarget.h"
#include "analysis/RuntimeError.h"

namespace hystrel {
namespace {

constexpr std::string_view kTemporarySuffix = ".hystrel-tmp";

// A run that was killed between naming its temporary file and renaming it
// leaves the file behind; the next replacement of the same path removes it.
void RemoveLeftovers(const ResultTarget& target) {
  DIR* folder = ::opendir(target.Folder.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    long pid = 0;
    if (IsTemporaryNameFor(entry->d_name, target.Name, pid) && pid != ::getpid() &&
        ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      ::unlink(JoinPath(target.Folder, entry->d_name).c_str());
    }
  }
  ::closedir(folder);
}

void WriteAllAt(int fd, std::string_view text, off_t offset, const std::string& path) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = ::pwrite(fd, text.data() + written, text.size() - written,
                                 offset + static_cast<off_t>(written));
    if (put < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
    }
    written += static_cast<std::size_t>(put);
  }
}

std::string ReadAll(int fd, const std::string& path) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(content.size()));
    if (got < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(ErrorNumberForIo(errno), "cannot read", path, errno);
    }
    if (got == 0) return content;
    content.append(buffer, static_cast<std::size_t>(got));
  }
}

void Flush(int fd, const std::string& path) {
  if (::fsync(fd) != 0) FailWithErrno(ErrorNumberForIo(errno), "cannot flush", path, errno);
}

void Truncate(int fd, std::size_t size, const std::string& path) {
  if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
  }
}

// Writes the file itself. The space is reserved before the first byte
// changes, so a full disk leaves the file as it was; any later failure puts
// the previous content back.
void WriteInPlace(const ResultTarget& target, std::string_view text, const std::string& path) {
  Descriptor file(::open(target.Path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) FailWithErrno(ErrorNumberForOpen(errno), "cannot open", path, errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
  const std::string previous = ReadAll(file.Get(), path);
  if (!text.empty() &&
      ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(text.size())) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
  }
  try {
    WriteAllAt(file.Get(), text, 0, path);
    Truncate(file.Get(), text.size(), path);
    Flush(file.Get(), path);
  } catch (const RuntimeError&) {
    try {
      WriteAllAt(file.Get(), previous, 0, path);
      Truncate(file.Get(), previous.size(), path);
      Flush(file.Get(), path);
    } catch (const RuntimeError&) {
      // the first failure is the one to report
    }
    throw;
  }
  if (file.Close() != 0) FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
}

// Replaces the file through a flushed temporary file and a rename. Returns
// false, having changed nothing, when the replacement could not keep the
// existing file's owner.
bool ReplaceThroughTemporaryFile(const ResultTarget& target, std::string_view text,
                                 const std::string& path) {
  RemoveLeftovers(target);
  // An unnamed file vanishes by itself if the program dies while writing it;
  // a disk that cannot make one gets a named temporary file instead.
  const std::string temporary = JoinPath(target.Folder, TemporaryNameFor(target.Name, ::getpid()));
  bool unnamed = true;
  int fd = ::open(target.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    unnamed = false;
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  }
  if (fd < 0) FailWithErrno(ErrorNumberForOpen(errno), "cannot create", path, errno);
  Descriptor file(fd);
  bool named = !unnamed;
  try {
    if (target.Exists) {
      // a file that is replaced keeps its owner and its permissions
      struct stat made {};
      if (::fstat(file.Get(), &made) == 0 &&
          (made.st_uid != target.Info.st_uid || made.st_gid != target.Info.st_gid) &&
          ::fchown(file.Get(), target.Info.st_uid, target.Info.st_gid) != 0) {
        if (named) ::unlink(temporary.c_str());
        return false;
      }
      ::fchmod(file.Get(), target.Info.st_mode & 07777);
    }
    WriteAllAt(file.Get(), text, 0, path);
    Flush(file.Get(), path);
    if (unnamed) {
      const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
      ::unlink(temporary.c_str());
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        FailWithErrno(ErrorNumberForOpen(errno), "cannot create", path, errno);
      }
      named = true;
    }
    if (file.Close() != 0) FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
    if (::rename(temporary.c_str(), target.Path.c_str()) != 0) {
      FailWithErrno(ErrorNumberForOpen(errno), "cannot replace", path, errno);
    }
  } catch (...) {
    if (named) ::unlink(temporary.c_str());
    throw;
  }
  // make the rename itself durable; a folder that cannot be flushed is no error
  const Descriptor folder(::open(target.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
  return true;
}

}  // namespace

std::string TemporaryNameFor(const std::string& fileName, long pid) {
  return "." + fileName + "." + std::to_string(pid) + std::string(kTemporarySuffix);
}

bool IsTemporaryNameFor(const std::string& candidate, const std::string& fileName, long& pid) {
  const std::string prefix = "." + fileName + ".";
  if (candidate.size() <= prefix.size() + kTemporarySuffix.size() ||
      candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate.compare(candidate.size() - kTemporarySuffix.size(), kTemporarySuffix.size(),
                        kTemporarySuffix) != 0) {
    return false;
  }
  const std::string digits =
      candidate.substr(prefix.size(), candidate.size() - prefix.size() - kTemporarySuffix.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
    return false;
  pid = std::stol(digits);
  return true;
}

void ReplaceFileContent(const std::string& path, std::string_view text) {
  const ResultTarget target = ExamineResultPath(path);
  CheckWritable(target, path);
  if (target.Method == WriteMethod::Replace && ReplaceThroughTemporaryFile(target, text, path)) {
    return;
  }
  WriteInPlace(target, text, path);
}

}  // namespace hystrel
