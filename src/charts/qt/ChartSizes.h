#pragma once

#include <QSize>

namespace hystrel {

// The sizes of the window's chart images inside their frames, in pixels:
// the batch tool draws its charts at the same sizes.
inline constexpr QSize kLoadDispChartSize(269, 197);
inline constexpr QSize kHistoryChartSize(541, 109);

}  // namespace hystrel
