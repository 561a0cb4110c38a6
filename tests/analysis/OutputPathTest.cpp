/*
 * Checks how a result path is formed from an input path, by replacing its last three characters,
 * and which paths end in pda in any letter case; a path of two characters must throw a
 * RuntimeError carrying the bad-file-name number.
 */
#include "analysis/OutputPath.h"

#include <gtest/gtest.h>

#include "analysis/RuntimeError.h"

namespace hystrel {
namespace {

// D:\t\x.data keeps all but its last three characters, D:\t\x.d, and gains pda.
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

TEST(WouldOverwriteInput, APathEndingInPdaInAnyCase) {
  EXPECT_TRUE(WouldOverwriteInput("/data/run1.pda"));
  EXPECT_TRUE(WouldOverwriteInput("/data/run1.PDA"));
  EXPECT_TRUE(WouldOverwriteInput("/data/run1.xpDa"));
  EXPECT_FALSE(WouldOverwriteInput("/data/run1.csv"));
  // A path of two characters cannot end in pda, and gives false rather than an error.
  EXPECT_FALSE(WouldOverwriteInput("da"));
}

}  // namespace
}  // namespace hystrel
