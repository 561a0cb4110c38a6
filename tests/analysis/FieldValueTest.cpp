#include "analysis/FieldValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace hystrel {
namespace {

std::vector<std::string> Fields(std::string_view text, std::vector<bool>* quoted = nullptr,
                                TextFormat format = {}) {
  std::vector<std::string> fields;
  FieldCursor cursor(text, format);
  while (!cursor.AtEnd()) {
    const Field field = cursor.Next();
    fields.emplace_back(field.Text);
    if (quoted) quoted->push_back(field.Quoted);
  }
  return fields;
}

TEST(FieldCursor, WalksFieldsAcrossLines) {
  using V = std::vector<std::string>;
  const struct {
    const char* text;
    V fields;
  } cases[] = {
      {"a,b\r\nc", V{"a", "b", "c"}},
      {"a,b\nc", V{"a", "b", "c"}},       // a lone line feed ends a line too
      {"a,\r\nb", V{"a", "", "b"}},       // a comma at the end leaves an empty field
      {" 1 , 2\t,3 ", V{"1", "2", "3"}},  // blanks around fields are dropped
      {"1\r\n\r\n2", V{"1", "", "2"}},    // an empty line is one empty field
      {"\"x,y\"z,w", V{"x,y", "w"}},      // after the closing quote, up to the comma
      {" \"a b\" ,c", V{"a b", "c"}},
      {"\"abc,d\r\ne", V{"abc,d", "e"}},  // an unterminated quote ends with its line
      {"1\r2,3", V{"1\r2", "3"}},         // lone carriage returns are line feeds by now
      {"a,", V{"a", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Fields(c.text), c.fields);
    EXPECT_EQ(CountFields(c.text), c.fields.size());
  }
}

TEST(FieldCursor, SplitsAtTheChosenDelimiter) {
  using V = std::vector<std::string>;
  constexpr auto kSemicolon = FieldDelimiter::Semicolon;
  constexpr auto kTab = FieldDelimiter::Tab;
  constexpr auto kSpace = FieldDelimiter::Space;
  const struct {
    FieldDelimiter delimiter;
    const char* text;
    V fields;
  } cases[] = {
      {kSemicolon, "1,5;2\r\n3", V{"1,5", "2", "3"}},  // a comma is part of the field
      {kSemicolon, " 1 ;\t2;", V{"1", "2", ""}},
      {kTab, "1\t\t3", V{"1", "", "3"}},  // two tabs enclose an empty field
      {kTab, " 1 \t2\t\r\n3", V{"1", "2", "", "3"}},
      {kTab, "1,5\t2", V{"1,5", "2"}},
      {kSpace, "  1  2\t 3  \r\n 4 5", V{"1", "2", "3", "4", "5"}},  // aligned columns
      {kSpace, "1 2 \n3", V{"1", "2", "3"}},       // blanks before a line end delimit nothing
      {kSpace, "1\r\n   \r\n2", V{"1", "", "2"}},  // a blank line is one empty field
      {kSpace, "\"a b\"x 3", V{"a b", "3"}},       // a quote keeps its blanks
      {kSpace, "1,2;3", V{"1,2;3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const TextFormat format{c.delimiter, false};
    EXPECT_EQ(Fields(c.text, nullptr, format), c.fields);
    EXPECT_EQ(CountFields(c.text, format), c.fields.size());
  }
}

TEST(FieldCursor, MarksQuotedFields) {
  std::vector<bool> quoted;
  Fields("\"1\",2", &quoted);
  EXPECT_EQ(quoted, (std::vector<bool>{true, false}));
}

// What a walk reads: each field's text, whether it is quoted, its kind and
// the bits of its value, or "-" for a field passed over.
std::vector<std::string> NumberWalk(std::string_view text, TextFormat format, bool quick,
                                    std::size_t skipEvery) {
  std::vector<std::string> read;
  FieldCursor cursor(text, format);
  for (std::size_t k = 1; !cursor.AtEnd(); ++k) {
    if (skipEvery != 0 && k % skipEvery == 0) {
      if (quick) {
        cursor.Skip();
      } else {
        cursor.Next();
      }
      read.emplace_back("-");
      continue;
    }
    Field field;
    double value = -1.0;
    FieldKind kind = FieldKind::Text;
    if (quick) {
      kind = cursor.NextNumber(field, value);
    } else {
      field = cursor.Next();
      kind = FieldNumber(field, value, format.DecimalComma);
    }
    std::uint64_t bits = 0;
    if (kind == FieldKind::Number) std::memcpy(&bits, &value, sizeof bits);
    read.push_back(std::string(field.Text) + (field.Quoted ? " q " : " u ") +
                   std::to_string(static_cast<int>(kind)) + " " + std::to_string(bits));
  }
  return read;
}

TEST(FieldCursor, TheQuickWaysReadAsTheGeneralWay) {
  // NextNumber reads plain numbers in one pass and Skip passes over fields
  // that start plainly; both must meet the fields Next meets, and the value
  // FieldNumber gives, bit for bit
  const char* const texts[] = {
      "1.5,-0,+3.,.5,0.000,-12.250\r\n7",
      "123456789012345,1234567890123456,999999999999999,1000000000000000",
      "0.0000000000000000001234,12345678901234567890123,1.0000000000000000001",
      "1e5,1E-3,2d1, 1,1 ,\"2\",\"3\"x,,-,.,+,1.2.3,1-2,0x10,inf",
      "1\r2,3\r,\r\n,4\r\n\r\n5,",
      "1,5;2,25;-0,5;1.5\t3\t\t4,5\t-7 \t8\n9",
      "12;34;\"5;6\";7\r\n8;;9",
  };
  for (const char* text : texts) {
    for (const FieldDelimiter delimiter : {FieldDelimiter::Comma, FieldDelimiter::Semicolon,
                                           FieldDelimiter::Tab, FieldDelimiter::Space}) {
      for (const bool decimalComma : {false, true}) {
        const TextFormat format{delimiter, decimalComma};
        for (const std::size_t skipEvery : {0, 2, 3}) {
          SCOPED_TRACE(std::string(text) + " delimiter " +
                       std::to_string(static_cast<int>(delimiter)) + " comma " +
                       std::to_string(decimalComma) + " skip " + std::to_string(skipEvery));
          EXPECT_EQ(NumberWalk(text, format, true, skipEvery),
                    NumberWalk(text, format, false, skipEvery));
        }
      }
    }
  }
}

TEST(FieldNumber, ClassifiesFields) {
  const struct {
    const char* text;
    FieldKind kind;
    double value;
  } cases[] = {
      {"12", FieldKind::Number, 12},      {"", FieldKind::Number, 0},
      {"-0.5", FieldKind::Number, -0.5},  {"+5", FieldKind::Number, 5},
      {"1d3", FieldKind::Number, 1000},   {"2.5E-3", FieldKind::Number, 0.0025},
      {"1.", FieldKind::Number, 1},       {".25", FieldKind::Number, 0.25},
      {"1e-400", FieldKind::Number, 0},   {"1e400", FieldKind::Overflow, 0},
      {"-1e309", FieldKind::Overflow, 0}, {"12abc", FieldKind::Text, 0},
      {"inf", FieldKind::Text, 0},        {"nan", FieldKind::Text, 0},
      {"0x10", FieldKind::Text, 0},       {"1.2.3", FieldKind::Text, 0},
      {"--5", FieldKind::Text, 0},        {"1 2", FieldKind::Text, 0},
      {"Time(s)", FieldKind::Text, 0},    {"1e", FieldKind::Text, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -1;
    EXPECT_EQ(FieldNumber(Field{c.text, false}, value), c.kind);
    if (c.kind == FieldKind::Number) EXPECT_EQ(value, c.value);
  }
}

TEST(FieldNumber, ReadsTheDecimalComma) {
  const struct {
    const char* text;
    FieldKind kind;
    double value;
  } cases[] = {
      {"1,5", FieldKind::Number, 1.5},
      {"-0,25e1", FieldKind::Number, -2.5},
      {",5", FieldKind::Number, 0.5},
      {"12", FieldKind::Number, 12},
      {"1.5", FieldKind::Text, 0},
      {"1,2,3", FieldKind::Text, 0},
      {"1,5e400", FieldKind::Overflow, 0},
      {"0,1000000000000000055511151231257827",  // long
       FieldKind::Number, 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -1;
    EXPECT_EQ(FieldNumber(Field{c.text, false}, value, true), c.kind);
    if (c.kind == FieldKind::Number) EXPECT_EQ(value, c.value);
  }
}

TEST(FieldNumber, QuotedContentThatIsANumberIsANumber) {
  double value = 0;
  EXPECT_EQ(FieldNumber(Field{"15", true}, value), FieldKind::Number);
  EXPECT_EQ(value, 15);
}

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The quick ways are exact for at most 15 significant digits and powers of
// ten up to 10^22; one digit or one power more and the whole number, or the
// product, is rounded once before the final rounding. Most such numbers
// still come out right, so the rows past the edge are ones that do not. Each
// is read by FieldNumber, and by NextNumber in a comma file and in a
// semicolon file with the decimal comma, twice on a line: before a delimiter
// and at the end.
TEST(FieldNumber, BitIdenticalToCorrectRoundingAtTheEdgeOfTheQuickWay) {
  const char* const texts[] = {
      // 15 significant digits: the quick ways
      "999999999999999",
      "-123456789.012345",
      "0.000999999999999999",  // 19 digits after the point, four of them zeros
      "999999999999999e22",
      "-999999999999999e-22",
      "1.23456789012345e-8",  // the fraction and the exponent make 10^-22
      // 16: above 2^53 a double holds no longer every whole number
      "9007199254740993",
      "-90410496450.76215",
      "9.292913164562801",
      "9066978802559849e22",
      "9997280240073725e-22",
      // 17
      "1012228.3459845551",
      "-575881.41327247019",
      "63416325074975629e22",
      "22899903248439471e-22",
      // 19, as many as a 64-bit whole number always holds
      "9999999999999999999",
      "414045038732106.9762",
      "-295.5073737970929308",
      "7079003494692497195e22",
      "4856602321950304439e-22",
      // 20, and powers of ten past the exact ones
      "0.0000999999999999999",
      "18446744073709551617",
      "999999999999999e23",
      "1e-23",
  };
  for (const std::string text : texts) {
    SCOPED_TRACE(text);
    const std::uint64_t expected = Bits(std::strtod(text.c_str(), nullptr));
    double value = 0;
    ASSERT_EQ(FieldNumber(Field{text, false}, value), FieldKind::Number);
    EXPECT_EQ(Bits(value), expected);
    for (const TextFormat format :
         {TextFormat{FieldDelimiter::Comma, false}, TextFormat{FieldDelimiter::Semicolon, true}}) {
      std::string field = text;
      if (format.DecimalComma) std::replace(field.begin(), field.end(), '.', ',');
      const std::string line = field + DelimiterCharacter(format.Delimiter) + field;
      FieldCursor cursor(line, format);
      for (int k = 0; k < 2; ++k) {
        Field read;
        value = 0;
        ASSERT_EQ(cursor.NextNumber(read, value), FieldKind::Number) << line;
        EXPECT_EQ(Bits(value), expected) << line;
      }
    }
  }
}

// The quick conversion must give the very bits that a correctly rounding
// conversion gives, for the short numbers of data files and for long ones.
TEST(FieldNumber, BitIdenticalToCorrectRounding) {
  std::mt19937_64 random(20261214);
  std::uniform_int_distribution<long long> mantissa(0, 999999999999999999LL);
  std::uniform_int_distribution<int> digits(1, 19), point(0, 19), exponent(-30, 30);
  for (int k = 0; k < 200000; ++k) {
    std::string text =
        std::to_string(mantissa(random)).substr(0, static_cast<std::size_t>(digits(random)));
    const auto at = static_cast<std::size_t>(point(random));
    if (at < text.size()) text.insert(at, ".");
    if (k % 3 == 0) text += "e" + std::to_string(exponent(random));
    if (k % 2 == 0) text = "-" + text;
    double value = 0;
    ASSERT_EQ(FieldNumber(Field{text, false}, value), FieldKind::Number) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
  }
}

}  // namespace
}  // namespace hystrel
