#pragma once

#include <mutex>

namespace hystrel {

// Qt's font engines are shared by the whole process: the jobs of a batch
// draw with them (their charts' labels, their reports' text) one at a time.
std::mutex& QtDrawingLock();

}  // namespace hystrel
