#pragma once

#include "analysis/CycleDetection.h"
#include "common/SampleSeries.h"
#include "common/ValueSpan.h"

namespace hystrel {

// Writes the average of all cycles of the series, step by step, into
// elements 1 .. CycleStep of `average` and the closing sample (a copy of
// step 1, one time coefficient later) into element CycleStep + 1; `average`
// grows to hold them. Returns Vmax, the largest displacement rate of the
// average cycle. The steps are shared among `threads` threads (0: one per
// core) without changing a bit. Every sample is read before any is written,
// so `average` may be the series itself: its start is then overwritten.
float AverageCycles(const SampleSeries& series, const CycleData& cycles, float timeCoefficient,
                    unsigned threads, SampleSeries& average);

// Subtracts the mean load and displacement of steps 1 .. cycleStep from
// every step, the closing sample included.
void CentreCycle(SampleSeries& series, std::size_t cycleStep);

// Re-initialises the load and displacement extremes and finds them over the
// centred cycle (the closing sample excluded). Time extremes stay.
void FindCycleExtremes(const SampleSeries& series, std::size_t cycleStep, SeriesExtremes& extremes);

// The load and displacement extremes FindCycleExtremes keeps, told by the
// spans of the centred cycle's displacements and loads, into extremes at
// their starting values; false, the extremes unchanged, where a zero or a
// value beyond single precision needs the samples one after the other.
bool ExtremesOfSpans(const ValueSpan& disp, const ValueSpan& load, SeriesExtremes& extremes);

// Peak-to-peak load over peak-to-peak displacement, in single precision.
float EquivalentStiffness(const SeriesExtremes& extremes);

// The signed area of the closed cycle by the trapezoid rule, closing segment
// included: positive when it runs clockwise (displacement right, load up).
double EnclosedEnergy(const SampleSeries& series, std::size_t cycleStep);

// One step of that sum: from displacement d0 at load l0 to d1 at l1.
inline double TrapezoidArea(double d0, double d1, double l0, double l1) {
  return (d1 - d0) * (l1 + l0) / 2.0;
}

// The enclosed energy over 2 x 3.14159 times the mean elastic energy at the
// two peaks, whose denominator is formed in single precision.
float EquivalentDamping(double enclosedEnergy, const SeriesExtremes& extremes);

// The time coefficient widened to double precision, times the cycle step.
double PeriodOf(float timeCoefficient, double cycleStep);

}  // namespace hystrel
