#pragma once

#include <cstddef>
#include <vector>

#include "common/LargeBlock.h"

namespace hystrel {

// The scale factors of a run, read from their boxes when it starts.
struct Coefficients {
  float Time = 1.0f;
  float Load = 1.0f;
  float Disp = 1.0f;
};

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

struct Amplitudes {
  float Disp = 0.0f;
  float Load = 0.0f;
};

}  // namespace hystrel
