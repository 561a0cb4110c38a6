#include "analysis/LineBlocks.h"

#include <algorithm>

namespace hystrel {

LineBlocks::LineBlocks(const LineReader& reader, SampleRange range, std::size_t blockBytes)
    : reader_(reader),
      range_(range),
      blockBytes_(std::max<std::uint64_t>(blockBytes, 1)),
      count_(static_cast<std::size_t>((range.End - range.Begin + blockBytes_ - 1) / blockBytes_)) {}

std::uint64_t LineBlocks::LineStartFrom(std::uint64_t at) const {
  if (at >= range_.End) return range_.End;
  const std::optional<std::uint64_t> lineFeed = reader_.FindLineFeed(at - 1, range_.End);
  return lineFeed ? *lineFeed + 1 : range_.End;
}

std::optional<std::string_view> LineBlocks::Lines(std::size_t block,
                                                  std::vector<char>& scratch) const {
  const std::uint64_t from = range_.Begin + block * blockBytes_;
  const std::uint64_t to = std::min(range_.End, from + blockBytes_);
  // A line begins in [from, to) after a line feed in [from - 1, to - 1): the
  // search stops there, so that the blocks inside a long line cost nothing
  // and the file is searched about once in all.
  std::uint64_t begin = range_.Begin;
  if (from > range_.Begin) {
    const std::optional<std::uint64_t> lineFeed = reader_.FindLineFeed(from - 1, to - 1);
    if (!lineFeed) return std::nullopt;
    begin = *lineFeed + 1;
  }
  const std::uint64_t end = LineStartFrom(to);
  std::string_view lines = reader_.Read(begin, static_cast<std::size_t>(end - begin), scratch);
  // the line end after the last line, with the carriage return of a CR LF
  if (!lines.empty() && lines.back() == '\n') {
    lines.remove_suffix(1);
    if (!lines.empty() && lines.back() == '\r') lines.remove_suffix(1);
  }
  return lines;
}

}  // namespace hystrel
