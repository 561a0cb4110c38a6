#include "analysis/LineEnds.h"

#include <algorithm>
#include <cstring>

namespace hystrel {
namespace {

// Searches in pieces, so that a long line costs no more memory than a short one.
constexpr std::size_t kSearchPiece = 64 * 1024;

}  // namespace

void TurnLoneCarriageReturnsIntoLineFeeds(char* text, std::size_t size, bool lineFeedFollows) {
  for (std::size_t at = 0; at < size; ++at) {
    if (text[at] != '\r') continue;
    const bool pair = at + 1 < size ? text[at + 1] == '\n' : lineFeedFollows;
    if (!pair) text[at] = '\n';
  }
}

LineReader::LineReader(const ByteSource& source) : source_(source) {
  // how the first line ends tells how every line ends
  std::vector<char> scratch;
  for (std::uint64_t at = 0; at < source_.Size(); at += kSearchPiece) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kSearchPiece + 1, source_.Size() - at));
    scratch.resize(count);
    source_.ReadAt(at, scratch.data(), count);
    const std::size_t searched = std::min(count, kSearchPiece);
    const auto* lineFeed = static_cast<const char*>(std::memchr(scratch.data(), '\n', searched));
    const auto* carriageReturn =
        static_cast<const char*>(std::memchr(scratch.data(), '\r', searched));
    if (carriageReturn != nullptr && (lineFeed == nullptr || carriageReturn < lineFeed)) {
      const auto k = static_cast<std::size_t>(carriageReturn - scratch.data());
      loneCarriageReturns_ = !(k + 1 < count && scratch[k + 1] == '\n');
      return;
    }
    if (lineFeed != nullptr) return;
  }
}

std::string_view LineReader::Read(std::uint64_t offset, std::size_t count,
                                  std::vector<char>& scratch) const {
  const std::uint64_t size = source_.Size();
  if (offset >= size) return {};
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - offset));
  // one byte more tells whether a carriage return at the end is a lone one
  const bool more = loneCarriageReturns_ && offset + count < size;
  scratch.resize(count + (more ? 1 : 0));
  source_.ReadAt(offset, scratch.data(), scratch.size());
  if (loneCarriageReturns_) {
    TurnLoneCarriageReturnsIntoLineFeeds(scratch.data(), count, more && scratch[count] == '\n');
  }
  return {scratch.data(), count};
}

std::optional<std::uint64_t> LineReader::FindLineFeed(std::uint64_t from,
                                                      std::uint64_t limit) const {
  std::vector<char> scratch;
  limit = std::min(limit, source_.Size());
  // a line end is mostly near: small pieces first, larger ones for a long line
  std::size_t pieceSize = 256;
  for (std::uint64_t at = from; at < limit;
       at += pieceSize, pieceSize = std::min(2 * pieceSize, kSearchPiece)) {
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(pieceSize, limit - at));
    const std::string_view piece = Read(at, count, scratch);
    const void* found = std::memchr(piece.data(), '\n', piece.size());
    if (found != nullptr)
      return at + static_cast<std::uint64_t>(static_cast<const char*>(found) - piece.data());
  }
  return std::nullopt;
}

}  // namespace hystrel
