// Fuzzes the data file reader and the number texts it and the settings boxes
// depend on. The reader may refuse a file only with a RuntimeError of its
// own numbers; whatever it accepts must satisfy the series' invariants, and
// every number text must read as strtod reads it.

#include <bit>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "analysis/FieldValue.h"
#include "analysis/LineEnds.h"
#include "analysis/SampleRange.h"
#include "analysis/SampleTableReader.h"
#include "common/NumericValue.h"
#include "files/ByteSource.h"
#include "files/RuntimeError.h"

namespace {

using namespace hystrel;
using hystrel::fuzz::Fail;

// Escapes a text for failure messages. Printable ASCII other than the backslash is kept; every
// other byte, the backslash included, becomes \xHH, so a tab shows as \x09 and the output cannot
// be misread. Only the first 80 characters are shown, with "..." before the closing quote when the
// text is longer.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && c != '\\') {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", u);
      shown += escape;
    }
  }
  return "\"" + shown + (text.size() > 80 ? "...\"" : "\"");
}

// Compares bit patterns: 0.0 and -0.0 differ here although == calls them equal, and a NaN matches
// a NaN with the same bits.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// strtod's reading of a text, with a D exponent read as E. whole is true when
// strtod took every character.
double StrtodValue(std::string_view text, bool& whole) {
  // The copy supplies strtod's terminating NUL and turns D exponents into e, so "1D3" reads as
  // 1000.
  std::string buffer(text);
  for (char& c : buffer) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(buffer.c_str(), &end);
  // An empty text never counts as read whole, although strtod's end then equals its start.
  whole = !buffer.empty() && end == buffer.c_str() + buffer.size();
  return value;
}

// Characters a decimal number is made of; a text of nothing else that strtod
// reads whole can be no hexadecimal number, infinity or NaN.
bool OnlyDecimalCharacters(std::string_view text) {
  // Leaves out the letters of hexadecimal, inf and nan, so only texts made of these characters can
  // be held against IsDecimalNumber for refusing.
  for (const char c : text) {
    const bool fits = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' ||
                      c == 'E' || c == 'd' || c == 'D';
    if (!fits) return false;
  }
  return true;
}

// The settings boxes' readings of any text.
void CheckBoxReadings(std::string_view text) {
  // NumericValue must give a number for every text, whatever its content.
  const double value = NumericValue(text);
  FUZZ_CHECK(!std::isnan(value), "NumericValue gives NaN");

  // When WholeNumber16 gives a value, it must be the nearest whole number, with ties going to the
  // even one: 2.5 must give 2 and 3.5 must give 4.
  const auto whole = WholeNumber16(text);
  if (whole) {
    const double distance = std::fabs(static_cast<double>(*whole) - value);
    FUZZ_CHECK(distance <= 0.5, "WholeNumber16 is more than a half away from the value");
    if (distance == 0.5)
      FUZZ_CHECK(*whole % 2 == 0, "WholeNumber16 rounds a half to an odd number");
  } else {
    // Refusal is allowed only when rounding leaves the 16-bit range. 32767.5 ties to 32768, which
    // does not fit, and so may be refused. -32768.5 ties to -32768, which fits and must be
    // accepted; hence < rather than <= on that side.
    FUZZ_CHECK(value >= 32767.5 || value < -32768.5,
               "WholeNumber16 refuses " + Shown(text) + ", whose value fits");
  }

  const auto single = SingleValue(text);
  const double magnitude = std::fabs(value);
  // FLT_MAX plus half its unit in the last place, 2^104 / 2 = 2^103. Values below this round to
  // FLT_MAX; values from it on round to infinity.
  const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
  if (single) {
    FUZZ_CHECK(std::isfinite(*single), "SingleValue gives an infinity");
    // Within range, the result must equal the ordinary float rounding. Between FLT_MAX and the
    // limit it must be FLT_MAX of the value's sign.
    if (magnitude <= static_cast<double>(FLT_MAX)) {
      FUZZ_CHECK(*single == static_cast<float>(value),
                 "SingleValue differs from the rounded value");
    } else {
      FUZZ_CHECK(std::fabs(*single) == FLT_MAX,
                 "SingleValue above the range is not the largest single");
    }
  } else {
    // A refusal is allowed only at or beyond the limit, which includes the infinity of an
    // overflowing text.
    FUZZ_CHECK(magnitude >= limit, "SingleValue refuses " + Shown(text) + ", which fits");
  }
}

