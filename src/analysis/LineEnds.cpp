#include "analysis/LineEnds.h"

namespace hystrel {

void ReadLoneCarriageReturnsAsLineFeeds(char* text, std::size_t size) {
  std::size_t at = 0;
  while (at < size && text[at] != '\r' && text[at] != '\n') ++at;
  const bool loneCarriageReturn =
      at < size && text[at] == '\r' && (at + 1 == size || text[at + 1] != '\n');
  if (!loneCarriageReturn) return;  // no line end, or a line feed ends the first line
  for (; at < size; ++at) {
    if (text[at] == '\r' && (at + 1 == size || text[at + 1] != '\n')) text[at] = '\n';
  }
}

}  // namespace hystrel
