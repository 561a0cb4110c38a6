#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace hystrel {

// Counts the bytes for which `matches` holds. One pass over blocks of bytes,
// which the compiler turns into vector code: many times faster than a search
// per line.
template <typename Matches>
std::size_t CountBytes(std::string_view text, Matches matches) {
  std::size_t total = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const std::size_t block = std::min<std::size_t>(static_cast<std::size_t>(end - p), 4096);
    unsigned count = 0;
    for (std::size_t i = 0; i < block; ++i) count += static_cast<unsigned>(matches(p[i]));
    total += count;
    p += block;
  }
  return total;
}

}  // namespace hystrel