// A text as a data field and as a whole decimal number, against strtod.
void CheckNumberText(std::string_view text) {
  bool whole = false;
  const double expected = StrtodValue(text, whole);
  const bool decimal = IsDecimalNumber(text);
  // The check runs both ways. IsDecimalNumber must accept no text that strtod stops inside. It
  // must also refuse no text made only of decimal characters that strtod reads whole. Other texts,
  // such as ones with leading blanks or hexadecimal ones, may be read whole by strtod and still be
  // refused.
  if (decimal) {
    FUZZ_CHECK(whole, "IsDecimalNumber accepts " + Shown(text) + ", which strtod stops in");
  } else if (whole && OnlyDecimalCharacters(text)) {
    Fail("IsDecimalNumber refuses " + Shown(text) + ", which strtod reads whole");
  }

  // Starts at -1.0, so a value left unwritten cannot pass the checks against 0.0.
  double fieldValue = -1.0;
  const FieldKind kind = FieldNumber(Field{text, false}, fieldValue);
  // An empty field must read as +0.0, bit for bit.
  if (text.empty()) {
    FUZZ_CHECK(kind == FieldKind::Number && SameBits(fieldValue, 0.0), "an empty field is not 0");
  } else if (!decimal) {
    FUZZ_CHECK(kind == FieldKind::Text, "FieldNumber takes " + Shown(text) + " for a number");
  } else {
    double converted = -1.0;
    // strtod gives an infinity on overflow, so being in range means giving a finite result. A text
    // that underflows to 0 or to a subnormal still counts as in range.
    const bool inRange = ConvertDecimalNumber(text, converted);
    FUZZ_CHECK(inRange == std::isfinite(expected),
               "ConvertDecimalNumber misjudges the range of " + Shown(text));
    if (inRange) {
      FUZZ_CHECK(SameBits(converted, expected),
                 "ConvertDecimalNumber differs from strtod for " + Shown(text));
      FUZZ_CHECK(kind == FieldKind::Number, "FieldNumber overflows on " + Shown(text));
      // the quick path must round exactly as strtod does
      FUZZ_CHECK(SameBits(fieldValue, expected),
                 "FieldNumber differs from strtod for " + Shown(text));
      FUZZ_CHECK(SameBits(NumericValue(text), expected),
                 "NumericValue differs from strtod for " + Shown(text));
    } else {
      FUZZ_CHECK(kind == FieldKind::Overflow, "FieldNumber misses the overflow of " + Shown(text));
      // The text is non-empty here, so its first character decides the sign of the infinity.
      FUZZ_CHECK(NumericValue(text) == (text[0] == '-' ? -HUGE_VAL : HUGE_VAL),
                 "NumericValue of an overflow is not an infinity of its sign");
    }
  }
  // Every text, whether decimal or not, also passes through the settings boxes' readings.
  CheckBoxReadings(text);
}

