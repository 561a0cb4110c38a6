#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/LineEnds.h"
#include "analysis/SampleRange.h"

namespace hystrel {

// The sample lines cut into blocks of whole lines, so that each block can be
// read and walked on its own, by any thread and in any order, with memory
// for one block at a time. Block k holds the lines that begin in
// [Begin + k * blockBytes, Begin + (k + 1) * blockBytes); a line longer than
// a block makes the blocks it covers hold no line. A line begins at Begin or
// after a line feed, so a block never begins inside a quote, a number or a
// CR LF pair; and every line of the file lies in exactly one block.
class LineBlocks {
 public:
  LineBlocks(const LineReader& reader, SampleRange range, std::size_t blockBytes);

  std::size_t Count() const { return count_; }

  // The lines of a block, without the line end after the last of them (the
  // sample lines never end with one), read into `scratch`; nothing when no
  // line begins in the block. Failures are RuntimeErrors.
  std::optional<std::string_view> Lines(std::size_t block, std::vector<char>& scratch) const;

 private:
  // The first line start at or after `at` (after Begin), or End.
  std::uint64_t LineStartFrom(std::uint64_t at) const;

  const LineReader& reader_;
  SampleRange range_;
  std::uint64_t blockBytes_;
  std::size_t count_;
};

}  // namespace hystrel
