#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "common/AnalysisSettings.h"

namespace hystrel {

// One field of a data file.
struct Field {
  std::string_view Text;  // blanks around it removed; a quoted field's content
  bool Quoted = false;
};

enum class FieldKind { Number, Text, Overflow };

// The character that delimits fields; a blank for the space delimiter.
constexpr char DelimiterCharacter(FieldDelimiter delimiter) {
  switch (delimiter) {
    case FieldDelimiter::Semicolon:
      return ';';
    case FieldDelimiter::Tab:
      return '\t';
    case FieldDelimiter::Space:
      return ' ';
    case FieldDelimiter::Comma:
      break;
  }
  return ',';
}

// Walks the fields of the sample lines one after another, across line ends:
// a field ends at the delimiter or at the end of its line, blanks before and
// after it are dropped, and a field that begins with a double quote runs to
// the closing quote (delimiters included) or to the end of its line; whatever
// follows the closing quote up to the next delimiter is passed over. An empty
// line is one empty field. The text must not end with a line end.
//
// With the space delimiter, a run of blanks and tabs between two fields is
// one delimiter, and blanks at the start or end of a line delimit nothing:
// columns aligned with blanks read as they look. With the tab delimiter, a
// tab is no blank: two tabs in a row enclose an empty field.
//
// The delimiter is part of the type, so that the loop over the bytes of a
// comma file is as tight as if no other delimiter existed.
template <FieldDelimiter D>
class FieldCursorFor {
 public:
  explicit FieldCursorFor(std::string_view text)
      : position_(text.data()), end_(text.data() + text.size()) {}
  bool AtEnd() const { return done_; }
  Field Next();
  // Passes over the next field, as Next() does.
  void Skip();
  // The next field and its value, exactly as Next() and
  // FieldNumberIn<DecimalComma> give them. A plain number (digits with an
  // optional sign and decimal point, at most 15 significant ones, right
  // before its delimiter or line end) is read in one pass over its bytes;
  // anything else takes the general way.
  template <bool DecimalComma>
  FieldKind NextNumber(Field& field, double& value);

 private:
  static constexpr char kDelimiter = DelimiterCharacter(D);
  static constexpr bool kBlankRuns = D == FieldDelimiter::Space;
  static bool IsBlank(char c) { return c == ' ' || (c == '\t' && D != FieldDelimiter::Tab); }
  // The first delimiter or line feed from p on, or the end.
  const char* FieldEnd(const char* p) const;
  // After a field that ended at a blank: the run of blanks is the delimiter,
  // unless only the line's end or the text's end follows it.
  const char* PastBlankRun(const char* stop) const;
  static std::string_view Trimmed(const char* begin, const char* end);

  const char* position_;
  const char* end_;
  bool done_ = false;
};

extern template class FieldCursorFor<FieldDelimiter::Comma>;
extern template class FieldCursorFor<FieldDelimiter::Semicolon>;
extern template class FieldCursorFor<FieldDelimiter::Tab>;
extern template class FieldCursorFor<FieldDelimiter::Space>;

// The same walk with the delimiter chosen at run time.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view text, TextFormat format = {});
  bool AtEnd() const {
    return std::visit([](const auto& cursor) { return cursor.AtEnd(); }, cursor_);
  }
  Field Next() {
    return std::visit([](auto& cursor) { return cursor.Next(); }, cursor_);
  }
  void Skip() {
    std::visit([](auto& cursor) { cursor.Skip(); }, cursor_);
  }
  // The next field and its value with the format's decimal point.
  FieldKind NextNumber(Field& field, double& value) {
    return std::visit(
        [&](auto& cursor) {
          return decimalComma_ ? cursor.template NextNumber<true>(field, value)
                               : cursor.template NextNumber<false>(field, value);
        },
        cursor_);
  }

 private:
  using Cursors =
      std::variant<FieldCursorFor<FieldDelimiter::Comma>, FieldCursorFor<FieldDelimiter::Semicolon>,
                   FieldCursorFor<FieldDelimiter::Tab>, FieldCursorFor<FieldDelimiter::Space>>;
  static Cursors CursorFor(std::string_view text, FieldDelimiter delimiter);
  Cursors cursor_;
  bool decimalComma_;
};

