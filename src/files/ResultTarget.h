#pragma once

#include <sys/stat.h>

#include <string>

namespace hystrel {

// How a result file gets its new content.
enum class WriteMethod {
  // a flushed temporary file renamed over the path: at every moment the path
  // holds the whole previous content or the whole new one
  Replace,
  // truncate and write the file itself, where a rename would lose what the
  // user set on it: its other hard links, or a folder the user may not write
  InPlace,
};

// What is at a result path, found without changing anything.
struct ResultTarget {
  std::string Path;    // the file written: a symbolic link's target, else the path
  std::string Folder;  // the folder that holds it ("." for a bare name)
  std::string Name;
  bool Exists = false;
  struct stat Info {};  // of the existing file
  WriteMethod Method = WriteMethod::Replace;
};

// Examines a result path. A path that is a folder, a FIFO or a device is
// refused (75), a missing folder is 76; other failures carry the number of
// their errno.
ResultTarget ExamineResultPath(const std::string& path);

// Refuses an existing result file that the user may not write (70: a
// write-protected or immutable file; 75: a read-only disk), without opening it.
void CheckWritable(const ResultTarget& target, const std::string& shownPath);

// Where a symbolic link points, resolved link by link, whether or not the
// file at its end exists; the path itself when it is no link. A loop of
// links is refused (75).
std::string FollowLinks(const std::string& path);

// Splits a path into its folder ("." for a bare name) and name, and joins
// them back.
struct PathParts {
  std::string Folder;
  std::string Name;
};
PathParts SplitPath(const std::string& path);
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace hystrel
