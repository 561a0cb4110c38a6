/*
 * Checks a finished run for signs that its figures may mislead, each check giving either nothing
 * or a RunWarning with a fixed code and a message. The checks cover column numbers beyond the
 * fields of a line, a negative heq, cycles of mixed amplitude, a load offset while the
 * displacement rests, and the text for an automatically chosen noise band. SortByConcern orders
 * the collected warnings by a fixed list of their codes.
 */
#include "analysis/RunWarnings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/NumberText.h"
#include "common/ParallelChunks.h"
#include "common/ValueSpan.h"

namespace hystrel {
double PeakLoad(const SeriesExtremes& extremes) {
  // The larger magnitude of the two load extremes; for -120 and 80 it is 120.
  return std::max(std::fabs(static_cast<double>(extremes.LoadMin)),
                  std::fabs(static_cast<double>(extremes.LoadMax)));
}

namespace {

// A rest counts from this many samples on, and while the displacement stays
// within this fraction of its whole range of its first value.
constexpr std::size_t kRestSamples = 5;
// With a displacement range of 50 this gives a stillness limit of 0.1.
constexpr double kRestDisplacement = 0.002;
// More than this fraction of the peak load at rest is an offset.
constexpr double kRestOffset = 0.03;

struct Rest {
  std::size_t Samples = 0;
  double MeanLoad = 0.0;
};

// The stretch from sample `from` on, going by `step` (+1 or -1), while the
// displacement stays still.
Rest RestFrom(const SampleSeries& series, std::size_t from, long step, double still) {
  Rest rest;
  double sum = 0.0;
  const double anchor = series.Disp[from];
  // Samples are indexed from 1 to SampleCount; going back from sample 1, the index becomes 0 and
  // the s >= 1 test ends the loop.
  for (std::size_t s = from; s >= 1 && s <= series.SampleCount;
       s = static_cast<std::size_t>(static_cast<long>(s) + step)) {
    // The negated test makes a NaN displacement end the rest.
    if (!(std::fabs(series.Disp[s] - anchor) <= still)) break;
    sum += series.Load[s];
    ++rest.Samples;
  }
  if (rest.Samples > 0) rest.MeanLoad = sum / static_cast<double>(rest.Samples);
  return rest;
}

}  // namespace

std::optional<RunWarning> ColumnBeyondFields(const AnalysisSettings& settings,
                                             double fieldsPerLine) {
  // the reader takes the whole part of the fields per line as a sample's
  // share of the field stream
  const auto fields = static_cast<long>(std::floor(fieldsPerLine));
  if (fields < 1) return std::nullopt;
  const struct {
    const char* name;
    long column;
  } columns[] = {{"time", settings.TimeColumn},
                 {"load", settings.LoadColumn},
                 {"displacement", settings.DispColumn}};
  // Only the first offending column, in the order time, load, displacement, is reported.
  for (const auto& [name, column] : columns) {
    if (column <= fields) continue;
    // Column 5 with 3 fields gives next = 4 / 3 = 1 and field = 4 % 3 + 1 = 2, i.e. field 2 of the
    // line after; column 7 gives field 1, two lines after.
    const long next = (column - 1) / fields;
    const long field = (column - 1) % fields + 1;
    return RunWarning{"column_beyond_fields",
                      std::string("The ") + name + " column " + std::to_string(column) +
                          " lies beyond the " + std::to_string(fields) +
                          " fields of a line: each sample's " + name + " was read from field " +
                          std::to_string(field) + " of the line " +
                          (next == 1 ? "after it" : std::to_string(next) + " lines after it") +
                          ". Check the column numbers against the file's header."};
  }
  return std::nullopt;
}

std::optional<RunWarning> LoopReversed(float heq) {
  // A NaN heq gives no warning.
  if (!(heq < 0.0f)) return std::nullopt;
  return RunWarning{
      "loop_reversed",
      "The average cycle's loop runs anticlockwise, so heq is negative (" + SingleText(heq) +
          "): a loop of real damping runs clockwise. Either the cycle windows of the average mix "
          "the phases of the cycles (check the cycles on the Cycles page), or the test ran past "
          "failure; the load or displacement coefficient may also have the wrong sign."};
}

std::optional<RunWarning> LevelsMixed(const SampleSeries& series, const CycleData& cycles,
                                      unsigned threads) {
  const std::size_t count = cycles.CycleCount;
  const auto step = static_cast<std::size_t>(cycles.CycleStep);
  // Cycle starts are indexed from 1, and each counted cycle spans CycleStep samples from its
  // start.
  if (count < 2 || step < 1) return std::nullopt;
  // each counted cycle's displacement amplitude: half its peak-to-peak
  std::vector<double> amplitudes(count);
  // Each cycle writes only its own slot, so the chunks share no state that needs a lock.
  ForEachChunk(count, ThreadsFor(threads), [&](std::size_t c) {
    const std::size_t first = cycles.CycleStarts[c + 1];
    const ValueSpan span = SpanOf(series.Disp.data() + first, step);
    amplitudes[c] = (span.Greatest - span.Least) / 2.0;
  });
  const auto [least, greatest] = std::minmax_element(amplitudes.begin(), amplitudes.end());
  // A least amplitude of zero or NaN gives no warning; amplitudes of 2 and 3.1 give a ratio of
  // 1.55, which does.
  if (!(*least > 0.0) || !(*greatest / *least > 1.5)) return std::nullopt;
  return RunWarning{
      "levels_mixed",
      "The counted cycles' displacement amplitudes range from " + ShownText(*least) + " to " +
          ShownText(*greatest) +
          ": the average mixes the amplitude levels of a step-up test, so keq and heq are those "
          "of no cycle. The Levels page (--levels in the batch tool) gives each level its own."};
}

std::optional<RunWarning> RestOffset(const SampleSeries& series, const SeriesExtremes& extremes) {
  const std::size_t n = series.SampleCount;
  const double peak = PeakLoad(extremes);
  const double range =
      static_cast<double>(extremes.DispMax) - static_cast<double>(extremes.DispMin);
  // Fewer than 10 samples, or a peak or range that is not positive, leaves no sensible measure of
  // a rest.
  if (n < 2 * kRestSamples || !(peak > 0.0) || !(range > 0.0)) return std::nullopt;
  const double still = kRestDisplacement * range;
  for (const auto& [rest, where] : {std::pair{RestFrom(series, 1, 1, still), "start"},
                                    std::pair{RestFrom(series, n, -1, still), "end"}}) {
    // A rest shorter than 5 samples is ignored, and so is one covering the whole record; the start
    // is checked first, so it wins when both ends rest.
    if (rest.Samples < kRestSamples || rest.Samples == n) continue;
    // With a peak of 100, a mean load of magnitude over 3 counts.
    if (!(std::fabs(rest.MeanLoad) > kRestOffset * peak)) continue;
    return RunWarning{
        "rest_offset",
        std::string("While the displacement rests at the ") + where + " of the record (" +
            std::to_string(rest.Samples) + " samples), the load reads " + ShownText(rest.MeanLoad) +
            ", " + ShownText(std::round(std::fabs(rest.MeanLoad) / peak * 1000.0) / 10.0) +
            " % of the peak load: the load channel was not zeroed, and sign changes near zero "
            "load are shifted. Zero the channel, or set a noise band."};
  }
  return std::nullopt;
}

void SortByConcern(std::vector<RunWarning>& warnings) {
  static const char* const kOrder[] = {
      "column_beyond_fields", "loop_reversed",      "levels_mixed", "rest_offset",
      "irregular_cycles",     "sign_change_bursts", "auto_band"};
  const auto rank = [](const RunWarning& warning) {
    const auto found = std::find(std::begin(kOrder), std::end(kOrder), warning.Code);
    // A code missing from the list ranks after every listed one; the stable sort keeps warnings of
    // equal rank in their original order.
    return found - std::begin(kOrder);
  };
  std::stable_sort(warnings.begin(), warnings.end(),
                   [&](const RunWarning& a, const RunWarning& b) { return rank(a) < rank(b); });
}

RunWarning AutoBand(const ChosenNoiseBand& chosen) {
  const std::string changes =
      " of the load's " + std::to_string(chosen.SignChanges) + " zero crossings";
  std::string text;
  // A band that is not positive, NaN included, is reported as no band.
  if (!(chosen.Band > 0.0)) {
    text =
        "The noise band was chosen from the record: it needs none, every sign change of "
        "the load counts.";
  } else {
    text = "The noise band was chosen from the record: " + ShownText(chosen.BandLoad) +
           " in load units (" + ShownText(chosen.Band) + " of the largest |load|). It set aside " +
           std::to_string(chosen.SetAside) + changes +
           " as noise; check the cycles on the Cycles page.";
  }
  // The doubt is appended to either text.
  if (chosen.Unsure) {
    text +=
        " The choice is unsure: there is no clear gap between the noise and the smallest "
        "real half-cycle, so a real cycle may be lost or a wiggle counted. Set the band "
        "by hand where the count is wrong.";
  }
  return {"auto_band", text};
}

}  // namespace hystrel
