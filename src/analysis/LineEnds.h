#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "files/ByteSource.h"

namespace hystrel {

// Turns every carriage return of the text that no line feed follows into a
// line feed, in place. `lineFeedFollows` tells what comes after the text's
// last byte.
void TurnLoneCarriageReturnsIntoLineFeeds(char* text, std::size_t size, bool lineFeedFollows);

// Reads a source as the reader sees it. Old Mac exports end their lines with
// a carriage return alone: when the first line of a file ends that way, every
// lone carriage return is read as a line feed, so that such a file reads as
// the same file ending its lines in CR LF or LF would. Any other file is read
// as it is.
class LineReader {
 public:
  explicit LineReader(const ByteSource& source);

  const ByteSource& Source() const { return source_; }
  std::uint64_t Size() const { return source_.Size(); }
  bool LoneCarriageReturns() const { return loneCarriageReturns_; }

  // Bytes [offset, offset + count) (cut at the source's end), in `scratch`.
  std::string_view Read(std::uint64_t offset, std::size_t count, std::vector<char>& scratch) const;

  // The offset of the first line feed in [from, limit), or nothing.
  std::optional<std::uint64_t> FindLineFeed(std::uint64_t from, std::uint64_t limit) const;

 private:
  const ByteSource& source_;
  bool loneCarriageReturns_ = false;
};

}  // namespace hystrel
