#pragma once

#include <string_view>
#include <variant>

#include "common/AnalysisSettings.h"

namespace hystrel {

// One field of a data file.
struct Field {
  std::string_view Text;  // blanks around it removed; a quoted field's content
  bool Quoted = false;
};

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
  void Skip() { Next(); }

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
  void Skip() { Next(); }

 private:
  using Cursors =
      std::variant<FieldCursorFor<FieldDelimiter::Comma>, FieldCursorFor<FieldDelimiter::Semicolon>,
                   FieldCursorFor<FieldDelimiter::Tab>, FieldCursorFor<FieldDelimiter::Space>>;
  static Cursors CursorFor(std::string_view text, FieldDelimiter delimiter);
  Cursors cursor_;
};

enum class FieldKind { Number, Text, Overflow };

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

// Counts the fields of the sample lines, as FieldCursor would walk them.
std::size_t CountFields(std::string_view text, TextFormat format = {});

}  // namespace hystrel
