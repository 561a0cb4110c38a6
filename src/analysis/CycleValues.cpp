#include "analysis/CycleValues.h"

#include <algorithm>
#include <cmath>

#include "analysis/AverageCycle.h"
#include "common/NumberText.h"
#include "common/NumericValue.h"
#include "common/ParallelChunks.h"
#include "common/ValueSpan.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

std::optional<double> Finite(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

// The largest displacement rate, kept as the run keeps Vmax: in single
// precision, replaced when the stored value is below the next rate. Rounding
// never reorders, so that is the largest rate rounded once, and nothing
// when it is too large for single precision or two samples share a time.
std::optional<float> LargestRate(const double* time, const double* disp, std::size_t n) {
  const std::optional<double> largest = GreatestRate(time + 1, disp + 1, n);
  if (!largest) return std::nullopt;
  float vmax = 0.0f;
  if (*largest > 0.0 && !ToSingle(*largest, vmax)) return std::nullopt;
  return vmax;
}

// The greatest and the least of values[1 .. n], as a loop with std::max and
// std::min keeps them: a zero is the first one met.
ValueSpan SpanOfLoop(const double* values, std::size_t n) {
  ValueSpan span = SpanOf(values + 1, n);
  if (span.Least == 0.0 || span.Greatest == 0.0 || std::isnan(span.Least) ||
      std::isnan(span.Greatest)) {
    span = {values[1], values[1]};
    for (std::size_t s = 2; s <= n; ++s) {
      span.Greatest = std::max(span.Greatest, values[s]);
      span.Least = std::min(span.Least, values[s]);
    }
  }
  return span;
}

// Where the centred closed loop crosses zero displacement between the
// samples (d0, f0) and (d1, f1): the load there, by linear interpolation.
std::optional<double> CrossingLoad(double d0, double d1, double f0, double f1) {
  if (!(d0 * d1 < 0.0 || (d1 == 0.0 && d0 != 0.0))) return std::nullopt;
  return f0 + (f1 - f0) * (0.0 - d0) / (d1 - d0);
}

// The loads where a loop crosses zero displacement, met one after the other.
class Crossings {
 public:
  void Add(double load) {
    lowest_ = count_ == 0 ? load : std::min(lowest_, load);
    highest_ = count_ == 0 ? load : std::max(highest_, load);
    ++count_;
  }
  // Half their spread: the intercept load.
  std::optional<double> InterceptLoad() const {
    if (count_ < 2) return std::nullopt;
    return Finite((highest_ - lowest_) / 2.0);
  }

 private:
  std::size_t count_ = 0;
  double lowest_ = 0.0, highest_ = 0.0;
};

// Half the spread of the loads where the centred closed loop crosses zero
// displacement, by linear interpolation on each crossing segment.
std::optional<double> InterceptLoad(const SampleSeries& centred, std::size_t n) {
  Crossings crossings;
  for (std::size_t s = 2; s <= n + 1; ++s) {
    const std::optional<double> load =
        CrossingLoad(centred.Disp[s - 1], centred.Disp[s], centred.Load[s - 1], centred.Load[s]);
    if (load) crossings.Add(*load);
  }
  return crossings.InterceptLoad();
}

// Sign changes in bursts: a change that comes within a few samples of the
// one before (twice the scan's own pause after a change), where changes are
// usually far apart (four times farther on average). How many, and the
// first of them.
std::pair<std::size_t, std::size_t> Bursts(const std::vector<std::size_t>& changes) {
  if (changes.size() < 3) return {0, 0};
  const std::size_t span = changes.back() - changes.front();
  const std::size_t gaps = changes.size() - 1;
  std::size_t count = 0, first = 0;
  for (std::size_t k = 1; k < changes.size(); ++k) {
    const std::size_t gap = changes[k] - changes[k - 1];
    if (gap > 12 || 4 * gap * gaps >= span) continue;
    if (count++ == 0) first = changes[k];
  }
  return {count, first};
}

std::optional<double> Ratio(std::optional<double> a, std::optional<double> b) {
  if (!a || !b || *b == 0.0) return std::nullopt;
  return Finite(*a / *b);
}

// The standards' values from the centred loop's largest and smallest
// displacement and the loads where each is first reached; edc is the loop's
// enclosed energy.
PeakValues PeaksAt(double dPos, double dNeg, double fdPos, double fdNeg,
                   std::optional<double> edc) {
  PeakValues peaks;
  peaks.dPos = Finite(dPos);
  peaks.dNeg = Finite(dNeg);
  peaks.fdPos = Finite(fdPos);
  peaks.fdNeg = Finite(fdNeg);
  if (!peaks.dPos || !peaks.dNeg || !peaks.fdPos || !peaks.fdNeg) return peaks;
  peaks.ksecPos = Ratio(peaks.fdPos, peaks.dPos);
  peaks.ksecNeg = Ratio(peaks.fdNeg, peaks.dNeg);
  const double span = std::fabs(*peaks.dPos) + std::fabs(*peaks.dNeg);
  peaks.keff = Ratio(std::fabs(*peaks.fdPos) + std::fabs(*peaks.fdNeg), span);
  if (peaks.keff && edc) {
    constexpr double kPi = 3.14159265358979323846;
    peaks.xiEff = Ratio(2.0 / kPi * *edc, *peaks.keff * span * span);
  }
  return peaks;
}

// The standards' values of the centred loop of samples 1..n.
PeakValues PeaksOfLoop(const SampleSeries& centred, std::size_t n, std::optional<double> edc) {
  if (n < 1) return {};
  std::size_t highest = 1, lowest = 1;
  for (std::size_t s = 2; s <= n; ++s) {
    if (centred.Disp[s] > centred.Disp[highest]) highest = s;
    if (centred.Disp[s] < centred.Disp[lowest]) lowest = s;
  }
  return PeaksAt(centred.Disp[highest], centred.Disp[lowest], centred.Load[highest],
                 centred.Load[lowest], edc);
}

// The loop with the standards' values, the intercept load and the second
// stiffness.
LoopValues FinishLoop(LoopValues loop, const PeakValues& peaks, std::optional<double> qd) {
  loop.Peaks = peaks;
  loop.qd = qd;
  const double dispRange = loop.DispMax - loop.DispMin;
  if (loop.qd && dispRange != 0.0) {
    loop.kd = Finite(((loop.LoadMax - loop.LoadMin) - 2.0 * *loop.qd) / dispRange);
  }
  return loop;
}

// The extremes and the largest rate of the raw loop.
LoopValues RawValues(const double* time, const double* load, const double* disp, std::size_t n) {
  LoopValues loop;
  const ValueSpan loads = SpanOfLoop(load, n);
  const ValueSpan disps = SpanOfLoop(disp, n);
  loop.LoadMax = loads.Greatest;
  loop.LoadMin = loads.Least;
  loop.DispMax = disps.Greatest;
  loop.DispMin = disps.Least;
  loop.vmax = LargestRate(time, disp, n);
  return loop;
}

// keq and heq from the centred loop's extremes; a zero range or
// denominator, or an overflow, leaves a value at nothing.
void AddIndices(LoopValues& loop, const SeriesExtremes& extremes) {
  try {
    loop.keq = EquivalentStiffness(extremes);
  } catch (const AnalysisFailure&) {
  }
  try {
    if (loop.edc) loop.heq = EquivalentDamping(*loop.edc, extremes);
  } catch (const AnalysisFailure&) {
  }
}

// The mean load and displacement of a loop.
struct Means {
  double Load = 0.0;
  double Disp = 0.0;
};

// The raw loop's extremes and its means in one pass: the extremes kept as
// SpanOfLoop keeps them (std::max and std::min one sample after the other),
// the means summed and divided as CentreCycle does. (The comparisons cost
// nothing beside the two sums, each of which waits for the one before.)
struct RawPass {
  ValueSpan Loads{}, Disps{};
  Means Mean{};
};

RawPass PassOverRawLoop(const double* load, const double* disp, std::size_t n) {
  RawPass pass;
  pass.Loads = {load[1], load[1]};
  pass.Disps = {disp[1], disp[1]};
  double loadSum = 0.0, dispSum = 0.0;
  for (std::size_t s = 1; s <= n; ++s) {
    dispSum += disp[s];
    loadSum += load[s];
    pass.Loads = {std::min(pass.Loads.Least, load[s]), std::max(pass.Loads.Greatest, load[s])};
    pass.Disps = {std::min(pass.Disps.Least, disp[s]), std::max(pass.Disps.Greatest, disp[s])};
  }
  pass.Mean = {loadSum / static_cast<double>(n), dispSum / static_cast<double>(n)};
  return pass;
}

// What ValuesOfLoop takes from the centred closed loop, found in one pass
// over the raw samples. Each is centred as it is read (load[s] - mean, as
// CentreCycle writes it), and the energy is summed, the crossings met and
// the peaks compared in the order of the step-by-step passes, so every value
// is the same bit for bit. (The spans are the least and greatest of numbers,
// which any order finds; a zero in them, whose sign the order decides, sends
// the loop to the step-by-step passes.)
struct CentredPass {
  double Energy = 0.0;
  ValueSpan Loads{}, Disps{};
  double DPos = 0.0, DNeg = 0.0, FdPos = 0.0, FdNeg = 0.0;
  Crossings Crossed;
};

CentredPass PassOverCentredLoop(const double* load, const double* disp, std::size_t n,
                                const Means& means) {
  CentredPass pass;
  const double firstLoad = load[1] - means.Load, firstDisp = disp[1] - means.Disp;
  pass.Loads = {firstLoad, firstLoad};
  pass.Disps = {firstDisp, firstDisp};
  pass.DPos = pass.DNeg = firstDisp;
  pass.FdPos = pass.FdNeg = firstLoad;
  const auto step = [&](double d0, double d1, double f0, double f1) {
    pass.Energy += TrapezoidArea(d0, d1, f0, f1);
    if (const std::optional<double> crossing = CrossingLoad(d0, d1, f0, f1)) {
      pass.Crossed.Add(*crossing);
    }
  };
  double d0 = firstDisp, f0 = firstLoad;
  for (std::size_t s = 2; s <= n; ++s) {
    const double d1 = disp[s] - means.Disp, f1 = load[s] - means.Load;
    step(d0, d1, f0, f1);
    pass.Loads = {f1 < pass.Loads.Least ? f1 : pass.Loads.Least,
                  f1 > pass.Loads.Greatest ? f1 : pass.Loads.Greatest};
    pass.Disps = {d1 < pass.Disps.Least ? d1 : pass.Disps.Least,
                  d1 > pass.Disps.Greatest ? d1 : pass.Disps.Greatest};
    if (d1 > pass.DPos) {
      pass.DPos = d1;
      pass.FdPos = f1;
    }
    if (d1 < pass.DNeg) {
      pass.DNeg = d1;
      pass.FdNeg = f1;
    }
    d0 = d1;
    f0 = f1;
  }
  step(d0, firstDisp, f0, firstLoad);  // the closing segment
  return pass;
}

// ValuesOfLoop in a pass over the raw loop and one over the centred loop,
// where the centred loop's extremes can be told from its spans; nothing
// otherwise.
std::optional<LoopValues> ValuesInTwoPasses(const double* time, const double* load,
                                            const double* disp, std::size_t n) {
  const RawPass raw = PassOverRawLoop(load, disp, n);
  LoopValues loop;
  loop.LoadMax = raw.Loads.Greatest;
  loop.LoadMin = raw.Loads.Least;
  loop.DispMax = raw.Disps.Greatest;
  loop.DispMin = raw.Disps.Least;
  loop.vmax = LargestRate(time, disp, n);
  const CentredPass pass = PassOverCentredLoop(load, disp, n, raw.Mean);
  SeriesExtremes extremes;
  if (!ExtremesOfSpans(pass.Disps, pass.Loads, extremes)) return std::nullopt;
  loop.edc = Finite(pass.Energy);
  AddIndices(loop, extremes);
  return FinishLoop(loop, PeaksAt(pass.DPos, pass.DNeg, pass.FdPos, pass.FdNeg, loop.edc),
                    pass.Crossed.InterceptLoad());
}

}  // namespace

