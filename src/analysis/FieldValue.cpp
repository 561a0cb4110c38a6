#include "analysis/FieldValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/NumericValue.h"

namespace hystrel {
namespace {

// The end of a line's content: a carriage return before the line feed
// belongs to the line end.
const char* ContentEnd(const char* begin, const char* lineFeed) {
  return (lineFeed > begin && lineFeed[-1] == '\r') ? lineFeed - 1 : lineFeed;
}

// Reads a decimal number the quick way when that is exact: at most 15
// significant digits make a whole number m that a double holds exactly, and
// m times or divided by 10^k with k <= 22 (also exact) is then correctly
// rounded by the one operation. Returns false when the text is no decimal
// number; sets exact to false when the quick way does not apply.
inline bool QuickDecimal(std::string_view text, char decimalPoint, double& value, bool& exact) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::uint64_t mantissa = 0;
  int significant = 0;
  int digits = 0;
  int scale = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
    if (mantissa == 0 && *p == '0') continue;
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
    } else {
      ++scale;
    }
    ++significant;
  }
  if (p < end && *p == decimalPoint) {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
      if (mantissa == 0 && *p == '0') {
        --scale;
        continue;
      }
      if (significant < 19) {
        mantissa = mantissa * 10 + static_cast<std::uint64_t>(*p - '0');
        --scale;
      }
      ++significant;
    }
  }
  if (digits == 0) return false;
  if (p < end && (*p == 'e' || *p == 'E' || *p == 'd' || *p == 'D')) {
    ++p;
    bool negativeExponent = false;
    if (p < end && (*p == '+' || *p == '-')) negativeExponent = *p++ == '-';
    if (p == end || *p < '0' || *p > '9') return false;
    int exponent = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    }
    scale += negativeExponent ? -exponent : exponent;
  }
  if (p != end) return false;
  exact = significant <= 15 && scale >= -22 && scale <= 22;
  if (exact) {
    const auto m = static_cast<double>(mantissa);
    value = scale < 0 ? m / kExactPowersOfTen[-scale] : m * kExactPowersOfTen[scale];
    if (negative) value = -value;
  }
  return true;
}

}  // namespace

template <FieldDelimiter D>
std::string_view FieldCursorFor<D>::Trimmed(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return {begin, static_cast<std::size_t>(end - begin)};
}

