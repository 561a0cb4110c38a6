#include "analysis/LineEnds.h"

#include <gtest/gtest.h>

#include <string>

namespace hystrel {
namespace {

std::string Read(std::string text) {
  ReadLoneCarriageReturnsAsLineFeeds(text.data(), text.size());
  return text;
}

TEST(ReadLoneCarriageReturnsAsLineFeeds, TheFirstLineEndTellsHowLinesEnd) {
  const struct {
    std::string text;
    std::string read;
  } cases[] = {
      {"1,2\r3,4\r", "1,2\n3,4\n"},  // an old Mac export
      {"1,2\r\n3,4\r\n", "1,2\r\n3,4\r\n"},
      {"1\r\r\n2\r3", "1\n\r\n2\n3"},  // a pair among lone ones stays a pair
      {"1\r\n2\r3", "1\r\n2\r3"},      // a file of CR LF lines is not changed
      {"1\n2\r3", "1\n2\r3"},
      {"1,2", "1,2"},
      {"\r", "\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Read(c.text), c.read);
  }
}

}  // namespace
}  // namespace hystrel
