#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace hystrel {

// A long text kept as the pieces it was written in, for the file or the
// stream to take one after the other. Joined, it would be copied whole into
// fresh memory on one thread, and fresh memory is costly to touch: the
// kernel clears and maps each 4 KiB page on its first touch (about 20 us a
// page on a virtual machine: a tenth of a second for the copies of the
// JSON of 10,000 cycles). Pieces written on several threads fill their
// pages there, side by side.
class TextPieces {
 public:
  TextPieces() = default;
  // (not explicit: a string is a text in one piece)
  TextPieces(std::string text);  // NOLINT(google-explicit-constructor)

  // Adds text at the end.
  TextPieces& Append(std::string_view text);
  // Adds a piece at the end, as it is (not copied).
  TextPieces& AppendPiece(std::string piece);
  // Adds the pieces of another text at the end, as they are.
  TextPieces& AppendPieces(TextPieces&& text);

  std::size_t Size() const;
  // Each piece, in order, as a view into this text.
  std::vector<std::string_view> Views() const;
  // The whole text in one string: for short texts, and where a caller
  // needs one.
  std::string Joined() const;

 private:
  friend std::ostream& operator<<(std::ostream& out, const TextPieces& text);

  std::vector<std::string> pieces_;
  bool lastTaken_ = false;  // the last piece was taken as it was: never added to
};

// Writes the pieces one after the other.
std::ostream& operator<<(std::ostream& out, const TextPieces& text);

}  // namespace hystrel
