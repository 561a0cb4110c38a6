#include "analysis/FieldValue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "analysis/ByteCount.h"
#include "common/NumericValue.h"

namespace hystrel {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimBlanks(const char* begin, const char* end) {
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  return {begin, static_cast<std::size_t>(end - begin)};
}

// The end of a line's content: a carriage return before the line feed
// belongs to the line end.
const char* ContentEnd(const char* begin, const char* lineFeed) {
  return (lineFeed > begin && lineFeed[-1] == '\r') ? lineFeed - 1 : lineFeed;
}

constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads a decimal number the quick way when that is exact: at most 15
// significant digits make a whole number m that a double holds exactly, and
// m times or divided by 10^k with k <= 22 (also exact) is then correctly
// rounded by the one operation. Returns false when the text is no decimal
// number; sets exact to false when the quick way does not apply.
bool QuickDecimal(std::string_view text, double& value, bool& exact) {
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
  if (p < end && *p == '.') {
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

Field FieldCursor::Next() {
  const char* p = position_;
  while (p < end_ && IsBlank(*p)) ++p;
  Field field;
  const char* stop;  // the comma, line feed or end that ends the field
  if (p < end_ && *p == '"') {
    const char* const content = p + 1;
    const char* close = content;
    while (close < end_ && *close != '"' && *close != '\n') ++close;
    if (close < end_ && *close == '"') {
      field.Text = TrimBlanks(content, close);
      stop = close + 1;
      while (stop < end_ && *stop != ',' && *stop != '\n') ++stop;
    } else {
      // an unterminated quote runs to the end of its line
      field.Text = TrimBlanks(content, ContentEnd(content, close));
      stop = close;
    }
    field.Quoted = true;
  } else {
    stop = p;
    while (stop < end_ && *stop != ',' && *stop != '\n') ++stop;
    field.Text = TrimBlanks(p, stop < end_ && *stop == '\n' ? ContentEnd(p, stop) : stop);
  }
  if (stop == end_) {
    done_ = true;
    position_ = end_;
  } else {
    position_ = stop + 1;
  }
  return field;
}

FieldKind FieldNumber(const Field& field, double& value) {
  if (field.Text.empty()) {
    value = 0.0;
    return FieldKind::Number;
  }
  bool exact = false;
  if (!QuickDecimal(field.Text, value, exact)) return FieldKind::Text;
  if (exact) return FieldKind::Number;
  return ConvertDecimalNumber(field.Text, value) ? FieldKind::Number : FieldKind::Overflow;
}

std::size_t CountFields(std::string_view text) {
  if (std::memchr(text.data(), '"', text.size()) == nullptr) {
    // without quotes every comma and every line end ends a field
    const std::size_t separators = CountBytes(text, [](char c) { return c == ',' || c == '\n'; });
    return separators + 1;
  }
  std::size_t fields = 0;
  FieldCursor cursor(text);
  while (!cursor.AtEnd()) {
    cursor.Skip();
    ++fields;
  }
  return fields;
}

}  // namespace hystrel