// The quick ways through the fields (NextNumber, and Skip for every third
// field) meet the fields the general walk meets, with the values FieldNumber
// gives, bit for bit.
void CheckQuickWays(std::string_view text, FieldDelimiter delimiter) {
  // Two cursors walk the same text. general takes each field with Next, while quick takes every
  // third field with Skip and the others with NextNumber. Fields are compared by pointer and
  // length, so both must hand out views into the same text.
  for (const bool decimalComma : {false, true}) {
    const TextFormat format{delimiter, decimalComma};
    FieldCursor quick(text, format);
    FieldCursor general(text, format);
    // k starts at 1, so fields 3, 6, 9 and so on are the skipped ones.
    for (std::size_t k = 1; !general.AtEnd(); ++k) {
      // Checked before each field, so the quick cursor may not end while the general walk still
      // has fields.
      FUZZ_CHECK(!quick.AtEnd(), "the quick walk ends early");
      const Field field = general.Next();
      if (k % 3 == 0) {
        quick.Skip();
        continue;
      }
      double value = -1.0;
      double quickValue = -1.0;
      const FieldKind kind = FieldNumber(field, value, decimalComma);
      Field quickField;
      const FieldKind quickKind = quick.NextNumber(quickField, quickValue);
      FUZZ_CHECK(quickField.Text.data() == field.Text.data() &&
                     quickField.Text.size() == field.Text.size() &&
                     quickField.Quoted == field.Quoted,
                 "the quick walk meets another field than " + Shown(field.Text));
      FUZZ_CHECK(quickKind == kind, "NextNumber classifies " + Shown(field.Text) + " otherwise");
      // Values are compared only for numbers; for text and overflow only the kind must agree.
      if (kind == FieldKind::Number) {
        FUZZ_CHECK(SameBits(quickValue, value),
                   "NextNumber reads " + Shown(field.Text) + " otherwise");
      }
    }
    FUZZ_CHECK(quick.AtEnd(), "the quick walk runs past the end");
  }
}

// Walks the fields of sample lines with each delimiter: every field lies
// inside the text, has no blanks around it and no delimiter in it, and the
// walk meets as many fields as CountFields counts (whose quick path counts
// delimiters instead).
void CheckFields(std::string_view text, FieldDelimiter delimiter) {
  // A tab counts as a blank around fields unless the tab itself is the delimiter.
  const bool tabIsBlank = delimiter != FieldDelimiter::Tab;
  const auto isBlank = [tabIsBlank](char c) { return c == ' ' || (c == '\t' && tabIsBlank); };
  const char separator = DelimiterCharacter(delimiter);
  FieldCursor cursor(text, TextFormat{delimiter, false});
  std::size_t fields = 0;
  while (!cursor.AtEnd()) {
    const Field field = cursor.Next();
    ++fields;
    // A text of n characters holds at most n + 1 fields, so more means the walk has stopped
    // advancing.
    FUZZ_CHECK(fields <= text.size() + 1, "the field walk does not end");
    const std::string_view t = field.Text;
    // An empty field's view may point anywhere, so only non-empty fields are checked for position
    // and blanks.
    if (!t.empty()) {
      FUZZ_CHECK(t.data() >= text.data() && t.data() + t.size() <= text.data() + text.size(),
                 "a field lies outside the text");
      FUZZ_CHECK(!isBlank(t.front()) && !isBlank(t.back()), "a field keeps a blank");
    }
    FUZZ_CHECK(t.find('\n') == std::string_view::npos, "a field runs across a line end");
    if (field.Quoted) {
      FUZZ_CHECK(t.find('"') == std::string_view::npos, "a quoted field holds a quote");
    } else {
      FUZZ_CHECK(t.find(separator) == std::string_view::npos,
                 "an unquoted field holds a delimiter");
      if (delimiter == FieldDelimiter::Space) {
        FUZZ_CHECK(t.find('\t') == std::string_view::npos, "an unquoted field holds a tab");
      }
    }
    // Number checks run only in the comma pass, so each field is checked once and not four times.
    if (delimiter == FieldDelimiter::Comma) CheckNumberText(t);
  }
  FUZZ_CHECK(CountFields(text, TextFormat{delimiter, false}) == fields,
             "CountFields differs from the field walk");
  CheckQuickWays(text, delimiter);
}

// With the decimal comma, a field reads as the same field with its comma and
// point exchanged reads with the decimal point.
void CheckDecimalComma(std::string_view text) {
  // Swapping the two characters maps a decimal-comma text onto its decimal-point form: "1.000,5"
  // becomes "1,000.5". Both readings must agree in kind, and for numbers bit for bit.
  std::string exchanged(text);
  for (char& c : exchanged) c = c == ',' ? '.' : c == '.' ? ',' : c;
  double withComma = -1.0;
  double withPoint = -1.0;
  const FieldKind commaKind = FieldNumber(Field{text, false}, withComma, true);
  const FieldKind pointKind = FieldNumber(Field{exchanged, false}, withPoint, false);
  FUZZ_CHECK(commaKind == pointKind, "the decimal comma classifies " + Shown(text) + " otherwise");
  if (commaKind == FieldKind::Number) {
    FUZZ_CHECK(SameBits(withComma, withPoint),
               "the decimal comma reads " + Shown(text) + " otherwise");
  }
}