// The value of a field: an empty field is 0, a field whose whole text is a
// decimal number is that number, anything else is text. A number beyond the
// double range is an overflow. With the decimal comma, "1,5" is 1.5 and
// "1.5" is text.
FieldKind FieldNumber(const Field& field, double& value, bool decimalComma = false);

// The same, with the decimal point fixed at compile time for the reading loop.
template <bool DecimalComma>
FieldKind FieldNumberIn(const Field& field, double& value);
extern template FieldKind FieldNumberIn<false>(const Field&, double&);
extern template FieldKind FieldNumberIn<true>(const Field&, double&);

struct FieldCount {
  std::size_t Lines = 0;
  std::size_t Fields = 0;
};

// Counts the lines and the fields of the sample lines, as FieldCursor would
// walk them.
FieldCount CountLinesAndFields(std::string_view text, TextFormat format = {});
std::size_t CountFields(std::string_view text, TextFormat format = {});

// The powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

template <FieldDelimiter D>
inline void FieldCursorFor<D>::Skip() {
  if constexpr (!kBlankRuns) {
    // a field that begins with neither a blank nor a quote ends at the first
    // delimiter or line feed
    const char* p = position_;
    if (!done_ && p < end_ && !IsBlank(*p) && *p != '"') {
      while (p < end_ && *p != kDelimiter && *p != '\n') ++p;
      if (p == end_) {
        done_ = true;
        position_ = end_;
      } else {
        position_ = p + 1;
      }
      return;
    }
  }
  Next();
}

template <FieldDelimiter D>
template <bool DecimalComma>
inline FieldKind FieldCursorFor<D>::NextNumber(Field& field, double& value) {
  if constexpr (!kBlankRuns) {
    const char* const begin = position_;
    const char* p = begin;
    if (!done_) {
      bool negative = false;
      if (p < end_ && (*p == '-' || *p == '+')) negative = *p++ == '-';
      // at most 19 digits are kept below 2^64; a longer number takes the
      // general way, so a wrapped value is never used
      std::uint64_t mantissa = 0;
      const char* const digits = p;
      while (p < end_ && static_cast<unsigned char>(*p - '0') < 10)
        mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
      const auto integerDigits = p - digits;
      std::ptrdiff_t fractionDigits = 0;
      // (a decimal comma in a comma file ends the field, as in the general way)
      constexpr char kPoint = DecimalComma ? ',' : '.';
      if (kPoint != kDelimiter && p < end_ && *p == kPoint) {
        const char* const fraction = ++p;
        while (p < end_ && static_cast<unsigned char>(*p - '0') < 10)
          mantissa = mantissa * 10 + static_cast<unsigned char>(*p++ - '0');
        fractionDigits = p - fraction;
      }
      const auto count = integerDigits + fractionDigits;
      // the whole number holds every significant digit; below 10^15 a double
      // holds it exactly, and one division by an exact power of ten then
      // rounds correctly: the value FieldNumberIn gives
      if (count > 0 && count <= 19 && mantissa < 1'000'000'000'000'000ULL) {
        const bool last = p == end_;
        if (last || *p == kDelimiter || *p == '\n' ||
            (*p == '\r' && p + 1 < end_ && p[1] == '\n')) {
          const auto whole = static_cast<double>(mantissa);
          value = fractionDigits > 0 ? whole / kExactPowersOfTen[fractionDigits] : whole;
          if (negative) value = -value;
          field.Text = {begin, static_cast<std::size_t>(p - begin)};
          field.Quoted = false;
          if (last) {
            done_ = true;
            position_ = end_;
          } else {
            position_ = p + (*p == '\r' ? 2 : 1);
          }
          return FieldKind::Number;
        }
      }
    }
  }
  field = Next();
  return FieldNumberIn<DecimalComma>(field, value);
}

}  // namespace hystrel
