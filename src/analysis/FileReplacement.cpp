#include "analysis/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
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
  // the content is on the disk once flushed: an error of the close itself
  // cannot take it back
  file.Close();
}

// Gives an unnamed file the name `temporary`: through /proc, or where /proc
// is missing (a chroot, a small container) through the descriptor itself.
bool NameUnnamedFile(int fd, const std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  return ::linkat(fd, "", AT_FDCWD, temporary.c_str(), AT_EMPTY_PATH) == 0;
}

enum class Replacement {
  Done,
  KeepOwner,    // the owner could not be kept: write in place instead
  NoNameFound,  // the unnamed file could not be named: use a named one
};

// Two writers in one process (the batch tool's jobs) never share a
// temporary name.
std::atomic<unsigned> g_temporarySequence{0};

// Replaces the file through a flushed temporary file and a rename. Changes
// nothing when it does not return Done.
Replacement ReplaceThroughTemporaryFile(const ResultTarget& target, std::string_view text,
                                        const std::string& path, bool unnamed) {
  RemoveLeftovers(target);
  // An unnamed file vanishes by itself if the program dies while writing it;
  // a disk that cannot make one gets a named temporary file instead.
  const std::string temporary =
      JoinPath(target.Folder, TemporaryNameFor(target.Name, ::getpid(), g_temporarySequence++));
  int fd = unnamed ? ::open(target.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
  if (!unnamed || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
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
        return Replacement::KeepOwner;
      }
      ::fchmod(file.Get(), target.Info.st_mode & 07777);
    }
    WriteAllAt(file.Get(), text, 0, path);
    Flush(file.Get(), path);
    if (unnamed) {
      ::unlink(temporary.c_str());
      if (!NameUnnamedFile(file.Get(), temporary)) return Replacement::NoNameFound;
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
  return Replacement::Done;
}

}  // namespace

std::string TemporaryNameFor(const std::string& fileName, long pid, unsigned sequence) {
  return "." + fileName + "." + std::to_string(pid) + "-" + std::to_string(sequence) +
         std::string(kTemporarySuffix);
}

bool IsTemporaryNameFor(const std::string& candidate, const std::string& fileName, long& pid) {
  const std::string prefix = "." + fileName + ".";
  if (candidate.size() <= prefix.size() + kTemporarySuffix.size() ||
      candidate.compare(0, prefix.size(), prefix) != 0 ||
      candidate.compare(candidate.size() - kTemporarySuffix.size(), kTemporarySuffix.size(),
                        kTemporarySuffix) != 0) {
    return false;
  }
  // PID-SEQUENCE, both whole numbers
  const std::string middle =
      candidate.substr(prefix.size(), candidate.size() - prefix.size() - kTemporarySuffix.size());
  const std::size_t dash = middle.find('-');
  if (dash == std::string::npos || dash == 0 || dash > 9 || dash + 1 == middle.size() ||
      middle.find_first_not_of("0123456789-") != std::string::npos ||
      middle.find('-', dash + 1) != std::string::npos) {
    return false;
  }
  pid = std::stol(middle.substr(0, dash));
  return true;
}

void ReplaceFileContent(const std::string& path, std::string_view text) {
  const ResultTarget target = ExamineResultPath(path);
  CheckWritable(target, path);
  if (target.Method == WriteMethod::Replace) {
    Replacement done = ReplaceThroughTemporaryFile(target, text, path, true);
    if (done == Replacement::NoNameFound)
      done = ReplaceThroughTemporaryFile(target, text, path, false);
    if (done == Replacement::Done) return;
  }
  WriteInPlace(target, text, path);
}

}  // namespace hystrel
