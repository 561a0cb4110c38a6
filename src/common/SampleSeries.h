#pragma once

#include <cstddef>
#include <vector>

#include "common/LargeBlock.h"

namespace hystrel {

// One value a sample, indexed from 1.
using Series = std::vector<double, LargeBlockAllocator<double>>;

// The scaled series of a data file. Element i (1 <= i <= SampleCount) holds
// sample i; element 0 is never used and stays 0.
struct SampleSeries {
  std::size_t SampleCount = 0;
  double FieldsPerLine = 0.0;
  Series Time;
  Series Load;
  Series Disp;
};

// Smallest and largest value of each series. The starting values of a run
// are +-999999, so a series that lies wholly beyond them keeps the sentinel.
struct SeriesExtremes {
  float TimeMin = 999999.0f;
  float TimeMax = -999999.0f;
  float LoadMin = 999999.0f;
  float LoadMax = -999999.0f;
  float DispMin = 999999.0f;
  float DispMax = -999999.0f;
};

// The half-widths of the load-displacement chart.
struct Amplitudes {
  float Disp = 0.0f;
  float Load = 0.0f;
};

}  // namespace hystrel
