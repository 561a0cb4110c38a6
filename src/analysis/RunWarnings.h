#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/AutoNoiseBand.h"
#include "analysis/CycleDetection.h"
#include "common/AnalysisSettings.h"
#include "common/SampleSeries.h"

namespace hystrel {

// Something a run saw in the record that keeps its result from being read at
// face value: a code that scripts can test for, and a sentence for people.
struct RunWarning {
  std::string Code;
  std::string Text;
  friend bool operator==(const RunWarning&, const RunWarning&) = default;
};

// The largest |load| of the record: the noise band is a fraction of it.
double PeakLoad(const SeriesExtremes& extremes);

// A chosen column beyond the fields of a line: the field stream reads the
// column's value from the next line instead.
std::optional<RunWarning> ColumnBeyondFields(const AnalysisSettings& settings,
                                             double fieldsPerLine);

// The average cycle's loop runs anticlockwise: heq below zero.
std::optional<RunWarning> LoopReversed(float heq);

// The counted cycles' displacement amplitudes differ by more than half again
// (the largest over the smallest above 1.5): the average mixes the levels
// of a step-up test, so its keq and heq are those of no cycle.
std::optional<RunWarning> LevelsMixed(const SampleSeries& series, const CycleData& cycles,
                                      unsigned threads);

// The load while the displacement rests, at the start or at the end of the
// record, reads more than a few percent of the peak load: the channel was
// not zeroed.
std::optional<RunWarning> RestOffset(const SampleSeries& series, const SeriesExtremes& extremes);

// Puts the warnings in the order of their concern, the gravest first: a
// column read from the wrong place, a reversed loop, mixed levels, an offset
// at rest, irregular cycles, bursts of sign changes, the band chosen.
void SortByConcern(std::vector<RunWarning>& warnings);

// The noise band that the record itself chose, in load units and as a
// fraction of the largest |load|, how many zero crossings it set aside, and
// whether the choice was unsure.
RunWarning AutoBand(const ChosenNoiseBand& chosen);

}  // namespace hystrel
