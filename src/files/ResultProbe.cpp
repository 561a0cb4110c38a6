#include "files/ResultProbe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/Descriptor.h"
#include "files/ResultTarget.h"
#include "files/RuntimeError.h"

namespace hystrel {

void ProbeResultPath(const std::string& path) {
  const ResultTarget target = ExamineResultPath(path);
  CheckWritable(target, path);
  if (target.Method == WriteMethod::InPlace) return;

  // One byte written into an unnamed file finds a full disk as well as a
  // folder that may not be written.
  const Descriptor file(::open(target.Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  if (file.Get() < 0) {
    const int err = errno;
    if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) {
      FailWithErrno(ErrorNumberForOpen(err), "cannot create a file beside", path, err);
    }
    // a disk without unnamed files: ask whether the folder may be written
    if (::faccessat(AT_FDCWD, target.Folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
      const int accessErr = errno;
      FailWithErrno(ErrorNumberForOpen(accessErr), "cannot create a file beside", path, accessErr);
    }
    return;
  }
  for (;;) {
    if (::write(file.Get(), "\n", 1) == 1) return;
    if (errno != EINTR) break;
  }
  const int err = errno;
  FailWithErrno(ErrorNumberForIo(err), "cannot write beside", path, err);
}

}  // namespace hystrel