// A sample's single-precision rounding lies within its series' extremes.
bool WithinExtremes(double sample, float min, float max) {
  // The extremes are singles, so the sample is rounded to single precision before it is compared;
  // a sample that does not fit fails.
  float rounded = 0.0f;
  return ToSingle(sample, rounded) && min <= rounded && rounded <= max;
}

// The sample lines as the reader sees them, in one piece.
struct SampleLines {
  std::string Text;
  std::size_t LineCount = 0;
};

// Reads the range that FindSampleRange finds and copies it into Text. Any RuntimeError from
// finding or reading the range passes on to the caller.
SampleLines FindSampleLines(std::string_view content, int skipLines) {
  const TextSource source(content);
  const LineReader reader(source);
  const SampleRange range = FindSampleRange(reader, skipLines);
  std::vector<char> scratch;
  SampleLines lines;
  lines.Text = std::string(reader.Read(range.Begin, range.End - range.Begin, scratch));
  // The count is the number of '\n' plus one, because the range does not end in a line end: "a\nb"
  // counts 2.
  lines.LineCount = 1;
  for (const char c : lines.Text) lines.LineCount += c == '\n' ? 1 : 0;
  return lines;
}

// The range must not be empty. It must not end in '\r' or '\n', and its last character other than
// a space or tab must not be a line end, so trailing blank lines lie outside it.
void CheckSampleLines(const SampleLines& lines) {
  FUZZ_CHECK(!lines.Text.empty(), "the sample lines are empty");
  const char last = lines.Text.back();
  FUZZ_CHECK(last != '\r' && last != '\n', "the sample lines end with a line end");
  const std::size_t content = lines.Text.find_last_not_of(" \t");
  FUZZ_CHECK(content != std::string_view::npos && lines.Text[content] != '\r' &&
                 lines.Text[content] != '\n',
             "the sample lines end with a blank line");
}

// Reading in blocks, on several threads, gives what one thread reading one
// block gives, failures included.
void CheckBlocks(const fuzz::FuzzInput& input, const Coefficients& coefficients,
                 const SampleSeries& series, const SeriesExtremes& x, const std::string& failure) {
  // The reference read uses one thread and a block larger than the content, so the whole file
  // forms a single block.
  AnalysisSettings whole = input.Settings;
  whole.Threads = 1;
  whole.ReadBlockBytes = input.Content.size() + 1;
  SeriesExtremes wholeX;
  SampleSeries wholeSeries;
  std::string wholeFailure;
  try {
    wholeSeries = ReadSampleTable(input.Content, whole, coefficients, wholeX, [] {});
  } catch (const RuntimeError& error) {
    wholeFailure = std::to_string(error.Number()) + " " + error.what();
  }
  // Failures are compared by error number and message together.
  FUZZ_CHECK(failure == wholeFailure,
             "blocks fail otherwise: [" + failure + "] against [" + wholeFailure + "]");
  // After a failure the results are not compared, since the failing read produced none.
  if (!failure.empty()) return;
  FUZZ_CHECK(series.SampleCount == wholeSeries.SampleCount &&
                 SameBits(series.FieldsPerLine, wholeSeries.FieldsPerLine),
             "blocks count otherwise");
  FUZZ_CHECK(series.Time == wholeSeries.Time && series.Load == wholeSeries.Load &&
                 series.Disp == wholeSeries.Disp,
             "blocks read other values");
  // The extremes are compared byte for byte, so even 0.0f against -0.0f would count as a
  // difference.
  FUZZ_CHECK(std::memcmp(&x, &wholeX, sizeof x) == 0, "blocks find other extremes");
}

