#include "analysis/ResultTarget.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "analysis/Descriptor.h"
#include "analysis/RuntimeError.h"

namespace hystrel {
namespace {

int ExamineErrorNumber(int err) {
  // a missing folder is "path not found", not "file not found"
  return err == ENOENT ? error_number::kPathNotFound : ErrorNumberForOpen(err);
}

bool MayWriteFolder(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

WriteMethod MethodFor(const ResultTarget& target) {
  // a rename would split the file from its other names
  if (target.Info.st_nlink > 1) return WriteMethod::InPlace;
  // the file may be written where its folder may not
  if (!MayWriteFolder(target.Folder)) return WriteMethod::InPlace;
  // a new file would belong to the user who runs the analysis, not to the
  // file's owner; only the superuser can give it back
  if (::geteuid() != 0 && target.Info.st_uid != ::geteuid()) return WriteMethod::InPlace;
  return WriteMethod::Replace;
}

}  // namespace

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    folder = ".";
    name = path;
    return;
  }
  folder = slash == 0 ? "/" : path.substr(0, slash);
  name = path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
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
  // a symbolic link keeps its link; the file it points to gets the content
  struct stat link {};
  if (target.Exists && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) target.Path = resolved;
  }
  SplitPath(target.Path, target.Folder, target.Name);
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
  // the kernel's own answer: permissions, the immutable flag, a read-only disk
  if (::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
    const int err = errno;
    FailWithErrno(ErrorNumberForOpen(err), "cannot write", shownPath, err);
  }
}

}  // namespace hystrel
