#pragma once

#include <vector>

#include "common/SampleSeries.h"

namespace hystrel::testing {

// A series whose load is given from sample 1, with time i x timeStep and
// displacement 0.
inline SampleSeries SeriesWithLoad(const std::vector<double>& loadFromSample1,
                                   double timeStep = 1.0) {
  SampleSeries series;
  series.SampleCount = loadFromSample1.size();
  series.Load.push_back(0.0);
  series.Load.insert(series.Load.end(), loadFromSample1.begin(), loadFromSample1.end());
  for (std::size_t i = 0; i <= series.SampleCount; ++i) {
    series.Time.push_back(static_cast<double>(i) * timeStep);
  }
  series.Disp.assign(series.SampleCount + 1, 0.0);
  return series;
}

}  // namespace hystrel::testing
