#include "analysis/SampleTableReader.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "analysis/FieldValue.h"
#include "analysis/FormatHint.h"
#include "analysis/LineBlocks.h"
#include "analysis/SampleRange.h"
#include "common/MemoryRoom.h"
#include "common/NumericValue.h"
#include "common/ParallelChunks.h"
#include "common/PrintableText.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

constexpr std::size_t kNoField = std::numeric_limits<std::size_t>::max();

std::string Where(std::size_t sample, int column) {
  return " in column " + std::to_string(column) + " of sample " + std::to_string(sample);
}

// `lines` is the block of lines that holds the field: the hint reads the
// field's whole line.
[[noreturn, gnu::cold, gnu::noinline]] void FailOnField(const Field& field, FieldKind kind,
                                                        const TextFormat& format,
                                                        std::string_view lines, std::size_t sample,
                                                        int column) {
  if (kind == FieldKind::Text) {
    throw RuntimeError(error_number::kTypeMismatch,
                       "text \"" + EscapedControls(field.Text.substr(0, 40)) + "\"" +
                           Where(sample, column) +
                           FormatHint(LineAround(lines, field.Text), format));
  }
  throw RuntimeError(error_number::kOverflow, "number too large" + Where(sample, column));
}

template <FieldDelimiter D, bool DecimalComma>
inline double ScaledValue(const Field& field, FieldKind kind, double value, float coefficient,
                          std::string_view lines, std::size_t sample, int column) {
  const double scaled = static_cast<double>(coefficient) * value;
  if (kind != FieldKind::Number || std::isinf(scaled)) {
    // an infinite product of a finite number is an overflow too
    FailOnField(field, kind == FieldKind::Text ? kind : FieldKind::Overflow,
                TextFormat{D, DecimalComma}, lines, sample, column);
  }
  return scaled;
}

// The first failure of a block, with the number of the field (from 0, in the
// whole file) that raised it.
struct BlockFailure {
  std::size_t Field = kNoField;
  std::optional<RuntimeError> Error;
};

// Where the fields of the file go: field g (from 0) is column g % columns + 1
// of sample g / columns + 1, for the first samples * columns fields.
struct FieldPlan {
  std::size_t Samples = 0;
  std::size_t Columns = 0;  // the whole part of the fields per line, at least 1
  int TimeColumn = 0;
  int LoadColumn = 0;
  int DispColumn = 0;
  Coefficients Factors;
};

// Takes the selected columns of one block's fields into the series, the
// first of them being field `first` of the file. Columns 1 .. FieldsPerLine
// are read for every sample, a fraction not rounded; whatever follows the
// last sample's fields is not read. Stops at the block's first failure and
// returns it. The format is a template argument, so that each format gets a
// loop of its own.
template <FieldDelimiter D, bool DecimalComma>
BlockFailure TakeColumns(std::string_view lines, std::size_t first, const FieldPlan& plan,
                         SampleSeries& series) {
  const std::size_t last = plan.Samples * plan.Columns;  // one past the last field read
  std::size_t field = first;
  std::size_t sample = first / plan.Columns + 1;
  auto column = static_cast<int>(first % plan.Columns) + 1;
  const auto columns = static_cast<int>(plan.Columns);
  FieldCursorFor<D> cursor(lines);
  try {
    for (; field < last && !cursor.AtEnd(); ++field) {
      if (column != plan.TimeColumn && column != plan.LoadColumn && column != plan.DispColumn) {
        cursor.Skip();  // text in other columns is read past without harm
      } else {
        Field text;
        double value = 0.0;
        const FieldKind kind = cursor.template NextNumber<DecimalComma>(text, value);
        // two settings that name one column both take its field
        if (column == plan.TimeColumn)
          series.Time[sample] = ScaledValue<D, DecimalComma>(text, kind, value, plan.Factors.Time,
                                                             lines, sample, column);
        if (column == plan.LoadColumn)
          series.Load[sample] = ScaledValue<D, DecimalComma>(text, kind, value, plan.Factors.Load,
                                                             lines, sample, column);
        if (column == plan.DispColumn)
          series.Disp[sample] = ScaledValue<D, DecimalComma>(text, kind, value, plan.Factors.Disp,
                                                             lines, sample, column);
      }
      if (++column > columns) {
        column = 1;
        ++sample;
      }
    }
  } catch (const RuntimeError& error) {
    return {field, error};
  }
  return {};
}