template <FieldDelimiter D>
const char* FieldCursorFor<D>::FieldEnd(const char* p) const {
  if constexpr (kBlankRuns) {
    while (p < end_ && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  } else {
    while (p < end_ && *p != kDelimiter && *p != '\n') ++p;
  }
  return p;
}

template <FieldDelimiter D>
const char* FieldCursorFor<D>::PastBlankRun(const char* stop) const {
  const char* q = stop;
  while (q < end_ && (*q == ' ' || *q == '\t')) ++q;
  if (q == end_ || *q == '\n') return q;
  if (*q == '\r' && q + 1 < end_ && q[1] == '\n') return q + 1;
  return stop;
}

template <FieldDelimiter D>
Field FieldCursorFor<D>::Next() {
  const char* p = position_;
  while (p < end_ && IsBlank(*p)) ++p;
  Field field;
  const char* stop;  // the delimiter, line feed or end that ends the field
  if (p < end_ && *p == '"') {
    const char* const content = p + 1;
    const char* close = content;
    while (close < end_ && *close != '"' && *close != '\n') ++close;
    if (close < end_ && *close == '"') {
      field.Text = Trimmed(content, close);
      stop = FieldEnd(close + 1);
    } else {
      // an unterminated quote runs to the end of its line
      field.Text = Trimmed(content, close < end_ ? ContentEnd(content, close) : close);
      stop = close;
    }
    field.Quoted = true;
  } else {
    stop = FieldEnd(p);
    field.Text = Trimmed(p, stop < end_ && *stop == '\n' ? ContentEnd(p, stop) : stop);
  }
  if constexpr (kBlankRuns) {
    if (stop < end_ && *stop != '\n') stop = PastBlankRun(stop);
  }
  if (stop == end_) {
    done_ = true;
    position_ = end_;
  } else {
    position_ = stop + 1;
  }
  return field;
}

template class FieldCursorFor<FieldDelimiter::Comma>;
template class FieldCursorFor<FieldDelimiter::Semicolon>;
template class FieldCursorFor<FieldDelimiter::Tab>;
template class FieldCursorFor<FieldDelimiter::Space>;

FieldCursor::Cursors FieldCursor::CursorFor(std::string_view text, FieldDelimiter delimiter) {
  switch (delimiter) {
    case FieldDelimiter::Semicolon:
      return FieldCursorFor<FieldDelimiter::Semicolon>(text);
    case FieldDelimiter::Tab:
      return FieldCursorFor<FieldDelimiter::Tab>(text);
    case FieldDelimiter::Space:
      return FieldCursorFor<FieldDelimiter::Space>(text);
    case FieldDelimiter::Comma:
      break;
  }
  return FieldCursorFor<FieldDelimiter::Comma>(text);
}

FieldCursor::FieldCursor(std::string_view text, TextFormat format)
    : cursor_(CursorFor(text, format.Delimiter)), decimalComma_(format.DecimalComma) {}

template <bool DecimalComma>
FieldKind FieldNumberIn(const Field& field, double& value) {
  if (field.Text.empty()) {
    value = 0.0;
    return FieldKind::Number;
  }
  bool exact = false;
  if (!QuickDecimal(field.Text, DecimalComma ? ',' : '.', value, exact)) return FieldKind::Text;
  if (exact) return FieldKind::Number;
  if constexpr (!DecimalComma) {
    return ConvertDecimalNumber(field.Text, value) ? FieldKind::Number : FieldKind::Overflow;
  } else {
    std::string pointed(field.Text);
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    return ConvertDecimalNumber(pointed, value) ? FieldKind::Number : FieldKind::Overflow;
  }
}

template FieldKind FieldNumberIn<false>(const Field&, double&);
template FieldKind FieldNumberIn<true>(const Field&, double&);

FieldKind FieldNumber(const Field& field, double& value, bool decimalComma) {
  return decimalComma ? FieldNumberIn<true>(field, value) : FieldNumberIn<false>(field, value);
}

FieldCount CountLinesAndFields(std::string_view text, TextFormat format) {
  // One pass over short pieces of bytes, counted in bytes: the compiler
  // turns it into vector code that adds a whole register of bytes at once,
  // and no count of a piece can pass 255.
  constexpr std::size_t kPiece = 192;
  const char delimiter = DelimiterCharacter(format.Delimiter);
  std::size_t lineFeeds = 0;
  std::size_t delimiters = 0;
  bool quoted = false;
  for (std::size_t at = 0; at < text.size(); at += kPiece) {
    const char* const piece = text.data() + at;
    const std::size_t size = std::min(text.size() - at, kPiece);
    unsigned char pieceLineFeeds = 0;
    unsigned char pieceDelimiters = 0;
    unsigned char pieceQuotes = 0;
    for (std::size_t i = 0; i < size; ++i) {
      pieceLineFeeds = static_cast<unsigned char>(pieceLineFeeds + (piece[i] == '\n'));
      pieceDelimiters = static_cast<unsigned char>(pieceDelimiters + (piece[i] == delimiter));
      pieceQuotes |= static_cast<unsigned char>(piece[i] == '"');
    }
    lineFeeds += pieceLineFeeds;
    delimiters += pieceDelimiters;
    quoted = quoted || pieceQuotes != 0;
  }
  FieldCount count;
  count.Lines = lineFeeds + 1;
  if (format.Delimiter != FieldDelimiter::Space && !quoted) {
    // without quotes every delimiter and every line end ends a field
    count.Fields = delimiters + lineFeeds + 1;
    return count;
  }
  FieldCursor cursor(text, format);
  while (!cursor.AtEnd()) {
    cursor.Skip();
    ++count.Fields;
  }
  return count;
}

std::size_t CountFields(std::string_view text, TextFormat format) {
  return CountLinesAndFields(text, format).Fields;
}

}  // namespace hystrel
