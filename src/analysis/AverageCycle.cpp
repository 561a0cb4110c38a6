#include "analysis/AverageCycle.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/NumberText.h"
#include "common/NumericValue.h"
#include "common/ParallelChunks.h"
#include "common/ValueSpan.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

[[noreturn]] void TooLarge(const char* what) {
  throw AnalysisFailure(std::string("The ") + what +
                            " of the average cycle is too large to compute (overflow). Check the "
                            "coefficients and the columns.",
                        error_number::kOverflow);
}

// `what` is a plain text, not a string: this runs for every new extreme.
float Single(double value, const char* what) {
  float single = 0.0f;
  if (!ToSingle(value, single)) TooLarge(what);
  return single;
}

}  // namespace

float AverageCycles(const SampleSeries& series, const CycleData& cycles, float timeCoefficient,
                    unsigned threads, SampleSeries& average) {
  const CycleTables tables(series, cycles);
  const auto step = static_cast<std::size_t>(cycles.CycleStep);
  const auto count = static_cast<double>(cycles.CycleCount);
  // The sums of each step run over the cycles in order, as one loop over the
  // steps with an inner loop over the cycles would add them; but each cycle
  // is read as the contiguous run of samples it is, and the steps are shared
  // among the threads, which gives the same bits many times faster.
  std::vector<double> loadSums(step + 1, 0.0);
  std::vector<double> dispSums(step + 1, 0.0);
  // (a slice a thread, but no more slices than runs of 64 steps, so that a
  // slice holds more than 32 steps: each cycle's part of it is then a run of
  // whole cache lines, and the longer the runs, the better the memory
  // streams them)
  const unsigned workers = ThreadsFor(threads);
  const std::size_t slices = std::min(std::size_t{workers}, SlicesOf(step, 64));
  ForEachSlice(step, slices, workers, [&](std::size_t, std::size_t from, std::size_t end) {
    const std::size_t first = from + 1;  // steps from 1
    for (std::size_t c = 1; c <= cycles.CycleCount; ++c) {
      const double* load = series.Load.data() + tables.Index(first, c);
      const double* disp = series.Disp.data() + tables.Index(first, c);
      for (std::size_t s = first; s <= end; ++s) {
        loadSums[s] += load[s - first];
        dispSums[s] += disp[s - first];
      }
    }
  });
  // the first cycle's samples are read before they can be overwritten below
  std::vector<double> times(step + 1, 0.0);
  for (std::size_t s = 1; s <= step; ++s) times[s] = tables.T(s, 1) - cycles.StartTime;
  // (the series itself is never smaller)
  for (Series* values : {&average.Time, &average.Load, &average.Disp}) {
    if (values->size() < step + 2) values->resize(step + 2, 0.0);
  }
  if (&average != &series) average.SampleCount = step + 1;
  float vmax = 0.0f;
  for (std::size_t s = 1; s <= step; ++s) {
    average.Load[s] = loadSums[s] / count;
    average.Disp[s] = dispSums[s] / count;
    average.Time[s] = times[s];
    if (s >= 2) {
      const double dt = average.Time[s] - average.Time[s - 1];
      if (dt == 0.0) {
        const std::size_t sample = cycles.CycleStarts[1] + s - 1;
        throw AnalysisFailure(
            "Samples " + std::to_string(sample - 1) + " and " + std::to_string(sample) +
            " of the first cycle have the same time (" + DoubleText(times[s] + cycles.StartTime) +
            "), so the displacement rate cannot be computed. Check the time column and the time "
            "coefficient.");
      }
      const double rate = std::fabs((average.Disp[s] - average.Disp[s - 1]) / dt);
      if (static_cast<double>(vmax) < rate) vmax = Single(rate, "displacement rate");
    }
  }
  const std::size_t closing = step + 1;
  average.Load[closing] = average.Load[1];
  average.Disp[closing] = average.Disp[1];
  average.Time[closing] = average.Time[step] + static_cast<double>(timeCoefficient);
  return vmax;
}

void CentreCycle(SampleSeries& series, std::size_t cycleStep) {
  double dispSum = 0.0;
  double loadSum = 0.0;
  for (std::size_t s = 1; s <= cycleStep; ++s) {
    dispSum += series.Disp[s];
    loadSum += series.Load[s];
  }
  const double meanDisp = dispSum / static_cast<double>(cycleStep);
  const double meanLoad = loadSum / static_cast<double>(cycleStep);
  for (std::size_t s = 1; s <= cycleStep + 1; ++s) {
    series.Load[s] -= meanLoad;
    series.Disp[s] -= meanDisp;
  }
}

