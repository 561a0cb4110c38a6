#include "analysis/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "analysis/Descriptor.h"
#include "analysis/RuntimeError.h"

namespace hystrel {
namespace {

constexpr std::string_view kTemporarySuffix = ".hystrel-tmp";

struct PathParts {
  std::string folder;  // "." for a bare file name
  std::string name;
};

PathParts Split(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The file that is replaced: a symbolic link to a file keeps its link, and
// the file it points to gets the new content.
std::string TargetOf(const std::string& path, struct stat& info, bool& exists, int& err) {
  exists = ::stat(path.c_str(), &info) == 0;
  err = exists ? 0 : errno;  // before any allocation, which may change errno
  if (!exists) return path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  }
  return path;
}

// A run that was killed between naming its temporary file and renaming it
// leaves the file behind; the next replacement of the same path removes it.
void RemoveLeftovers(const PathParts& parts) {
  DIR* folder = ::opendir(parts.folder.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    long pid = 0;
    if (IsTemporaryNameFor(entry->d_name, parts.name, pid) && pid != ::getpid() &&
        ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
      ::unlink(Join(parts.folder, entry->d_name).c_str());
    }
  }
  ::closedir(folder);
}

int OpenErrorNumber(int err) {
  // a missing folder is "path not found", not "file not found"
  return err == ENOENT ? error_number::kPathNotFound : ErrorNumberForOpen(err);
}

void WriteAll(int fd, std::string_view text, const std::string& path) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t put = ::write(fd, text.data() + written, text.size() - written);
    if (put < 0) {
      if (errno == EINTR) continue;
      FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
    }
    written += static_cast<std::size_t>(put);
  }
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
  struct stat info {};
  bool exists = false;
  int err = 0;
  const std::string target = TargetOf(path, info, exists, err);
  if (exists && !S_ISREG(info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
  if (!exists && err != ENOENT) FailWithErrno(OpenErrorNumber(err), "cannot examine", path, err);
  const PathParts parts = Split(target);
  RemoveLeftovers(parts);

  // An unnamed file vanishes by itself if the program dies while writing it;
  // a disk that cannot make one gets a named temporary file instead.
  const std::string temporary = Join(parts.folder, TemporaryNameFor(parts.name, ::getpid()));
  bool unnamed = true;
  int fd = ::open(parts.folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    unnamed = false;
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  }
  if (fd < 0) FailWithErrno(OpenErrorNumber(errno), "cannot create", path, errno);
  Descriptor file(fd);
  bool named = !unnamed;
  try {
    // a file that is replaced keeps its permissions
    if (exists) ::fchmod(file.Get(), info.st_mode & 07777);
    WriteAll(file.Get(), text, path);
    if (::fsync(file.Get()) != 0)
      FailWithErrno(ErrorNumberForIo(errno), "cannot flush", path, errno);
    if (unnamed) {
      const std::string self = "/proc/self/fd/" + std::to_string(file.Get());
      ::unlink(temporary.c_str());
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        FailWithErrno(OpenErrorNumber(errno), "cannot create", path, errno);
      }
      named = true;
    }
    if (file.Close() != 0) FailWithErrno(ErrorNumberForIo(errno), "cannot write", path, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      FailWithErrno(ErrorNumberForOpen(errno), "cannot replace", path, errno);
    }
  } catch (...) {
    if (named) ::unlink(temporary.c_str());
    throw;
  }
  // make the rename itself durable; a folder that cannot be flushed is no error
  const Descriptor folder(::open(parts.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
}

}  // namespace hystrel
