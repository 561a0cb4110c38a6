#pragma once

#include <cstddef>
#include <vector>

#include "common/SampleSeries.h"

namespace hystrel {

// Where the load cycles begin and how long they are taken to be.
struct CycleData {
  std::vector<std::size_t> SignChanges;  // every counted sign change, in order (from 0)
  std::vector<std::size_t> CycleStarts;  // element k >= 1: first sample of counted start k
  std::size_t StartCount = 0;
  double CycleStep = 0.0;  // samples per cycle, a whole number
  std::size_t CycleCount = 0;
  double StartTime = 0.0;  // time of the first cycle's first sample
};

// The sign changes of the load that the default scan counts: where the
// product of a sample and the one before is 0 or less; after each change the
// next five samples are not tested. Slices of the load are scanned on up to
// `threads` threads and joined into what one scan finds.
std::vector<std::size_t> FindSignChanges(const Series& load, std::size_t sampleCount,
                                         unsigned threads = 1);

// The sign changes with a noise band (band > 0, a fraction of the largest
// |load|): the load's side becomes "up" at or above the band and "down" at or
// below its negative, and a change is counted when the side flips, at the
// last zero crossing before the flip (the one the load finally left
// through). The first setting of the side, the departure from rest, is no
// change; nothing is skipped after a change.
std::vector<std::size_t> FindSignChangesInBand(const Series& load, std::size_t sampleCount,
                                               double band);

// Every second counted change (the first, third, ...) starts a cycle;
// element 0 is not used.
std::vector<std::size_t> CycleStartsOf(const std::vector<std::size_t>& signChanges);

// The cycle starts of the default scan.
std::vector<std::size_t> FindCycleStarts(const Series& load, std::size_t sampleCount);

// The mean spacing of the starts, rounded half up.
double CycleStepOf(const std::vector<std::size_t>& cycleStarts);

// Finds the cycles of a series, with the default scan or, when noiseBand is
// above 0, with that noise band. Fails with a plain-words message when fewer
// than two starts are found or the last window runs past the last sample.
CycleData DetectCycles(const SampleSeries& series, double noiseBand = 0.0, unsigned threads = 1);

// The cycle tables: entry [s][c] is sample s (1 <= s <= CycleStep) of cycle c
// (1 <= c <= CycleCount). They are read straight from the series, not copied:
// the averaging writes step s of the average into element s, and every entry
// of step s or later lies at element s + 1 or beyond (each cycle starts at
// sample 2 or later), so nothing is overwritten before it is read.
class CycleTables {
 public:
  CycleTables(const SampleSeries& series, const CycleData& cycles)
      : series_(series), cycles_(cycles) {}
  std::size_t Index(std::size_t s, std::size_t c) const { return cycles_.CycleStarts[c] + s - 1; }
  double T(std::size_t s, std::size_t c) const { return series_.Time[Index(s, c)]; }
  double L(std::size_t s, std::size_t c) const { return series_.Load[Index(s, c)]; }
  double D(std::size_t s, std::size_t c) const { return series_.Disp[Index(s, c)]; }

 private:
  const SampleSeries& series_;
  const CycleData& cycles_;
};

}  // namespace hystrel