LoopValues ValuesOfLoopStepByStep(const double* time, const double* load, const double* disp,
                                  std::size_t n, SampleSeries& work) {
  LoopValues loop = RawValues(time, load, disp, n);
  // the loop centred by its own means and closed by its first sample, as the
  // run treats the average cycle
  if (work.Load.size() < n + 2) {
    work.Load.resize(n + 2, 0.0);
    work.Disp.resize(n + 2, 0.0);
  }
  std::copy(load + 1, load + n + 1, work.Load.begin() + 1);
  std::copy(disp + 1, disp + n + 1, work.Disp.begin() + 1);
  work.Load[n + 1] = work.Load[1];
  work.Disp[n + 1] = work.Disp[1];
  CentreCycle(work, n);
  loop.edc = Finite(EnclosedEnergy(work, n));
  SeriesExtremes extremes;
  try {
    FindCycleExtremes(work, n, extremes);
    AddIndices(loop, extremes);
  } catch (const AnalysisFailure&) {
    // an extreme beyond single precision: no keq, no heq
  }
  return FinishLoop(loop, PeaksOfLoop(work, n, loop.edc), InterceptLoad(work, n));
}

LoopValues ValuesOfLoop(const double* time, const double* load, const double* disp, std::size_t n,
                        SampleSeries& work) {
  if (std::optional<LoopValues> loop = ValuesInTwoPasses(time, load, disp, n)) return *loop;
  return ValuesOfLoopStepByStep(time, load, disp, n, work);
}

