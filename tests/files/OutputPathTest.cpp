#include "files/OutputPath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/RuntimeError.h"
#include "support/TempDir.h"

namespace hystrel {
namespace {

TEST(OutputPathFor, ReplacesTheLastThreeCharacters) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"C:\\data\\run1.csv", "C:\\data\\run1.pda"},
      {"D:\\t\\x.data", "D:\\t\\x.dpda"},  // counts characters, does not look for a dot
      {"/home/lab/run1.CSV", "/home/lab/run1.pda"},
      {"/data/試験データ", "/data/試験pda"},  // characters, not bytes
      {"abc", "pda"},
      // a byte that does not decode as UTF-8 is one character
      {"x.c\xb5", "xpda"},
      {"/d/run\xe8\xa9.csv", "/d/run\xe8\xa9.pda"},
      {"/d/r\xe8\xa9", "/d/pda"},           // a truncated sequence: two characters
      {"/d/ab\xc0\xaf", "/d/apda"},         // an overlong slash: two characters
      {"/d/ab\xed\xa0\x80", "/d/abpda"},    // a surrogate: three characters
      {"/d/ab\xf0\x9f\x98\x80", "/d/pda"},  // an emoji: one character of four bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(OutputPathFor(c.input), c.output);
  }
}

TEST(OutputPathFor, APathShorterThanThreeCharactersIsABadFileName) {
  try {
    OutputPathFor("ab");
    FAIL() << "no error";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.Number(), error_number::kBadFileName);
  }
}

TEST(IsSameFile, TheSamePathOrTheSameFileByItsIdentity) {
  testing::TempDir dir;
  const std::string data = dir.Write("run.csv", "data");
  dir.Write("other.pda", "data");
  std::filesystem::create_symlink("run.csv", dir.File("symlink.pda"));
  std::filesystem::create_hard_link(data, dir.File("hardlink.pda"));
  EXPECT_TRUE(IsSameFile(data, data));
  EXPECT_TRUE(IsSameFile(dir.File("missing.pda"), dir.File("missing.pda")));
  EXPECT_TRUE(IsSameFile(data, dir.File("symlink.pda")));
  EXPECT_TRUE(IsSameFile(data, dir.File("hardlink.pda")));
  EXPECT_FALSE(IsSameFile(data, dir.File("other.pda")));  // the same content is not the same file
  EXPECT_FALSE(IsSameFile(data, dir.File("missing.pda")));
}

}  // namespace
}  // namespace hystrel