using ColumnTaker = BlockFailure (*)(std::string_view, std::size_t, const FieldPlan&,
                                     SampleSeries&);

template <FieldDelimiter D>
ColumnTaker TakerFor(bool decimalComma) {
  return decimalComma ? &TakeColumns<D, true> : &TakeColumns<D, false>;
}

ColumnTaker TakerFor(const TextFormat& format) {
  switch (format.Delimiter) {
    case FieldDelimiter::Semicolon:
      return TakerFor<FieldDelimiter::Semicolon>(format.DecimalComma);
    case FieldDelimiter::Tab:
      return TakerFor<FieldDelimiter::Tab>(format.DecimalComma);
    case FieldDelimiter::Space:
      return TakerFor<FieldDelimiter::Space>(format.DecimalComma);
    case FieldDelimiter::Comma:
      break;
  }
  return TakerFor<FieldDelimiter::Comma>(format.DecimalComma);
}

// Smallest and largest value of the three series over some samples, and the
// first of them that single precision cannot hold.
struct SeriesRange {
  double TimeMin = std::numeric_limits<double>::infinity();
  double TimeMax = -std::numeric_limits<double>::infinity();
  double LoadMin = std::numeric_limits<double>::infinity();
  double LoadMax = -std::numeric_limits<double>::infinity();
  double DispMin = std::numeric_limits<double>::infinity();
  double DispMax = -std::numeric_limits<double>::infinity();
  std::size_t TooLarge = 0;  // 0: none

  void Take(const SeriesRange& other) {
    TimeMin = std::min(TimeMin, other.TimeMin);
    TimeMax = std::max(TimeMax, other.TimeMax);
    LoadMin = std::min(LoadMin, other.LoadMin);
    LoadMax = std::max(LoadMax, other.LoadMax);
    DispMin = std::min(DispMin, other.DispMin);
    DispMax = std::max(DispMax, other.DispMax);
    if (other.TooLarge != 0 && (TooLarge == 0 || other.TooLarge < TooLarge))
      TooLarge = other.TooLarge;
  }
};

// The samples (from 1) all of whose fields lie in fields [from, to): the
// range [First, End).
struct SampleSpan {
  std::size_t First = 1;
  std::size_t End = 1;
};

SampleSpan SamplesWithin(const FieldPlan& plan, std::size_t from, std::size_t to) {
  const std::size_t columns = plan.Columns;
  SampleSpan span;
  span.First = (from + columns - 1) / columns + 1;
  span.End = std::max(span.First, std::min(to / columns, plan.Samples) + 1);
  return span;
}

SeriesRange RangeOf(const SampleSeries& series, std::size_t from, std::size_t to) {
  SeriesRange range;
  for (std::size_t i = from; i < to; ++i) {
    const double time = series.Time[i];
    const double load = series.Load[i];
    const double disp = series.Disp[i];
    range.TimeMin = std::min(range.TimeMin, time);
    range.TimeMax = std::max(range.TimeMax, time);
    range.LoadMin = std::min(range.LoadMin, load);
    range.LoadMax = std::max(range.LoadMax, load);
    range.DispMin = std::min(range.DispMin, disp);
    range.DispMax = std::max(range.DispMax, disp);
    if (range.TooLarge == 0 && !(FitsSingle(time) && FitsSingle(load) && FitsSingle(disp)))
      range.TooLarge = i;
  }
  return range;
}

// Widening a stored single-precision extreme sample by sample, when the
// comparison holds (the stored extreme against the double sample), ends
// where the largest (smallest) sample puts it: that sample rounded to single
// precision, or the starting value when no sample reaches it.
void WidenMax(float& extreme, double largest) {
  if (static_cast<double>(extreme) <= largest) ToSingle(largest, extreme);
}
void WidenMin(float& extreme, double smallest) {
  if (static_cast<double>(extreme) >= smallest) ToSingle(smallest, extreme);
}

