#pragma once

#include <functional>
#include <string_view>

#include "common/AnalysisSettings.h"
#include "common/Coefficients.h"
#include "common/SampleSeries.h"

namespace hystrel {

// The sample lines of a data file: what follows the skipped header lines, up
// to the last line that is not blank.
struct SampleLines {
  std::string_view Text;  // ends with the last non-blank character
  std::size_t LineCount = 0;
};

// Finds the sample lines. A file that ends before or right after the skipped
// lines, or holds nothing but blank lines after them, fails with error 62.
SampleLines FindSampleLines(std::string_view fileText, int skipLines);

// Reads the scaled series from a data file's content and widens the extremes
// with every sample. keepResponsive is called every 100,000 samples.
// Failures are RuntimeErrors (13 for text in a selected column, 6 for a
// value too large, 62 for a file without sample lines).
SampleSeries ReadSampleTable(std::string_view fileText, const AnalysisSettings& settings,
                             const Coefficients& coefficients, SeriesExtremes& extremes,
                             const std::function<void()>& keepResponsive);

// The larger of each maximum and the magnitude of its minimum.
Amplitudes AmplitudesOf(const SeriesExtremes& extremes);

}  // namespace hystrel
