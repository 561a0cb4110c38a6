/*
 * Defines the source's out-of-line destructor and copies a stretch of the in-memory text into a
 * buffer.
 */
#include "files/ByteSource.h"

#include <cstring>

namespace hystrel {

ByteSource::~ByteSource() = default;

void TextSource::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const {
  if (count > 0) std::memcpy(buffer, text_.data() + offset, count);
}

}  // namespace hystrel
