#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/KeptFiles.h"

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
// 70 permission denied, 75 access error, 76 path not found). A path that is
// one of the `kept` data files, or becomes one before the rename or the
// writing in place, is refused with OutputOnDataFile and nothing is written.
void ReplaceFileContent(const std::string& path, std::string_view text,
                        const std::vector<KeptFile>& kept = {});
// The same for a text in pieces (TextPieces::Views), written one after the
// other.
void ReplaceFileContent(const std::string& path, std::span<const std::string_view> pieces,
                        const std::vector<KeptFile>& kept = {});

// The name of the `sequence`-th temporary file of the process `pid`, short
// and of one length whatever file it replaces, and whether a file name is
// such a temporary name (then `pid` is set).
std::string TemporaryName(long pid, unsigned sequence);
bool IsTemporaryName(std::string_view candidate, long& pid);

}  // namespace hystrel