// What the series of a file take: three doubles a sample (time, load and
// displacement; each series also has its unused element 0), allocated below
// whether their columns are read or not. They are the only arrays of a run
// that grow with the samples: the later stages make arrays as long as the
// zero crossings (the sign changes and cycle starts, the noise band's
// stretches), the cycles (a row each), one cycle's steps (the average), the
// blocks (the counts) or a chart's pixels, and the charts draw from the
// series themselves rather than from copies.
constexpr std::uint64_t kSeriesBytesPerSample = 3 * sizeof(double);

// Series below a mebibyte (about 44,000 samples) are not checked: the
// program took more than that to start, and the figures take about 0.2 ms to
// read, more than the whole reading of a small file (the fuzzer reads
// thousands of them a second).
constexpr std::uint64_t kSeriesWorthChecking = std::uint64_t{1} << 20;

// Refuses a file whose series cannot fit in the memory left, before any of
// it is allocated: under a cgroup's limit the system would not refuse the
// allocation but kill the process, without a message, once the series were
// filled. Passes when the figures cannot be read.
void EnsureRoomForSeries(std::size_t samples) {
  const std::uint64_t needed = kSeriesBytesPerSample * (static_cast<std::uint64_t>(samples) + 1);
  if (needed < kSeriesWorthChecking) return;
  const std::optional<std::uint64_t> available = AvailableMemory();
  if (!available || needed <= *available) return;
  throw RuntimeError(error_number::kOutOfMemory, std::to_string(samples) +
                                                     " samples: needs about " + MemoryText(needed) +
                                                     ", " + MemoryText(*available) + " available");
}

std::vector<char>& Scratch() {
  thread_local std::vector<char> scratch;
  return scratch;
}

}  // namespace

