/*
 * Tries tick counts from maxCount down to 2, measures each set's widest label, and returns the
 * first set whose labels, with 12 pixels between them, fit their share of the width.
 */
#include "charts/qt/FittingTicks.h"

#include <QString>
#include <algorithm>

namespace hystrel {

AxisTicks FittingTicks(double low, double high, double width, int maxCount,
                       const QFontMetricsF& metrics) {
  for (int count = std::max(maxCount, 2); count >= 2; --count) {
    AxisTicks ticks = TicksFor(low, high, count);
    double widest = 0.0;
    for (const double value : ticks.Values) {
      widest = std::max(
          widest, metrics.horizontalAdvance(QString::fromStdString(TickLabel(value, ticks.Step))));
    }
    // At least 1, so an empty set of values never divides by zero.
    const auto spaces = static_cast<double>(std::max<std::size_t>(ticks.Values.size(), 1));
    // E.g. width 600 with 5 values gives 120 each, so a widest label of 100 fits (112 ≤ 120); at
    // count 2 the set is taken whether it fits or not.
    if (count == 2 || widest + 12.0 <= width / spaces) return ticks;
  }
  return {};
}

}  // namespace hystrel