bool ExtremesOfSpans(const ValueSpan& disp, const ValueSpan& load, SeriesExtremes& x) {
  const auto plain = [](const ValueSpan& span) {
    return span.Least != 0.0 && span.Greatest != 0.0 && FitsSingle(span.Least) &&
           FitsSingle(span.Greatest);  // (and so numbers)
  };
  if (!plain(disp) || !plain(load)) return false;
  const auto greatest = [](double value, float start) {
    return static_cast<double>(start) <= value ? Single(value, "") : start;
  };
  const auto least = [](double value, float start) {
    return static_cast<double>(start) >= value ? Single(value, "") : start;
  };
  x.DispMax = greatest(disp.Greatest, x.DispMax);
  x.LoadMax = greatest(load.Greatest, x.LoadMax);
  x.DispMin = least(disp.Least, x.DispMin);
  x.LoadMin = least(load.Least, x.LoadMin);
  return true;
}

void FindCycleExtremes(const SampleSeries& series, std::size_t cycleStep, SeriesExtremes& x) {
  x.LoadMax = -999999.0f;
  x.DispMax = -999999.0f;
  x.LoadMin = 999999.0f;
  x.DispMin = 999999.0f;
  // An extreme replaced whenever a value reaches it, in single precision:
  // rounding never reorders, so it ends as the greatest (least) value
  // rounded once, or stays at its start when no value reaches that. Found
  // so from the spans, unless a zero (whose sign the last one met decides)
  // or a value beyond single precision (whose failure names the first one
  // met) needs the samples taken one after the other.
  if (cycleStep >= 1 && ExtremesOfSpans(SpanOf(series.Disp.data() + 1, cycleStep),
                                        SpanOf(series.Load.data() + 1, cycleStep), x)) {
    return;
  }
  for (std::size_t s = 1; s <= cycleStep; ++s) {
    const double disp = series.Disp[s];
    const double load = series.Load[s];
    if (static_cast<double>(x.DispMax) <= disp) x.DispMax = Single(disp, "displacement");
    if (static_cast<double>(x.LoadMax) <= load) x.LoadMax = Single(load, "load");
    if (static_cast<double>(x.DispMin) >= disp) x.DispMin = Single(disp, "displacement");
    if (static_cast<double>(x.LoadMin) >= load) x.LoadMin = Single(load, "load");
  }
}

float EquivalentStiffness(const SeriesExtremes& x) {
  const float loadHalfRange = (x.LoadMax + std::fabs(x.LoadMin)) / 2.0f;
  const float dispHalfRange = (x.DispMax + std::fabs(x.DispMin)) / 2.0f;
  if (dispHalfRange == 0.0f) {
    throw AnalysisFailure(
        "The displacement of the average cycle does not change (zero peak-to-peak "
        "displacement), so keq cannot be computed. Check the displacement column and its "
        "coefficient.");
  }
  const float keq = loadHalfRange / dispHalfRange;
  if (!std::isfinite(keq)) TooLarge("stiffness keq");
  return keq;
}

double EnclosedEnergy(const SampleSeries& series, std::size_t cycleStep) {
  double energy = 0.0;
  for (std::size_t s = 2; s <= cycleStep + 1; ++s) {
    energy += TrapezoidArea(series.Disp[s - 1], series.Disp[s], series.Load[s - 1], series.Load[s]);
  }
  return energy;
}

float EquivalentDamping(double enclosedEnergy, const SeriesExtremes& x) {
  // 2 x 3.14159, not 2 pi: results that engineers have signed off depend on it
  const double twoPi = 2.0 * 3.14159;
  const float elasticEnergy = (x.DispMax * x.LoadMax + x.DispMin * x.LoadMin) / 2.0f;
  if (!std::isfinite(elasticEnergy)) TooLarge("elastic energy");
  if (elasticEnergy == 0.0f) {
    throw AnalysisFailure(
        "The elastic energy at the peaks of the average cycle is zero, so heq cannot be "
        "computed. Check the load and displacement columns and their coefficients.");
  }
  return Single((enclosedEnergy / twoPi) / static_cast<double>(elasticEnergy), "damping ratio heq");
}

double PeriodOf(float timeCoefficient, double cycleStep) {
  return static_cast<double>(timeCoefficient) * cycleStep;
}

}  // namespace hystrel
