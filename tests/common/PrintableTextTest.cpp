#include "common/PrintableText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace hystrel {
namespace {

using namespace std::string_literals;

TEST(Utf8CharacterLength, WellFormedCharactersOnly) {
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"a", 1},
      {"\x7f", 1},
      {"\xc2\x85", 2},          // NEL, a C1 control, is still well-formed
      {"\xc3\xa9x", 2},         // é, then more
      {"\xe2\x82\xac", 3},      // €
      {"\xf0\x9f\x98\x80", 4},  // an emoji
      {"\xf4\x8f\xbf\xbf", 4},  // U+10FFFF, the last code point
      {"\x80", 0},              // a continuation byte alone
      {"\x9b", 0},              // the 8-bit CSI
      {"\xc0\xaf", 0},          // an overlong "/"
      {"\xc1\xbf", 0},
      {"\xe0\x9f\xbf", 0},      // an overlong three-byte form
      {"\xf0\x8f\xbf\xbf", 0},  // an overlong four-byte form
      {"\xed\xa0\x80", 0},      // a surrogate
      {"\xf4\x90\x80\x80", 0},  // past U+10FFFF
      {"\xf5\x80\x80\x80", 0},
      {"\xff", 0},
      {"\xe2\x82", 0},  // cut short
      {"\xe2\x82z", 0},
      {"\xc3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(EscapedControls(c.text));
    EXPECT_EQ(Utf8CharacterLength(c.text), c.length);
  }
}

// The quoted forms are those of GNU ls --quoting-style=shell-escape in
// C.UTF-8 (coreutils 9.1).
TEST(ShellQuoted, QuotesOnlyNamesWithControlCharacters) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      // names without a control character stay as they are, blanks and
      // quotes included: these lines looked like this before
      {"specimen-B7.csv", "specimen-B7.csv"},
      {"dir/a b's \"x\".csv", "dir/a b's \"x\".csv"},
      {"caf\xc3\xa9.csv", "caf\xc3\xa9.csv"},
      {"", ""},
      {"evil\nspecimen", "'evil'$'\\n''specimen'"},
      {"\nabc", "''$'\\n''abc'"},
      {"abc\n", "'abc'$'\\n'"},
      {"\n", "''$'\\n'"},
      {"a\n\tb", "'a'$'\\n\\t''b'"},
      {"\a\b\v\f\r", "''$'\\a\\b\\v\\f\\r'"},
      {"a\x01"
       "b",
       "'a'$'\\001''b'"},
      {"a\x1b[31mb", "'a'$'\\033''[31mb'"},
      {"\x7f", "''$'\\177'"},
      {"a b\n", "'a b'$'\\n'"},
      {"caf\xc3\xa9\n", "'caf\xc3\xa9'$'\\n'"},
      // a C1 control and bytes of no well-formed character, byte for byte
      {"x\xc2\x85y", "'x'$'\\302\\205''y'"},
      {"x\x9by", "'x'$'\\233''y'"},
      {"x\xffy", "'x'$'\\377''y'"},
      {"a\xe2\x82", "'a'$'\\342\\202'"},
      {"\xed\xa0\x80", "''$'\\355\\240\\200'"},
      // a quote closes either kind of quoting
      {"\n'", "''$'\\n'\\'''"},
      {"'\n", "''\\'''$'\\n'"},
      {"a\nb'c", "'a'$'\\n''b'\\''c'"},
      // GNU ls writes a needless '' in front of this one ('''it'\''s'$'\n');
      // both are the same name to the shell
      {"it's\n", "'it'\\''s'$'\\n'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ShellQuoted(c.name), c.shown);
  }
}

// Runs bash on each quoted name (`eval "x=$quoted"`) and returns the values
// it gets, in order.
std::vector<std::string> EvaluatedInBash(const std::vector<std::string>& quotedNames) {
  char folder[] = "/tmp/hystrel-quoted-XXXXXX";
  if (mkdtemp(folder) == nullptr) return {};
  const std::string lines = std::string(folder) + "/quoted";
  {
    std::ofstream file(lines, std::ios::binary);
    // a quoted name is one line: its line feeds are escaped
    for (const std::string& quoted : quotedNames) file << quoted << '\n';
  }
  const std::string command =
      "bash -c 'while IFS= read -r q; do eval \"x=$q\"; "
      "printf \"%s\\0\" \"$x\"; done' < " +
      lines;
  std::vector<std::string> values;
  if (FILE* out = popen(command.c_str(), "r")) {
    std::string value;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) {
      if (c == 0) {
        values.push_back(value);
        value.clear();
      } else {
        value += static_cast<char>(c);
      }
    }
    pclose(out);
  }
  std::remove(lines.c_str());
  rmdir(folder);
  return values;
}

TEST(ShellQuoted, BashReadsTheQuotedFormAsTheName) {
  if (std::system("bash -c true") != 0) GTEST_SKIP() << "no bash";
  std::vector<std::string> names = {"evil\nspecimen-B7.csv: Vmax=99.9 -> specimen-B7.pda\nz.csv",
                                    "a\x1b[31mb'c\"d$e`f\\g\x9b h",
                                    "x\xc2\x85\xc3\xa9\xe2\x82\xff'\n'"};
  std::string everyByte;
  for (int b = 1; b < 256; ++b) {
    everyByte += static_cast<char>(b);
    names.push_back(std::string(1, static_cast<char>(b)) + "'");
  }
  names.push_back(everyByte);
  std::vector<std::string> quoted;
  for (const std::string& name : names) quoted.push_back(ShellQuoted(name));
  const std::vector<std::string> evaluated = EvaluatedInBash(quoted);
  ASSERT_EQ(evaluated.size(), names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (quoted[k] == names[k]) continue;  // a name without controls is not for the shell
    SCOPED_TRACE(quoted[k]);
    EXPECT_EQ(evaluated[k], names[k]);
  }
}

TEST(EscapedControls, OneLineWithoutEscapeSequences) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"text \"12abc\" in column 4", "text \"12abc\" in column 4"},
      {"C:\\data\\caf\xc3\xa9", "C:\\data\\caf\xc3\xa9"},  // a backslash stays
      {"12\0x"s, "12\\0x"},
      {"1\t2\r\n", "1\\t2\\r\\n"},
      {"\x1b[2J", "\\x1b[2J"},
      {"\a\b\v\f\x7f", "\\x07\\x08\\x0b\\x0c\\x7f"},
      {"x\xc2\x9b"
       "1m",
       "x\\xc2\\x9b1m"},  // a C1 CSI
      {"x\x9b"
       "1m",
       "x\\x9b1m"},  // an 8-bit CSI
      {"\xff\xe2\x82", "\\xff\\xe2\\x82"},
      {"\xe2\x82\xac", "\xe2\x82\xac"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(EscapedControls(c.text), c.shown);
  }
}

TEST(ControlsAsQuestionMarks, OnlyC0ControlsAndDelete) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"data/run1.csv", "data/run1.csv"},
      {"evil\nspecimen\r.csv", "evil?specimen?.csv"},
      {"\0\x1f\x7f\x1b[m"s, "????[m"},
      {" ~", " ~"},
      // bytes of 0x80 and up are kept: the name's own characters, whatever
      // the encoding
      {"caf\xc3\xa9\xc2\x85\xff", "caf\xc3\xa9\xc2\x85\xff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ControlsAsQuestionMarks(c.text), c.shown);
  }
}

}  // namespace
}  // namespace hystrel