void CheckReader(const fuzz::FuzzInput& input) {
  // The coefficients are read with SingleValue, as the settings boxes read them.
  const auto time = SingleValue(input.Settings.Coefficients.Time);
  const auto load = SingleValue(input.Settings.Coefficients.Load);
  const auto disp = SingleValue(input.Settings.Coefficients.Disp);
  if (!time || !load || !disp) return;  // the run refuses these before reading
  const Coefficients coefficients{*time, *load, *disp};
  const AnalysisSettings& settings = input.Settings;

  SeriesExtremes x;
  SampleSeries series;
  try {
    series = ReadSampleTable(input.Content, settings, coefficients, x, [] {});
  } catch (const RuntimeError& error) {
    // The blocks must fail alike: the failure text takes the place of the results in the
    // comparison.
    CheckBlocks(input, coefficients, series, x,
                std::to_string(error.Number()) + " " + error.what());
    const int number = error.Number();
    // The reader may fail only with one of these four error numbers.
    FUZZ_CHECK(number == error_number::kOverflow || number == error_number::kOutOfMemory ||
                   number == error_number::kTypeMismatch ||
                   number == error_number::kInputPastEndOfFile,
               ("the reader failed with error " + std::to_string(number)));
    FUZZ_CHECK(std::strlen(error.what()) > 0, "the reader failed without saying what");
    // An end-of-file failure is allowed only when the content has no sample lines at all.
    if (number == error_number::kInputPastEndOfFile) {
      bool found = true;
      try {
        FindSampleLines(input.Content, settings.SkipLines);
      } catch (const RuntimeError&) {
        found = false;
      }
      FUZZ_CHECK(!found, "error 62 for a file that has sample lines");
    }
    return;
  }

  CheckBlocks(input, coefficients, series, x, {});
  const SampleLines lines = FindSampleLines(input.Content, settings.SkipLines);
  CheckSampleLines(lines);
  const std::size_t n = series.SampleCount;
  // Accepted content yields one sample per sample line. Each series holds n + 1 elements with
  // element 0 at 0, so samples are indexed from 1 to n.
  FUZZ_CHECK(n >= 1 && n == lines.LineCount, "the sample count is not the line count");
  FUZZ_CHECK(
      series.Time.size() == n + 1 && series.Load.size() == n + 1 && series.Disp.size() == n + 1,
      "a series does not hold sample count + 1 elements");
  FUZZ_CHECK(series.Time[0] == 0.0 && series.Load[0] == 0.0 && series.Disp[0] == 0.0,
             "element 0 of a series is not 0");
  const std::size_t fields = CountFields(lines.Text, settings.Format);
  FUZZ_CHECK(fields >= n, "fewer fields than lines");
  // FieldsPerLine must be exactly this quotient, computed the same way: lines of 3, 3 and 2 fields
  // give 8 / 3.
  FUZZ_CHECK(series.FieldsPerLine == static_cast<double>(fields) / static_cast<double>(n),
             "FieldsPerLine is not fields over lines");

  for (const float extreme : {x.TimeMin, x.TimeMax, x.LoadMin, x.LoadMax, x.DispMin, x.DispMax}) {
    FUZZ_CHECK(std::isfinite(extreme), "an extreme is not finite");
  }
  FUZZ_CHECK(x.TimeMin <= x.TimeMax && x.LoadMin <= x.LoadMax && x.DispMin <= x.DispMax,
             "a minimum lies above its maximum");
  const Amplitudes amplitudes = AmplitudesOf(x);
  FUZZ_CHECK(std::isfinite(amplitudes.Disp) && amplitudes.Disp >= 0.0f &&
                 std::isfinite(amplitudes.Load) && amplitudes.Load >= 0.0f,
             "an amplitude is negative or not finite");

  // a column beyond the fields of a line is never read: its series stays 0
  const double readColumns = std::floor(series.FieldsPerLine);
  const bool timeRead = settings.TimeColumn <= readColumns;
  const bool loadRead = settings.LoadColumn <= readColumns;
  const bool dispRead = settings.DispColumn <= readColumns;
  // Starts at 1, because element 0 was checked above.
  for (std::size_t i = 1; i <= n; ++i) {
    const double t = series.Time[i], l = series.Load[i], d = series.Disp[i];
    FUZZ_CHECK(std::isfinite(t) && std::isfinite(l) && std::isfinite(d), "a sample is not finite");
    FUZZ_CHECK(timeRead || t == 0.0, "an unread time column is not 0");
    FUZZ_CHECK(loadRead || l == 0.0, "an unread load column is not 0");
    FUZZ_CHECK(dispRead || d == 0.0, "an unread displacement column is not 0");
    FUZZ_CHECK(WithinExtremes(t, x.TimeMin, x.TimeMax), "a time lies beyond its extremes");
    FUZZ_CHECK(WithinExtremes(l, x.LoadMin, x.LoadMax), "a load lies beyond its extremes");
    FUZZ_CHECK(WithinExtremes(d, x.DispMin, x.DispMax), "a displacement lies beyond its extremes");
  }
}

