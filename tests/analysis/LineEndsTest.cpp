#include "analysis/LineEnds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hystrel {
namespace {

std::string Read(const std::string& text) {
  const TextSource source(text);
  const LineReader reader(source);
  std::vector<char> scratch;
  return std::string(reader.Read(0, text.size(), scratch));
}

// The same bytes read one at a time: a carriage return at the end of a piece
// is judged by the byte after it.
std::string ReadByteByByte(const std::string& text) {
  const TextSource source(text);
  const LineReader reader(source);
  std::vector<char> scratch;
  std::string read;
  for (std::size_t at = 0; at < text.size(); ++at) read += reader.Read(at, 1, scratch);
  return read;
}

TEST(LineReader, TheFirstLineEndTellsHowLinesEnd) {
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
    EXPECT_EQ(ReadByteByByte(c.text), c.read);
  }
}

}  // namespace
}  // namespace hystrel
