/*
 * Checks FormatHint and LineAround. FormatHint takes a line that failed to read and the TextFormat
 * in use. It returns either a suffix naming the delimiter and decimal mark that read the line as
 * numbers, with where to set them in the window and the batch tool, or an empty string. LineAround
 * gives the line that holds a field. The cases are tables run under SCOPED_TRACE, so a failure
 * names its case.
 */
#include "analysis/FormatHint.h"

#include <gtest/gtest.h>

#include <string>

namespace hystrel {
namespace {

// A TextFormat is a field delimiter plus whether decimal commas are on; these five are the
// settings the cases read with.
constexpr TextFormat kCommas{FieldDelimiter::Comma, false};
constexpr TextFormat kSemicolons{FieldDelimiter::Semicolon, false};
constexpr TextFormat kSemicolonsAndCommas{FieldDelimiter::Semicolon, true};
constexpr TextFormat kTabs{FieldDelimiter::Tab, false};
constexpr TextFormat kBlanksAndCommas{FieldDelimiter::Space, true};

TEST(FormatHint, NamesTheWholeSettingThatReadsTheLine) {
  const struct {
    const char* what;
    const char* line;
    TextFormat format;  // the setting in use
    const char* hint;   // what it says after "; the line reads as numbers with "
  } cases[] = {
      {"a comma file read with semicolons and decimal commas: the delimiter and the mark go back",
       "0.00,0,0,0.31,-0.53", kSemicolonsAndCommas,
       "commas between the fields and decimal points: set the delimiter to comma and clear the "
       "decimal comma (Analysis > Settings... in the window, --delimiter comma without "
       "--decimal-comma in the batch tool)"},
      {"a semicolon file read with the defaults", "0.00;0;0;0.31;-0.53", kCommas,
       "semicolons between the fields and decimal points: set the delimiter to semicolon and "
       "clear the decimal comma (Analysis > Settings... in the window, --delimiter semicolon "
       "without --decimal-comma in the batch tool)"},
      {"decimal commas in a semicolon file read with the defaults: both at once",
       "0,00;0;0;0,31;-0,53", kCommas,
       "semicolons between the fields and decimal commas: set the delimiter to semicolon and "
       "tick the decimal comma (Analysis > Settings... in the window, --delimiter semicolon "
       "--decimal-comma in the batch tool)"},
      {"the right delimiter, the wrong mark: the delimiter is kept", "0,00;0;0;0,31;-0,53",
       kSemicolons,
       "semicolons between the fields and decimal commas: set the delimiter to semicolon and "
       "tick the decimal comma (Analysis > Settings... in the window, --delimiter semicolon "
       "--decimal-comma in the batch tool)"},
      {"tabs, which blanks would read as well: the tab comes first", "0.5\t0\t1.5", kCommas,
       "tabs between the fields and decimal points: set the delimiter to tab and clear the "
       "decimal comma (Analysis > Settings... in the window, --delimiter tab without "
       "--decimal-comma in the batch tool)"},
      {"blanks with decimal commas read with tabs", "  0,5   0  -1,5", kTabs,
       "blanks between the fields and decimal commas: set the delimiter to space and tick the "
       "decimal comma (Analysis > Settings... in the window, --delimiter space --decimal-comma "
       "in the batch tool)"},
      {"whole numbers say nothing of the mark: the one in use is kept", "1;2;3", kCommas,
       "semicolons between the fields: set the delimiter to semicolon and clear the decimal comma "
       "(Analysis > Settings... in the window, --delimiter semicolon without --decimal-comma in "
       "the batch tool)"},
      {"a date beside the numbers", "2024-05-01 10:00;0,5;1,25", kCommas,
       "semicolons between the fields and decimal commas: set the delimiter to semicolon and tick "
       "the decimal comma (Analysis > Settings... in the window, --delimiter semicolon "
       "--decimal-comma in the batch tool)"},
  };
  // In every case here the hint names both the delimiter and the mark, even where one already
  // matches, and it must follow the fixed lead-in exactly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatHint(c.line, c.format),
              std::string("; the line reads as numbers with ") + c.hint);
  }
}

// An empty string means no hint. Header words, a word among numbers, a tab inside one
// comma-separated field and a line the current setting already reads all give none.
TEST(FormatHint, SaysNothingWhereNoSettingReadsTheLineBetter) {
  const struct {
    const char* what;
    const char* line;
    TextFormat format;
  } cases[] = {
      {"a header", "Time,Load,Disp", kCommas},
      {"a header with numbers in it", "Channel 1;Channel 2", kCommas},
      {"a word among numbers", "1,2,3,x,5", kCommas},
      {"a tab inside one field of a comma file", "1,2,3,4\t5,6", kCommas},
      {"a line that reads as it is", "0,5 1,5", kBlanksAndCommas},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatHint(c.line, c.format), "");
  }
}

// Each field is a substring view of lines, so its position in the text is known. The fields at
// offsets 0 and 14 fall on the first line and on a last line that has no line end.
TEST(LineAround, TheLineOfAFieldWithoutItsLineEnd) {
  const std::string_view lines = "1,2\r\n3,x,4\r\n5,6";
  EXPECT_EQ(LineAround(lines, lines.substr(9, 1)), "3,x,4");  // the x
  EXPECT_EQ(LineAround(lines, lines.substr(0, 1)), "1,2");
  EXPECT_EQ(LineAround(lines, lines.substr(14, 1)), "5,6");
}

}  // namespace
}  // namespace hystrel
