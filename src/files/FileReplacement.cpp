#include "files/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "files/Descriptor.h"
#include "files/FileIdentity.h"
#include "files/ResultTarget.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

// Temporary names are short and of one length whatever the result's name:
// a result whose name or path is as long as the system allows still gets
// one, and they are made relative to the folder, never by their full path.
constexpr std::string_view kTemporaryPrefix = ".hystrel-";
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr std::size_t kTemporaryDigits = 8;  // hexadecimal, for the process and the sequence

// A run that was killed between naming its temporary file and renaming it
// leaves the file behind; the next replacement in the same folder removes it.
void RemoveLeftovers(int folderFd) {
  const int listed = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* folder = ::fdopendir(listed);
  if (folder == nullptr) {
    ::close(listed);
    return;
  }
  while (const dirent* entry = ::readdir(folder)) {
    long pid = 0;
    if (IsTemporaryName(entry->d_name, pid) && pid != ::getpid() &&
        ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      ::unlinkat(folderFd, entry->d_name, 0);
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

// The pieces one after the other from the start of the file.
void WriteAll(int fd, std::span<const std::string_view> pieces, const std::string& path) {
  off_t offset = 0;
  for (const std::string_view piece : pieces) {
    WriteAllAt(fd, piece, offset, path);
    offset += static_cast<off_t>(piece.size());
  }
}

std::size_t SizeOf(std::span<const std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  return size;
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
void WriteInPlace(const ResultTarget& target, std::span<const std::string_view> text,
                  const std::string& path, const std::vector<KeptFile>& kept) {
  Descriptor file(::open(target.Path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.Get() < 0) FailWithErrno(ErrorNumberForOpen(errno), "cannot open", path, errno);
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
  // the file that is open is the one written: a link made since the path
  // was examined is caught here, before a byte changes
  RefuseKeptFile(kept, info, path);
  const std::string previous = ReadAll(file.Get(), path);
  const std::size_t size = SizeOf(text);
  if (size > 0 && ::fallocate(file.Get(), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
  }
  try {
    WriteAll(file.Get(), text, path);
    Truncate(file.Get(), size, path);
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
bool NameUnnamedFile(int fd, int folderFd, const std::string& temporary) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), folderFd, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  return ::linkat(fd, "", folderFd, temporary.c_str(), AT_EMPTY_PATH) == 0;
}

// Refuses the rename when the name it replaces is now a data file, or a link
// to one: a link made while the run read or wrote is refused like one made
// before it.
void RefuseKeptName(int folderFd, const std::string& name, const std::vector<KeptFile>& kept,
                    const std::string& path) {
  if (kept.empty()) return;
  struct stat info {};
  if (::fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
    RefuseKeptFile(kept, info, path);
  }
  if (::fstatat(folderFd, name.c_str(), &info, 0) == 0) RefuseKeptFile(kept, info, path);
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
Replacement ReplaceThroughTemporaryFile(const ResultTarget& target,
                                        std::span<const std::string_view> text,
                                        const std::string& path, bool unnamed,
                                        const std::vector<KeptFile>& kept) {
  const Descriptor folder(::open(target.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() < 0) FailWithErrno(ErrorNumberForOpen(errno), "cannot create", path, errno);
  RemoveLeftovers(folder.Get());
  // An unnamed file vanishes by itself if the program dies while writing it;
  // a disk that cannot make one gets a named temporary file instead.
  const std::string temporary = TemporaryName(::getpid(), g_temporarySequence++);
  int fd = unnamed ? ::openat(folder.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
  if (!unnamed || (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))) {
    unnamed = false;
    ::unlinkat(folder.Get(), temporary.c_str(), 0);
    fd = ::openat(folder.Get(), temporary.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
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
        if (named) ::unlinkat(folder.Get(), temporary.c_str(), 0);
        return Replacement::KeepOwner;
      }
      ::fchmod(file.Get(), target.Info.st_mode & 07777);
    }
    WriteAll(file.Get(), text, path);
    Flush(file.Get(), path);
    if (unnamed) {
      ::unlinkat(folder.Get(), temporary.c_str(), 0);
      if (!NameUnnamedFile(file.Get(), folder.Get(), temporary)) return Replacement::NoNameFound;
      named = true;
    }
    if (file.Close() != 0) FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
    RefuseKeptName(folder.Get(), target.Name, kept, path);
    if (::renameat(folder.Get(), temporary.c_str(), folder.Get(), target.Name.c_str()) != 0) {
      FailWithErrno(ErrorNumberForOpen(errno), "cannot replace", path, errno);
    }
  } catch (...) {
    if (named) ::unlinkat(folder.Get(), temporary.c_str(), 0);
    throw;
  }
  // make the rename itself durable; a folder that cannot be flushed is no error
  ::fsync(folder.Get());
  return Replacement::Done;
}

}  // namespace

std::string TemporaryName(long pid, unsigned sequence) {
  char digits[2 * kTemporaryDigits + 2];
  std::snprintf(digits, sizeof digits, "%08lx-%08x", static_cast<unsigned long>(pid) & 0xFFFFFFFFul,
                sequence);
  return std::string(kTemporaryPrefix) + digits + std::string(kTemporarySuffix);
}

bool IsTemporaryName(std::string_view candidate, long& pid) {
  const std::size_t length =
      kTemporaryPrefix.size() + 2 * kTemporaryDigits + 1 + kTemporarySuffix.size();
  if (candidate.size() != length || !candidate.starts_with(kTemporaryPrefix) ||
      !candidate.ends_with(kTemporarySuffix)) {
    return false;
  }
  // PPPPPPPP-SSSSSSSS, both hexadecimal
  const std::string_view middle =
      candidate.substr(kTemporaryPrefix.size(), 2 * kTemporaryDigits + 1);
  for (std::size_t k = 0; k < middle.size(); ++k) {
    const bool dash = k == kTemporaryDigits;
    if (dash ? middle[k] != '-' : std::isxdigit(static_cast<unsigned char>(middle[k])) == 0) {
      return false;
    }
  }
  pid = std::stol(std::string(middle.substr(0, kTemporaryDigits)), nullptr, 16);
  return true;
}

void ReplaceFileContent(const std::string& path, std::string_view text,
                        const std::vector<KeptFile>& kept) {
  const std::string_view pieces[] = {text};
  ReplaceFileContent(path, pieces, kept);
}

void ReplaceFileContent(const std::string& path, std::span<const std::string_view> text,
                        const std::vector<KeptFile>& kept) {
  const ResultTarget target = ExamineResultPath(path);
  if (target.Exists) RefuseKeptFile(kept, target.Info, path);
  CheckWritable(target, path);
  if (target.Method == WriteMethod::Replace) {
    Replacement done = ReplaceThroughTemporaryFile(target, text, path, true, kept);
    if (done == Replacement::NoNameFound)
      done = ReplaceThroughTemporaryFile(target, text, path, false, kept);
    if (done == Replacement::Done) return;
  }
  WriteInPlace(target, text, path, kept);
}

}  // namespace hystrel
