#pragma once

#include <functional>
#include <string_view>

#include "common/AnalysisSettings.h"
#include "common/Coefficients.h"
#include "common/SampleSeries.h"
#include "files/ByteSource.h"

namespace hystrel {

// Reads the scaled series from a data file and widens the extremes with
// every sample. The file is read in blocks of whole lines (never whole), on
// settings.Threads threads: once to count the lines and fields, once to take
// the selected columns, each block knowing from the counts before it which
// field of the file it begins with. The results are the same for every
// number of threads and every block size. keepResponsive is called between
// blocks. Failures are RuntimeErrors (13 for text in a selected column, 6
// for a value too large, 62 for a file without sample lines, 7 for a file
// whose series do not fit in the memory left, found before they are
// allocated); where several blocks fail, the failure that comes first in the
// file is the one thrown.
SampleSeries ReadSampleTable(const ByteSource& source, const AnalysisSettings& settings,
                             const Coefficients& coefficients, SeriesExtremes& extremes,
                             const std::function<void()>& keepResponsive);

// The same for a file's content in memory.
SampleSeries ReadSampleTable(std::string_view fileText, const AnalysisSettings& settings,
                             const Coefficients& coefficients, SeriesExtremes& extremes,
                             const std::function<void()>& keepResponsive);

// The larger of each maximum and the magnitude of its minimum.
Amplitudes AmplitudesOf(const SeriesExtremes& extremes);

}  // namespace hystrel
