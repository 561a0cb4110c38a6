#pragma once

#include <QFontMetricsF>

#include "charts/Ticks.h"

namespace hystrel {

// The ticks of a horizontal axis whose labels fit side by side on `width`
// pixels: the most, up to maxCount, that leave each label its width and some
// room between neighbours (at least 2, fitting or not).
AxisTicks FittingTicks(double low, double high, double width, int maxCount,
                       const QFontMetricsF& metrics);

}  // namespace hystrel
