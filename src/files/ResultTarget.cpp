#include "files/ResultTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "files/Descriptor.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

int ExamineErrorNumber(int err) {
  // a missing folder is "path not found", not "file not found"
  return err == ENOENT ? error_number::kPathNotFound : ErrorNumberForOpen(err);
}

bool MayWriteFolder(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Whether this user may give a file of its own the group `gid`.
bool IsOwnGroup(gid_t gid) {
  if (gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

WriteMethod MethodFor(const ResultTarget& target) {
  // a rename would split the file from its other names
  if (target.Info.st_nlink > 1) return WriteMethod::InPlace;
  // the file may be written where its folder may not
  if (!MayWriteFolder(target.Folder)) return WriteMethod::InPlace;
  // a new file would belong to the user who runs the analysis, not to the
  // file's owner and group; only the superuser can give them back
  if (::geteuid() != 0 && (target.Info.st_uid != ::geteuid() || !IsOwnGroup(target.Info.st_gid))) {
    return WriteMethod::InPlace;
  }
  return WriteMethod::Replace;
}

}  // namespace

PathParts SplitPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  // the root keeps its slash
  return {path.substr(0, slash == 0 ? 1 : slash), path.substr(slash + 1)};
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string FollowLinks(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return current;
    std::vector<char> target(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1);
    const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return current;
    const std::string next(target.data(), static_cast<std::size_t>(length));
    // a relative link is relative to the folder that holds it
    current = next.front() == '/' ? next : JoinPath(SplitPath(current).Folder, next);
  }
  throw RuntimeError(error_number::kPathFileAccessError, "too many symbolic links: " + path);
}

ResultTarget ExamineResultPath(const std::string& path) {
  ResultTarget target;
  target.Path = path;
  target.Exists = ::stat(path.c_str(), &target.Info) == 0;
  const int err = target.Exists ? 0 : errno;  // before any allocation, which may change errno
  if (target.Exists && !S_ISREG(target.Info.st_mode)) {
    throw RuntimeError(error_number::kPathFileAccessError, "not a regular file: " + path);
  }
  if (!target.Exists && err != ENOENT) {
    FailWithErrno(ExamineErrorNumber(err), "cannot examine", path, err);
  }
  // a symbolic link keeps its link; the file it points to gets the content,
  // and is made where the link points when it does not exist yet
  target.Path = FollowLinks(path);
  PathParts parts = SplitPath(target.Path);
  target.Folder = std::move(parts.Folder);
  target.Name = std::move(parts.Name);
  if (!target.Exists) {
    struct stat folder {};
    if (::stat(target.Folder.c_str(), &folder) != 0) {
      const int folderErr = errno;
      FailWithErrno(ExamineErrorNumber(folderErr), "cannot examine the folder of", path, folderErr);
    }
    if (!S_ISDIR(folder.st_mode)) {
      FailWithErrno(error_number::kPathNotFound, "cannot examine the folder of", path, ENOTDIR);
    }
    return target;
  }
  target.Method = MethodFor(target);
  return target;
}

void CheckWritable(const ResultTarget& target, const std::string& shownPath) {
  if (!target.Exists) return;
  // the kernel's own answer: permissions, the immutable flag, a read-only
  // disk; writing in place reads the previous content first, to put it back
  // if the writing fails
  const int mode = target.Method == WriteMethod::InPlace ? R_OK | W_OK : W_OK;
  if (::faccessat(AT_FDCWD, target.Path.c_str(), mode, AT_EACCESS) != 0) {
    const int err = errno;
    FailWithErrno(ErrorNumberForOpen(err), "cannot write", shownPath, err);
  }
  // an append-only file may not be replaced or truncated, whoever asks
  struct statx attributes {};
  if (::statx(AT_FDCWD, target.Path.c_str(), 0, STATX_BASIC_STATS, &attributes) == 0 &&
      (attributes.stx_attributes_mask & STATX_ATTR_APPEND) != 0 &&
      (attributes.stx_attributes & STATX_ATTR_APPEND) != 0) {
    FailWithErrno(error_number::kPermissionDenied, "cannot write", shownPath, EPERM);
  }
}

}  // namespace hystrel
