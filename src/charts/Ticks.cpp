#include "charts/Ticks.h"

#include <cmath>
#include <cstdio>

namespace hystrel {

AxisTicks TicksFor(double low, double high, int maxCount) {
  AxisTicks ticks;
  if (!std::isfinite(low) || !std::isfinite(high) || !(high > low) || maxCount < 2) return ticks;
  const double rough = (high - low) / (maxCount - 1);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    ticks.Step = factor * power;
    // a step that is a whole multiple of the last: the first tick is the
    // first multiple at or above low
    const double first = std::ceil(low / ticks.Step - 1e-9);
    const double last = std::floor(high / ticks.Step + 1e-9);
    if (last - first + 1 <= maxCount) {
      ticks.Values.clear();
      for (double k = first; k <= last; ++k) ticks.Values.push_back(k * ticks.Step);
      return ticks;
    }
  }
  return ticks;
}

std::string TickLabel(double value, double step) {
  char text[48];
  if (std::fabs(value) < step * 1e-6) value = 0.0;  // a sum's rounding, not a value
  if (step < 1e-6 || std::fabs(value) >= 1e9) {
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
  }
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace hystrel
