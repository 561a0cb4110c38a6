#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "analysis/CycleDetection.h"
#include "analysis/Levels.h"
#include "analysis/RunWarnings.h"
#include "common/LargeBlock.h"
#include "common/SampleSeries.h"

namespace hystrel {

// The values that the standards for seismic devices take from a loop, on the
// loop centred by its own means (so a displacement measured from an offset
// position gives the same values), in double precision: the largest and the
// smallest displacement, the load at the first sample where each is
// reached, the secant stiffness to each, the effective stiffness between
// them and the effective damping ratio.
struct PeakValues {
  std::optional<double> dPos, dNeg;    // the largest and the smallest centred displacement
  std::optional<double> fdPos, fdNeg;  // the centred load where each is first reached
  std::optional<double> ksecPos;       // fdPos / dPos
  std::optional<double> ksecNeg;       // fdNeg / dNeg
  std::optional<double> keff;          // (|fdPos| + |fdNeg|) / (|dPos| + |dNeg|)
  std::optional<double> xiEff;         // (2 / pi) edc / (keff (|dPos| + |dNeg|)^2)
};

// The values of one closed load-displacement loop, computed with the run's
// own formulas. A value that cannot be computed (a zero displacement range,
// a zero energy denominator, a zero time step, an overflow) is nothing.
struct LoopValues {
  double LoadMax = 0.0;  // extremes of the raw loop, signed
  double LoadMin = 0.0;
  double DispMax = 0.0;
  double DispMin = 0.0;
  std::optional<float> keq;   // on the loop centred by its own means
  std::optional<double> edc;  // the enclosed energy: dissipated per cycle
  std::optional<float> heq;
  std::optional<float> vmax;  // the largest displacement rate
  std::optional<double> qd;   // half the spread of the loads where the displacement is 0
  std::optional<double> kd;   // the second stiffness of the bilinear loop
  PeakValues Peaks;
};

// One real cycle: from its counted start to the sample before the next.
struct CycleRow {
  std::size_t Cycle = 0;
  std::size_t StartSample = 0;
  double StartTime = 0.0;
  std::size_t Samples = 0;  // its real length; the averaging window is CycleStep
  double Duration = 0.0;
  LoopValues Loop;
  bool Flagged = false;  // keq or edc away from its mean by more than the tolerance
};

// A single-precision value as a double, or nothing.
inline std::optional<double> Widened(std::optional<float> value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

// How a value varies over the cycles: values that are nothing are left out.
struct Spread {
  std::optional<double> Mean;
  std::optional<double> Sd;  // n - 1 in the divisor
  std::optional<double> Cv;  // sd / |mean|
  std::optional<double> Min;
  std::optional<double> Max;
};

struct CycleSpreads {
  Spread keq, heq, edc, vmax, duration, qd, kd;
  Spread keff, xiEff;  // the devices' effective stiffness and damping
};

// The points of a loop to draw it: every stride-th sample, closed by its
// first sample.
struct LoopTrace {
  std::vector<double> Disp;
  std::vector<double> Load;
};

// The loops of a report keep at most this many points in all, so that a
// record of millions of samples costs a few megabytes to draw.
inline constexpr std::size_t kMaxLoopPoints = std::size_t{1} << 18;

// Every cycle beside the average: what the run reports besides its indices.
struct CycleReport {
  // (in huge pages: every run makes a row of 280 bytes for each cycle, and
  // the 2.8 MB of a long record's rows took 700 fresh small pages, set one
  // after the other while the averaging ran)
  std::vector<CycleRow, LargeBlockAllocator<CycleRow>> Cycles;
  std::vector<LoopTrace> Loops;  // the raw loop of each cycle, in order, where traced
  LoopValues Average;
  LoopTrace AverageLoop;        // the average cycle before it is centred
  double MeasuredPeriod = 0.0;  // the mean real cycle length, in the time column's units
  CycleSpreads Spreads;
  std::vector<std::size_t> IrregularCycles;  // real length off CycleStep by more than 10 %
  std::vector<RunWarning> Warnings;          // irregular cycles, bursts of sign changes
  bool LoopsMeasured = false;                // the values of the loops are filled in
  double NoiseBand = 0.0;      // the band the cycles were found with (0: the default scan)
  double NoiseBandLoad = 0.0;  // the same band in load units
  bool BandChosen = false;     // chosen from the record itself
};

// The loop of samples 1..n of the three arrays (indexed from 1), closed by
// its first sample. `work` is scratch memory, reused from loop to loop.
// Found in two passes, over the raw loop and over the centred one, where the
// spans tell the centred loop's extremes (no zero extreme, none beyond
// single precision), instead of the nine of ValuesOfLoopStepByStep: the same
// values in about two thirds of the time.
LoopValues ValuesOfLoop(const double* time, const double* load, const double* disp, std::size_t n,
                        SampleSeries& work);

// The same values pass by pass, as the run treats the average cycle: the
// loop copied into `work`, centred (CentreCycle), its energy
// (EnclosedEnergy), its extremes (FindCycleExtremes), then its peaks and
// crossings. For the loops that two passes cannot take, and for the tests.
LoopValues ValuesOfLoopStepByStep(const double* time, const double* load, const double* disp,
                                  std::size_t n, SampleSeries& work);

// The trace of samples 1..n of the arrays (indexed from 1), every stride-th.
LoopTrace TraceOfLoop(const double* disp, const double* load, std::size_t n, std::size_t stride);

// What a report measures of each cycle's loop.
enum class LoopMeasures {
  None,            // nothing: the cycles' samples and times only
  Values,          // the values of each loop
  ValuesAndTraces  // and a trace of each loop, to draw it
};

// Begins the report on the raw series, before the averaging writes over its
// start: the cycles (with what `loops` asks of their loops), the measured
// period and the irregular cycles. The cycles are measured on `threads`
// threads (0: one per core), with the same results.
CycleReport BeginReport(const SampleSeries& series, const CycleData& cycles, LoopMeasures loops,
                        unsigned threads = 1);

// Completes a report whose average is filled in: the flags (at the
// tolerance, a fraction), the spreads and the warnings. noiseBand is the band
// the cycles were found with (0: the default scan). Given the levels found on
// the same sign changes, a cycle is flagged against the cycles of its own
// level and kind (CycleGroups), not against all of them.
void FinishReport(CycleReport& report, const CycleData& cycles, double tolerance, double noiseBand,
                  const LevelReport* levels = nullptr);

// The spread of a list of values.
Spread SpreadOf(const std::vector<std::optional<double>>& values);

}  // namespace hystrel