// Rounding to single precision: the nearest single, the largest one up to
// half a unit above it, and a refusal from there on (NaN included).
void CheckToSingle(double value) {
  // Uses the same limit as CheckBoxReadings. fabs of a NaN is not below the limit, so a NaN must
  // be refused.
  float single = 0.0f;
  const bool fits = ToSingle(value, single);
  const double magnitude = std::fabs(value);
  const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
  FUZZ_CHECK(fits == (magnitude < limit), "ToSingle misjudges the single range");
  if (!fits) return;
  if (magnitude <= static_cast<double>(FLT_MAX)) {
    // The sign bit is checked as well, because == alone would let -0.0 come back as +0.0.
    FUZZ_CHECK(single == static_cast<float>(value) && std::signbit(single) == std::signbit(value),
               "ToSingle is not the rounded value");
  } else {
    FUZZ_CHECK(single == (value < 0 ? -FLT_MAX : FLT_MAX), "ToSingle above the range");
  }
}

}  // namespace

// The settings header drives CheckReader. The sample lines are then walked with skip 0 under each
// of the four delimiters, every raw line is read as a box text, and the first eight bytes are read
// as a double.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input;
  // Inputs shorter than the settings header are ignored.
  if (!fuzz::SplitInput(data, size, input)) return 0;
  const std::string_view content = input.Content;

  CheckReader(input);

  // every field of the content as the reader would walk it
  try {
    // Skips no lines, whatever the settings say. The only failure allowed is the end-of-file error
    // for content without sample lines.
    const SampleLines lines = FindSampleLines(content, 0);
    CheckSampleLines(lines);
    for (const FieldDelimiter delimiter : {FieldDelimiter::Comma, FieldDelimiter::Semicolon,
                                           FieldDelimiter::Tab, FieldDelimiter::Space}) {
      CheckFields(lines.Text, delimiter);
    }
    // Only the first 64 characters of the sample lines go through the decimal comma check.
    CheckDecimalComma(lines.Text.substr(0, 64));
  } catch (const RuntimeError& error) {
    FUZZ_CHECK(error.Number() == error_number::kInputPastEndOfFile, "FindSampleLines fails oddly");
  }

  // every raw line, as a box's text would be
  std::size_t begin = 0;
  // <= also checks the empty piece after a final '\n' and the empty content: "1\n" checks "1" and
  // then "". Setting begin to end + 1 takes it past the size after the last piece.
  while (begin <= content.size()) {
    std::size_t end = content.find('\n', begin);
    if (end == std::string_view::npos) end = content.size();
    CheckNumberText(content.substr(begin, end - begin));
    begin = end + 1;
  }

  // The first eight bytes as a double reach NaNs, infinities and subnormals, which texts cannot
  // give to ToSingle directly.
  if (content.size() >= sizeof(double)) {
    double value = 0.0;
    // memcpy reads the bytes whatever the alignment of data.
    std::memcpy(&value, content.data(), sizeof value);
    CheckToSingle(value);
  }
  return 0;
}
