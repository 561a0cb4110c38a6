#include "analysis/SampleTableReader.h"

#include <cmath>
#include <cstring>
#include <new>
#include <optional>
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

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a digit, the character c and a digit follow each other in text.
bool HasBetweenDigits(std::string_view text, char c) {
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == c && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) return true;
  }
  return false;
}

// Numbers joined by a character that the format does not split at are the
// usual sign of a file exported with other settings. The detail says which
// setting would read it; the reader never guesses on its own.
std::string FormatHint(std::string_view text, const TextFormat& format) {
  struct Suggestion {
    const char* change;
    const char* option;
  };
  std::optional<Suggestion> suggestion;
  if (format.Delimiter != FieldDelimiter::Semicolon && text.find(';') != std::string_view::npos) {
    suggestion = {"the fields seem to be separated by semicolons: set the delimiter to semicolon",
                  "--delimiter semicolon"};
  } else if (format.Delimiter != FieldDelimiter::Tab && text.find('\t') != std::string_view::npos) {
    suggestion = {"the fields seem to be separated by tabs: set the delimiter to tab",
                  "--delimiter tab"};
  } else if (format.Delimiter != FieldDelimiter::Space &&
             text.find(' ') != std::string_view::npos) {
    suggestion = {"the fields seem to be separated by blanks: set the delimiter to space",
                  "--delimiter space"};
  } else if (!format.DecimalComma && HasBetweenDigits(text, ',')) {
    suggestion = {"the numbers seem to have a decimal comma: set the decimal comma",
                  "--decimal-comma"};
  } else if (format.DecimalComma && HasBetweenDigits(text, '.')) {
    suggestion = {"the numbers seem to have a decimal point: clear the decimal comma",
                  "no --decimal-comma"};
  }
  if (!suggestion) return {};
  return std::string("; ") + suggestion->change + " (Analysis > Settings... in the window, " +
         suggestion->option + " in the batch tool)";
}

[[noreturn, gnu::cold, gnu::noinline]] void FailOnField(const Field& field, FieldKind kind,
                                                        const TextFormat& format,
                                                        std::size_t sample, int column) {
  if (kind == FieldKind::Text) {
    throw RuntimeError(error_number::kTypeMismatch,
                       "text \"" + std::string(field.Text.substr(0, 40)) + "\"" +
                           Where(sample, column) + FormatHint(field.Text, format));
  }
  throw RuntimeError(error_number::kOverflow, "number too large" + Where(sample, column));
}

template <FieldDelimiter D, bool DecimalComma>
inline double ScaledValue(const Field& field, float coefficient, std::size_t sample, int column) {
  double value = 0.0;
  const FieldKind kind = FieldNumberIn<DecimalComma>(field, value);
  const double scaled = static_cast<double>(coefficient) * value;
  if (kind != FieldKind::Number || std::isinf(scaled)) {
    // an infinite product of a finite number is an overflow too
    FailOnField(field, kind == FieldKind::Text ? kind : FieldKind::Overflow,
                TextFormat{D, DecimalComma}, sample, column);
  }
  return scaled;
}

// Takes the selected columns of every sample into the series. The format
// is a template argument, so that each format gets a loop of its own.
template <FieldDelimiter D, bool DecimalComma>
void ReadColumns(std::string_view text, const AnalysisSettings& settings,
                 const Coefficients& coefficients, SampleSeries& series, SeriesExtremes& extremes,
                 const std::function<void()>& keepResponsive) {
  // columns 1 .. FieldsPerLine are read for every sample, a fraction not rounded
  const auto fieldsPerSample = static_cast<int>(std::floor(series.FieldsPerLine));
  const int timeColumn = settings.TimeColumn;
  const int loadColumn = settings.LoadColumn;
  const int dispColumn = settings.DispColumn;
  FieldCursorFor<D> cursor(text);
  for (std::size_t i = 1; i <= series.SampleCount; ++i) {
    for (int c = 1; c <= fieldsPerSample; ++c) {
      if (c != timeColumn && c != loadColumn && c != dispColumn) {
        cursor.Skip();  // text in other columns is read past without harm
        continue;
      }
      const Field field = cursor.Next();
      // two settings that name one column both take its field
      if (c == timeColumn)
        series.Time[i] = ScaledValue<D, DecimalComma>(field, coefficients.Time, i, c);
      if (c == loadColumn)
        series.Load[i] = ScaledValue<D, DecimalComma>(field, coefficients.Load, i, c);
      if (c == dispColumn)
        series.Disp[i] = ScaledValue<D, DecimalComma>(field, coefficients.Disp, i, c);
    }
    UpdateExtremes(extremes, series.Time[i], series.Load[i], series.Disp[i], i);
    if (i % kSamplesBetweenEvents == 0 && keepResponsive) keepResponsive();
  }
}

template <FieldDelimiter D>
void ReadColumnsWith(std::string_view text, const AnalysisSettings& settings,
                     const Coefficients& coefficients, SampleSeries& series,
                     SeriesExtremes& extremes, const std::function<void()>& keepResponsive) {
  if (settings.Format.DecimalComma) {
    ReadColumns<D, true>(text, settings, coefficients, series, extremes, keepResponsive);
  } else {
    ReadColumns<D, false>(text, settings, coefficients, series, extremes, keepResponsive);
  }
}

void ReadSelectedColumns(std::string_view text, const AnalysisSettings& settings,
                         const Coefficients& coefficients, SampleSeries& series,
                         SeriesExtremes& extremes, const std::function<void()>& keepResponsive) {
  switch (settings.Format.Delimiter) {
    case FieldDelimiter::Comma:
      return ReadColumnsWith<FieldDelimiter::Comma>(text, settings, coefficients, series, extremes,
                                                    keepResponsive);
    case FieldDelimiter::Semicolon:
      return ReadColumnsWith<FieldDelimiter::Semicolon>(text, settings, coefficients, series,
                                                        extremes, keepResponsive);
    case FieldDelimiter::Tab:
      return ReadColumnsWith<FieldDelimiter::Tab>(text, settings, coefficients, series, extremes,
                                                  keepResponsive);
    case FieldDelimiter::Space:
      return ReadColumnsWith<FieldDelimiter::Space>(text, settings, coefficients, series, extremes,
                                                    keepResponsive);
  }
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
  // but the last sample line keeps its own trailing blanks: with the tab
  // delimiter, a tab there ends a field
  while (end < rest.size() && (rest[end] == ' ' || rest[end] == '\t')) ++end;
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
  series.FieldsPerLine = static_cast<double>(CountFields(lines.Text, settings.Format)) /
                         static_cast<double>(series.SampleCount);
  try {
    series.Time.assign(series.SampleCount + 1, 0.0);
    series.Load.assign(series.SampleCount + 1, 0.0);
    series.Disp.assign(series.SampleCount + 1, 0.0);
  } catch (const std::bad_alloc&) {
    throw RuntimeError(error_number::kOutOfMemory,
                       "not enough memory for " + std::to_string(series.SampleCount) + " samples");
  }
  ReadSelectedColumns(lines.Text, settings, coefficients, series, extremes, keepResponsive);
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
