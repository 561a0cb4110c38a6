#pragma once

#include "common/AnalysisSettings.h"

namespace hystrel {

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

struct ResponseIndices {
  float Vmax = 0.0f;
  float keq = 0.0f;
  float heq = 0.0f;
};

// What outlives a run: the settings the window keeps, and the extremes and
// indices of the last run. The host owns one (the window for its lifetime,
// the batch tool one per file); every run re-initialises extremes and indices.
struct AnalysisState {
  AnalysisSettings Settings;
  SeriesExtremes Extremes;
  ResponseIndices Indices;
};

}  // namespace hystrel
