#pragma once

#include <string_view>

namespace hystrel {

// One comma-delimited field of a data file.
struct Field {
  std::string_view Text;  // blanks around it removed; a quoted field's content
  bool Quoted = false;
};

// Walks the fields of the sample lines one after another, across line ends:
// a field ends at a comma or at the end of its line, blanks before and after
// it are dropped, and a field that begins with a double quote runs to the
// closing quote (commas included) or to the end of its line; whatever follows
// the closing quote up to the next comma is passed over. An empty line is one
// empty field. The text must not end with a line end.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view text)
      : position_(text.data()), end_(text.data() + text.size()) {}
  bool AtEnd() const { return done_; }
  Field Next();
  void Skip() { Next(); }

 private:
  const char* position_;
  const char* end_;
  bool done_ = false;
};

enum class FieldKind { Number, Text, Overflow };

// The value of a field: an empty field is 0, a field whose whole text is a
// decimal number is that number, anything else is text. A number beyond the
// double range is an overflow.
FieldKind FieldNumber(const Field& field, double& value);

// Counts the fields of the sample lines, as FieldCursor would walk them.
std::size_t CountFields(std::string_view text);

}  // namespace hystrel
