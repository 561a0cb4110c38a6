#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "charts/ChartSurface.h"

namespace hystrel::testing {

// 9001 groups of 120 bars, as a long record's cycles give them: most groups
// move on across the chart, every seventh goes back to its start, and one
// bar is not a number. The pen of each group comes from `pen(group)`.
struct ManyBarGroups {
  static constexpr std::size_t kGroups = 9001;
  static constexpr std::size_t kBars = 120;

  explicit ManyBarGroups(const std::function<Colour(std::size_t)>& pen)
      : xs(kGroups * kBars), ys(kGroups * kBars) {
    for (std::size_t g = 0; g < kGroups; ++g) {
      for (std::size_t k = 0; k < kBars; ++k) {
        const std::size_t at = g * kBars + k;
        xs[at] = g % 7 == 6 ? static_cast<double>(k) * 0.3
                            : static_cast<double>(g) + static_cast<double>(k) / kBars;
        ys[at] = 50.0 * std::sin(0.37 * static_cast<double>(at)) * (g % 3 == 0 ? -1.0 : 1.0);
      }
    }
    ys[123'456] = std::nan("");
    for (std::size_t g = 0; g < kGroups; ++g) {
      groups.push_back({xs.data() + g * kBars, ys.data() + g * kBars, kBars, pen(g)});
    }
  }
  ManyBarGroups(const ManyBarGroups&) = delete;
  ManyBarGroups& operator=(const ManyBarGroups&) = delete;

  std::vector<double> xs, ys;
  std::vector<BarGroup> groups;
};

}  // namespace hystrel::testing
