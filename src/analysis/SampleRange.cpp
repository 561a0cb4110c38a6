#include "analysis/SampleRange.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/RuntimeError.h"

namespace hystrel {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kPiece = 64 * 1024;

bool IsBlankOrLineEnd(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

[[noreturn]] void PastEndOfFile(const std::string& what) {
  throw RuntimeError(error_number::kInputPastEndOfFile, what);
}

// The offset just after the last character in [begin, size) that is not
// blank, or begin when there is none.
std::uint64_t EndOfContent(const ByteSource& source, std::uint64_t begin) {
  std::vector<char> piece;
  for (std::uint64_t end = source.Size(); end > begin;) {
    const std::uint64_t start = end - std::min<std::uint64_t>(kPiece, end - begin);
    piece.resize(static_cast<std::size_t>(end - start));
    source.ReadAt(start, piece.data(), piece.size());
    for (std::size_t k = piece.size(); k > 0; --k) {
      if (!IsBlankOrLineEnd(piece[k - 1])) return start + k;
    }
    end = start;
  }
  return begin;
}

}  // namespace

SampleRange FindSampleRange(const LineReader& reader, int skipLines) {
  const std::uint64_t size = reader.Size();
  std::vector<char> scratch;
  std::uint64_t begin = 0;
  // a byte-order mark is not part of the first line
  if (reader.Read(0, kUtf8ByteOrderMark.size(), scratch) == kUtf8ByteOrderMark) {
    begin = kUtf8ByteOrderMark.size();
  }
  for (int line = 1; line <= skipLines; ++line) {
    if (begin == size)
      PastEndOfFile("the file ends within the " + std::to_string(skipLines) + " lines to skip");
    const std::optional<std::uint64_t> lineFeed = reader.FindLineFeed(begin, size);
    begin = lineFeed ? *lineFeed + 1 : size;
  }
  SampleRange range;
  range.Begin = begin;
  range.End = EndOfContent(reader.Source(), begin);
  if (range.End == begin) PastEndOfFile("no sample line follows the skipped lines");
  // but the last sample line keeps its own trailing blanks
  for (;;) {
    const std::string_view next = reader.Read(range.End, kPiece, scratch);
    std::size_t blanks = 0;
    while (blanks < next.size() && (next[blanks] == ' ' || next[blanks] == '\t')) ++blanks;
    range.End += blanks;
    if (blanks < next.size() || next.empty()) break;
  }
  return range;
}

}  // namespace hystrel
