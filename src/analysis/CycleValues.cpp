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

// Half the spread of the loads where the centred closed loop crosses zero
// displacement, by linear interpolation on each crossing segment.
std::optional<double> InterceptLoad(const SampleSeries& centred, std::size_t n) {
  std::size_t crossings = 0;
  double lowest = 0.0, highest = 0.0;
  for (std::size_t s = 2; s <= n + 1; ++s) {
    const double d0 = centred.Disp[s - 1], d1 = centred.Disp[s];
    if (!(d0 * d1 < 0.0 || (d1 == 0.0 && d0 != 0.0))) continue;
    const double f0 = centred.Load[s - 1], f1 = centred.Load[s];
    const double q = f0 + (f1 - f0) * (0.0 - d0) / (d1 - d0);
    lowest = crossings == 0 ? q : std::min(lowest, q);
    highest = crossings == 0 ? q : std::max(highest, q);
    ++crossings;
  }
  if (crossings < 2) return std::nullopt;
  return Finite((highest - lowest) / 2.0);
}

std::optional<double> Widened(std::optional<float> value) {
  if (!value) return std::nullopt;
  return static_cast<double>(*value);
}

std::string CycleList(const std::vector<std::size_t>& cycles) {
  std::string text;
  for (std::size_t k = 0; k < cycles.size(); ++k) {
    if (k > 0) text += k + 1 == cycles.size() ? " and " : ", ";
    text += std::to_string(cycles[k]);
  }
  return text;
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

// The standards' values of the centred loop of samples 1..n; edc is the
// loop's enclosed energy.
PeakValues PeaksOfLoop(const SampleSeries& centred, std::size_t n, std::optional<double> edc) {
  PeakValues peaks;
  if (n < 1) return peaks;
  std::size_t highest = 1, lowest = 1;
  for (std::size_t s = 2; s <= n; ++s) {
    if (centred.Disp[s] > centred.Disp[highest]) highest = s;
    if (centred.Disp[s] < centred.Disp[lowest]) lowest = s;
  }
  peaks.dPos = Finite(centred.Disp[highest]);
  peaks.dNeg = Finite(centred.Disp[lowest]);
  peaks.fdPos = Finite(centred.Load[highest]);
  peaks.fdNeg = Finite(centred.Load[lowest]);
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

// The intercept load, the second stiffness and the standards' values, from
// the centred loop.
LoopValues FinishLoop(LoopValues loop, const SampleSeries& centred, std::size_t n) {
  loop.Peaks = PeaksOfLoop(centred, n, loop.edc);
  loop.qd = InterceptLoad(centred, n);
  const double dispRange = loop.DispMax - loop.DispMin;
  if (loop.qd && dispRange != 0.0) {
    loop.kd = Finite(((loop.LoadMax - loop.LoadMin) - 2.0 * *loop.qd) / dispRange);
  }
  return loop;
}

}  // namespace

LoopValues ValuesOfLoop(const double* time, const double* load, const double* disp, std::size_t n,
                        SampleSeries& work) {
  LoopValues loop;
  const ValueSpan loads = SpanOfLoop(load, n);
  const ValueSpan disps = SpanOfLoop(disp, n);
  loop.LoadMax = loads.Greatest;
  loop.LoadMin = loads.Least;
  loop.DispMax = disps.Greatest;
  loop.DispMin = disps.Least;
  loop.vmax = LargestRate(time, disp, n);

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
  // a zero range or denominator, or an overflow, leaves a value at nothing
  SeriesExtremes extremes;
  try {
    FindCycleExtremes(work, n, extremes);
  } catch (const AnalysisFailure&) {
    return FinishLoop(loop, work, n);  // an extreme beyond single precision
  }
  try {
    loop.keq = EquivalentStiffness(extremes);
  } catch (const AnalysisFailure&) {
  }
  try {
    if (loop.edc) loop.heq = EquivalentDamping(*loop.edc, extremes);
  } catch (const AnalysisFailure&) {
  }
  return FinishLoop(loop, work, n);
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
         std::string(one ? "Cycle " : "Cycles ") + CycleList(report.IrregularCycles) +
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