LoopTrace TraceOfLoop(const double* disp, const double* load, std::size_t n, std::size_t stride) {
  LoopTrace trace;
  for (std::size_t s = 1; s <= n; s += stride) {
    trace.Disp.push_back(disp[s]);
    trace.Load.push_back(load[s]);
  }
  if (n > 0) {
    trace.Disp.push_back(disp[1]);
    trace.Load.push_back(load[1]);
  }
  return trace;
}

CycleReport BeginReport(const SampleSeries& series, const CycleData& cycles, LoopMeasures loops,
                        unsigned threads) {
  CycleReport report;
  const bool measureLoops = loops != LoopMeasures::None;
  const bool traceLoops = loops == LoopMeasures::ValuesAndTraces;
  report.LoopsMeasured = measureLoops;
  const auto step = static_cast<std::size_t>(cycles.CycleStep);
  const std::size_t spanned = cycles.CycleStarts[cycles.StartCount] - cycles.CycleStarts[1];
  const std::size_t stride =
      std::max<std::size_t>(1, (spanned + kMaxLoopPoints - 1) / kMaxLoopPoints);
  report.Cycles.resize(cycles.CycleCount);
  if (traceLoops) report.Loops.resize(cycles.CycleCount);
  // each cycle is measured on its own, so the cycles are shared among the
  // threads in runs, each run with its own workspace; the rows keep their order
  const std::size_t count = cycles.CycleCount;
  ForEachSlice(
      count, SlicesOf(count, 64), ThreadsFor(threads),
      [&](std::size_t, std::size_t first, std::size_t end) {
        SampleSeries work;
        for (std::size_t c = first + 1; c <= end; ++c) {  // cycles from 1
          CycleRow& row = report.Cycles[c - 1];
          row.Cycle = c;
          row.StartSample = cycles.CycleStarts[c];
          row.StartTime = series.Time[row.StartSample];
          row.Samples = cycles.CycleStarts[c + 1] - row.StartSample;
          row.Duration = series.Time[cycles.CycleStarts[c + 1]] - row.StartTime;
          const std::size_t before = row.StartSample - 1;  // arrays indexed from 1
          if (measureLoops) {
            row.Loop = ValuesOfLoop(series.Time.data() + before, series.Load.data() + before,
                                    series.Disp.data() + before, row.Samples, work);
          }
          if (traceLoops) {
            report.Loops[c - 1] = TraceOfLoop(series.Disp.data() + before,
                                              series.Load.data() + before, row.Samples, stride);
          }
        }
      });
  for (const CycleRow& row : report.Cycles) {
    const std::size_t off = row.Samples > step ? row.Samples - step : step - row.Samples;
    if (10 * off > step) report.IrregularCycles.push_back(row.Cycle);
  }
  report.MeasuredPeriod =
      (series.Time[cycles.CycleStarts[cycles.StartCount]] - series.Time[cycles.CycleStarts[1]]) /
      static_cast<double>(cycles.CycleCount);
  return report;
}

