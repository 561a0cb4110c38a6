#include "analysis/SampleTableReader.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "analysis/ByteCount.h"
#include "analysis/FieldValue.h"
#include "analysis/RuntimeError.h"
#include "common/NumericValue.h"

namespace hystrel {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kSamplesBetweenEvents = 100000;

bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void PastEndOfFile(const std::string& what) {
  throw RuntimeError(error_number::kInputPastEndOfFile, what);
}

// The stored single-precision extreme becomes the double sample when the
// comparison holds; a sample too large for single precision is an overflow.
inline void Widen(float& extreme, double sample, bool take, std::size_t sampleIndex) {
  if (!take) return;
  if (!ToSingle(sample, extreme)) {
    throw RuntimeError(error_number::kOverflow,
                       "value too large at sample " + std::to_string(sampleIndex));
  }
}

void UpdateExtremes(SeriesExtremes& x, double time, double load, double disp, std::size_t i) {
  Widen(x.TimeMax, time, static_cast<double>(x.TimeMax) <= time, i);
  Widen(x.DispMax, disp, static_cast<double>(x.DispMax) <= disp, i);
  Widen(x.LoadMax, load, static_cast<double>(x.LoadMax) <= load, i);
  Widen(x.TimeMin, time, static_cast<double>(x.TimeMin) >= time, i);
  Widen(x.DispMin, disp, static_cast<double>(x.DispMin) >= disp, i);
  Widen(x.LoadMin, load, static_cast<double>(x.LoadMin) >= load, i);
}

std::string Where(std::size_t sample, int column) {
  return " in column " + std::to_string(column) + " of sample " + std::to_string(sample);
}

inline double ScaledValue(const Field& field, float coefficient, std::size_t sample, int column) {
  double value = 0.0;
  const FieldKind kind = FieldNumber(field, value);
  if (kind == FieldKind::Text) {
    throw RuntimeError(
        error_number::kTypeMismatch,
        "text \"" + std::string(field.Text.substr(0, 40)) + "\"" + Where(sample, column));
  }
  const double scaled = static_cast<double>(coefficient) * value;
  if (kind == FieldKind::Overflow || std::isinf(scaled)) {
    throw RuntimeError(error_number::kOverflow, "number too large" + Where(sample, column));
  }
  return scaled;
}

}  // namespace

SampleLines FindSampleLines(std::string_view fileText, int skipLines) {
  std::string_view rest = fileText;
  // a byte-order mark is not part of the first line
  if (rest.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) {
    rest.remove_prefix(kUtf8ByteOrderMark.size());
  }
  for (int line = 1; line <= skipLines; ++line) {
    if (rest.empty())
      PastEndOfFile("the file ends within the " + std::to_string(skipLines) + " lines to skip");
    const std::size_t lineFeed = rest.find('\n');
    rest.remove_prefix(lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1);
  }
  // blank lines at the end of the file are not samples
  std::size_t end = rest.size();
  while (end > 0 && IsBlankOrLineEnd(rest[end - 1])) --end;
  if (end == 0) PastEndOfFile("no sample line follows the skipped lines");
  SampleLines lines;
  lines.Text = rest.substr(0, end);
  lines.LineCount = CountBytes(lines.Text, [](char c) { return c == '\n'; }) + 1;
  return lines;
}

SampleSeries ReadSampleTable(std::string_view fileText, const AnalysisSettings& settings,
                             const Coefficients& coefficients, SeriesExtremes& extremes,
                             const std::function<void()>& keepResponsive) {
  const SampleLines lines = FindSampleLines(fileText, settings.SkipLines);
  SampleSeries series;
  series.SampleCount = lines.LineCount;
  series.FieldsPerLine =
      static_cast<double>(CountFields(lines.Text)) / static_cast<double>(series.SampleCount);
  try {
    series.Time.assign(series.SampleCount + 1, 0.0);
    series.Load.assign(series.SampleCount + 1, 0.0);
    series.Disp.assign(series.SampleCount + 1, 0.0);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(error_number::kOutOfMemory,
                       "not enough memory for " + std::to_string(series.SampleCount) + " samples");
  }
  // columns 1 .. FieldsPerLine are read for every sample, a fraction not rounded
  const auto fieldsPerSample = static_cast<int>(std::floor(series.FieldsPerLine));
  const int timeColumn = settings.TimeColumn;
  const int loadColumn = settings.LoadColumn;
  const int dispColumn = settings.DispColumn;
  FieldCursor cursor(lines.Text);
  for (std::size_t i = 1; i <= series.SampleCount; ++i) {
    for (int c = 1; c <= fieldsPerSample; ++c) {
      if (c != timeColumn && c != loadColumn && c != dispColumn) {
        cursor.Skip();  // text in other columns is read past without harm
        continue;
      }
      const Field field = cursor.Next();
      // two settings that name one column both take its field
      if (c == timeColumn) series.Time[i] = ScaledValue(field, coefficients.Time, i, c);
      if (c == loadColumn) series.Load[i] = ScaledValue(field, coefficients.Load, i, c);
      if (c == dispColumn) series.Disp[i] = ScaledValue(field, coefficients.Disp, i, c);
    }
    UpdateExtremes(extremes, series.Time[i], series.Load[i], series.Disp[i], i);
    if (i % kSamplesBetweenEvents == 0 && keepResponsive) keepResponsive();
  }
  return series;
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
