#pragma once

#include <string>

namespace hystrel {

// Finds a result path that cannot be written before any reading starts, and
// changes nothing while it looks: an existing result file must be writable as
// it stands, and a folder that is to take a new file must take one (an
// unnamed file that is never linked and vanishes when closed). Failures are
// RuntimeErrors with the numbers that writing would meet (61 disk full, 70
// permission denied, 75 access error or read-only disk, 76 path not found).
void ProbeResultPath(const std::string& path);

}  // namespace hystrel
