#include "common/TextPieces.h"

#include <gtest/gtest.h>

#include <sstream>

namespace hystrel {
namespace {

TEST(TextPieces, TextAddedAfterATakenPieceStartsAPieceOfItsOwn) {
  TextPieces text("{");
  text.Append("\"a\":[");
  TextPieces rows;
  rows.AppendPiece("1,2,").AppendPiece("3");
  text.AppendPieces(std::move(rows)).Append("]}");
  // the taken pieces stay as they were: nothing copies them to add to them
  EXPECT_EQ(text.Views(), (std::vector<std::string_view>{"{\"a\":[", "1,2,", "3", "]}"}));
  EXPECT_EQ(text.Size(), 13u);
  EXPECT_EQ(text.Joined(), "{\"a\":[1,2,3]}");
  std::ostringstream out;
  out << text;
  EXPECT_EQ(out.str(), text.Joined());
}

}  // namespace
}  // namespace hystrel
