/*
 * Holds a text as an ordered list of strings: Append grows the last piece unless AppendPiece or
 * AppendPieces took it whole, and Size, Views, Joined and the stream operator each walk the pieces
 * in order.
 */
#include "common/TextPieces.h"

namespace hystrel {

TextPieces::TextPieces(std::string text) {
  pieces_.push_back(std::move(text));
}

TextPieces& TextPieces::Append(std::string_view text) {
  // (a piece taken whole is never added to: it would be copied to grow)
  if (pieces_.empty() || lastTaken_) pieces_.emplace_back();
  lastTaken_ = false;
  pieces_.back() += text;
  return *this;
}

TextPieces& TextPieces::AppendPiece(std::string piece) {
  if (!piece.empty()) pieces_.push_back(std::move(piece));
  // Set even when an empty piece was skipped, so the next Append still starts a fresh piece rather
  // than growing one that was taken earlier.
  lastTaken_ = true;
  return *this;
}

TextPieces& TextPieces::AppendPieces(TextPieces&& text) {
  for (std::string& piece : text.pieces_) AppendPiece(std::move(piece));
  text.pieces_.clear();
  return *this;
}

std::size_t TextPieces::Size() const {
  std::size_t size = 0;
  for (const std::string& piece : pieces_) size += piece.size();
  return size;
}

std::vector<std::string_view> TextPieces::Views() const {
  return {pieces_.begin(), pieces_.end()};
}

std::string TextPieces::Joined() const {
  std::string text;
  text.reserve(Size());
  for (const std::string& piece : pieces_) text += piece;
  return text;
}

std::ostream& operator<<(std::ostream& out, const TextPieces& text) {
  for (const std::string& piece : text.pieces_) out << piece;
  return out;
}

}  // namespace hystrel