SampleSeries ReadSampleTable(const ByteSource& source, const AnalysisSettings& settings,
                             const Coefficients& coefficients, SeriesExtremes& extremes,
                             const std::function<void()>& keepResponsive) {
  const LineReader reader(source);
  const SampleRange range = FindSampleRange(reader, settings.SkipLines);
  const LineBlocks blocks(reader, range, settings.ReadBlockBytes);
  const unsigned threads = ThreadsFor(settings.Threads);
  const TextFormat format = settings.Format;

  // counting: lines and fields, block by block
  std::vector<FieldCount> counts(blocks.Count());
  ForEachChunk(
      blocks.Count(), threads,
      [&](std::size_t block) {
        const std::optional<std::string_view> lines = blocks.Lines(block, Scratch());
        if (!lines) return;
        counts[block] = CountLinesAndFields(*lines, format);
      },
      keepResponsive);
  std::vector<std::size_t> firstField(blocks.Count());
  SampleSeries series;
  std::size_t fields = 0;
  for (std::size_t block = 0; block < blocks.Count(); ++block) {
    firstField[block] = fields;
    fields += counts[block].Fields;
    series.SampleCount += counts[block].Lines;
  }
  series.FieldsPerLine = static_cast<double>(fields) / static_cast<double>(series.SampleCount);

  FieldPlan plan;
  plan.Samples = series.SampleCount;
  plan.Columns =
      std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(series.FieldsPerLine)));
  plan.TimeColumn = settings.TimeColumn;
  plan.LoadColumn = settings.LoadColumn;
  plan.DispColumn = settings.DispColumn;
  plan.Factors = coefficients;
  EnsureRoomForSeries(series.SampleCount);
  try {
    // a series whose column is read gets every element from the file; only
    // the others are set to 0 here, so that the threads are the first to
    // touch the fresh memory of the big ones
    const std::size_t size = series.SampleCount + 1;
    for (auto [values, column] :
         {std::pair{&series.Time, plan.TimeColumn}, std::pair{&series.Load, plan.LoadColumn},
          std::pair{&series.Disp, plan.DispColumn}}) {
      if (column >= 1 && static_cast<std::size_t>(column) <= plan.Columns) {
        ResizeForFilling(*values, size);
        (*values)[0] = 0.0;
      } else {
        values->assign(size, 0.0);
      }
    }
  } catch (const std::bad_alloc&) {
    throw RuntimeError(error_number::kOutOfMemory,
                       "not enough memory for " + std::to_string(series.SampleCount) + " samples");
  }

  // taking the columns
  const ColumnTaker take = TakerFor(format);
  std::vector<BlockFailure> failures(blocks.Count());
  std::vector<SeriesRange> ranges(blocks.Count());
  std::atomic<std::size_t> earliestFailure{kNoField};
  ForEachChunk(
      blocks.Count(), threads,
      [&](std::size_t block) {
        // a block after a failure cannot change which failure comes first
        if (firstField[block] > earliestFailure.load(std::memory_order_relaxed)) return;
        const std::optional<std::string_view> lines = blocks.Lines(block, Scratch());
        if (!lines) return;
        failures[block] = take(*lines, firstField[block], plan, series);
        const std::size_t field = failures[block].Field;
        // the extremes of the block's own samples while they are at hand, as
        // far as the block read them; a sample that another block began or
        // ends is left to the end
        const SampleSpan own = SamplesWithin(
            plan, firstField[block], std::min(field, firstField[block] + counts[block].Fields));
        ranges[block] = RangeOf(series, own.First, own.End);
        std::size_t seen = earliestFailure.load();
        while (field < seen && !earliestFailure.compare_exchange_weak(seen, field)) {
        }
      },
      keepResponsive);
  const BlockFailure* failure = nullptr;
  for (const BlockFailure& each : failures) {
    if (each.Error && (failure == nullptr || each.Field < failure->Field)) failure = &each;
  }

  // the extremes, sample by sample as far as the reading got: a sample's
  // extremes are taken after all of its fields are read, so a sample too
  // large for single precision before the failing field's sample comes first.
  // The pieces are joined in the samples' order, as one pass would meet them.
  const std::size_t failingField = failure ? failure->Field : kNoField;
  const std::size_t samplesRead =
      failure ? failure->Field / plan.Columns : series.SampleCount;  // complete ones
  SeriesRange whole;
  for (std::size_t block = 0; block < blocks.Count(); ++block) {
    const std::size_t first = firstField[block];
    if (first > failingField) break;
    if (counts[block].Fields == 0) continue;
    if (first % plan.Columns != 0) {
      // the sample that began in an earlier block
      const std::size_t sample = first / plan.Columns + 1;
      if (sample <= samplesRead) whole.Take(RangeOf(series, sample, sample + 1));
    }
    whole.Take(ranges[block]);
  }
  if (whole.TooLarge != 0) {
    throw RuntimeError(error_number::kOverflow,
                       "value too large at sample " + std::to_string(whole.TooLarge));
  }
  if (failure) throw *failure->Error;
  WidenMax(extremes.TimeMax, whole.TimeMax);
  WidenMax(extremes.DispMax, whole.DispMax);
  WidenMax(extremes.LoadMax, whole.LoadMax);
  WidenMin(extremes.TimeMin, whole.TimeMin);
  WidenMin(extremes.DispMin, whole.DispMin);
  WidenMin(extremes.LoadMin, whole.LoadMin);
  return series;
}

SampleSeries ReadSampleTable(std::string_view fileText, const AnalysisSettings& settings,
                             const Coefficients& coefficients, SeriesExtremes& extremes,
                             const std::function<void()>& keepResponsive) {
  const TextSource source(fileText);
  return ReadSampleTable(source, settings, coefficients, extremes, keepResponsive);
}

Amplitudes AmplitudesOf(const SeriesExtremes& extremes) {
  Amplitudes amplitudes;
  amplitudes.Disp = extremes.DispMax;
  if (amplitudes.Disp < std::fabs(extremes.DispMin)) amplitudes.Disp = std::fabs(extremes.DispMin);
  amplitudes.Load = extremes.LoadMax;
  if (amplitudes.Load < std::fabs(extremes.LoadMin)) amplitudes.Load = std::fabs(extremes.LoadMin);
  return amplitudes;
}

}  // namespace hystrel