Spread SpreadOf(const std::vector<std::optional<double>>& values) {
  Spread spread;
  double sum = 0.0;
  std::size_t n = 0;
  for (const auto& value : values) {
    if (!value) continue;
    sum += *value;
    ++n;
    if (!spread.Min || *value < *spread.Min) spread.Min = *value;
    if (!spread.Max || *value > *spread.Max) spread.Max = *value;
  }
  if (n == 0) return spread;
  const double mean = sum / static_cast<double>(n);
  spread.Mean = mean;
  if (n >= 2) {
    double squares = 0.0;
    for (const auto& value : values) {
      if (value) squares += (*value - mean) * (*value - mean);
    }
    spread.Sd = std::sqrt(squares / static_cast<double>(n - 1));
    if (mean != 0.0) spread.Cv = *spread.Sd / std::fabs(mean);
  }
  return spread;
}

void FinishReport(CycleReport& report, const CycleData& cycles, double tolerance, double noiseBand,
                  const LevelReport* levels) {
  const auto column = [&](auto value) {
    std::vector<std::optional<double>> values;
    for (const CycleRow& row : report.Cycles) values.push_back(value(row));
    return values;
  };
  CycleSpreads& spreads = report.Spreads;
  spreads.keq = SpreadOf(column([](const CycleRow& r) { return Widened(r.Loop.keq); }));
  spreads.heq = SpreadOf(column([](const CycleRow& r) { return Widened(r.Loop.heq); }));
  spreads.edc = SpreadOf(column([](const CycleRow& r) { return r.Loop.edc; }));
  spreads.vmax = SpreadOf(column([](const CycleRow& r) { return Widened(r.Loop.vmax); }));
  spreads.duration =
      SpreadOf(column([](const CycleRow& r) { return std::optional<double>(r.Duration); }));
  spreads.qd = SpreadOf(column([](const CycleRow& r) { return r.Loop.qd; }));
  spreads.kd = SpreadOf(column([](const CycleRow& r) { return r.Loop.kd; }));
  spreads.keff = SpreadOf(column([](const CycleRow& r) { return r.Loop.Peaks.keff; }));
  spreads.xiEff = SpreadOf(column([](const CycleRow& r) { return r.Loop.Peaks.xiEff; }));

  // a value away from the mean of its group by more than the tolerance flags
  // its cycle; the means are summed in cycle order, as SpreadOf sums
  const std::size_t rows = report.Cycles.size();
  const std::vector<std::size_t> groups =
      levels ? CycleGroups(*levels, rows) : std::vector<std::size_t>(rows, 0);
  const std::size_t groupCount =
      groups.empty() ? 0 : *std::max_element(groups.begin(), groups.end()) + 1;
  std::vector<std::vector<std::optional<double>>> keqs(groupCount), edcs(groupCount);
  for (std::size_t k = 0; k < rows; ++k) {
    keqs[groups[k]].push_back(Widened(report.Cycles[k].Loop.keq));
    edcs[groups[k]].push_back(report.Cycles[k].Loop.edc);
  }
  std::vector<std::optional<double>> keqMeans, edcMeans;
  for (std::size_t g = 0; g < groupCount; ++g) {
    keqMeans.push_back(SpreadOf(keqs[g]).Mean);
    edcMeans.push_back(SpreadOf(edcs[g]).Mean);
  }
  const auto away = [tolerance](std::optional<double> value, std::optional<double> mean) {
    return value && mean && std::fabs(*value - *mean) > tolerance * std::fabs(*mean);
  };
  for (std::size_t k = 0; k < rows; ++k) {
    CycleRow& row = report.Cycles[k];
    row.Flagged =
        away(Widened(row.Loop.keq), keqMeans[groups[k]]) || away(row.Loop.edc, edcMeans[groups[k]]);
  }

  const auto step = static_cast<std::size_t>(cycles.CycleStep);
  if (!report.IrregularCycles.empty()) {
    const bool one = report.IrregularCycles.size() == 1;
    report.Warnings.push_back(
        {"irregular_cycles",
         std::string(one ? "Cycle " : "Cycles ") + ListedNumbers(report.IrregularCycles) +
             (one ? " is" : " are") + " more than 10 % longer or shorter than the cycle step of " +
             std::to_string(step) +
             " samples. The run is complete; the usual cause is noise around zero load, which adds "
             "false cycle starts (a noise band counts the real cycles)."});
  }
  if (noiseBand <= 0.0) {
    const auto [count, first] = Bursts(cycles.SignChanges);
    if (count > 0) {
      report.Warnings.push_back(
          {"sign_change_bursts",
           "The load changes sign in bursts: " + std::to_string(count) +
               (count == 1 ? " sign change comes" : " sign changes come") +
               " within a few samples of the one before (the first at sample " +
               std::to_string(first) +
               "). This is usually noise around zero load; a noise band counts the real cycles."});
    }
  }
}

}  // namespace hystrel
