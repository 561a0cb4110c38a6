#pragma once

#include <string>
#include <string_view>

namespace hystrel {

// Gives the file at `path` the new content. A new file, or one that only
// this user's rename touches, is replaced: the text goes into a temporary file
// in the same folder, which is flushed to the disk and renamed over the path,
// so that at every moment the path holds either its previous content or the
// whole new one; owner and permissions stay. A file with other hard links, in
// a folder the user may not write, or owned by another user is written in
// place; a failure there puts the previous content back. A write-protected
// file is refused (70), as is a path that is a folder, a FIFO or a device
// (75). Failures are RuntimeErrors with the classic numbers (61 disk full,
// 70 permission denied, 75 access error, 76 path not found).
void ReplaceFileContent(const std::string& path, std::string_view text);

// The name of a temporary file for `path` of the process `pid` (its
// `sequence`-th in that process), and whether a file name is such a
// temporary name for `path` (then `pid` is set).
std::string TemporaryNameFor(const std::string& fileName, long pid, unsigned sequence = 0);
bool IsTemporaryNameFor(const std::string& candidate, const std::string& fileName, long& pid);

}  // namespace hystrel
