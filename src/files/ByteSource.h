#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hystrel {

// Bytes that can be read at any offset, by several threads at once: a data
// file, or a text in memory (the tests). Sizes and offsets are 64-bit, so a
// file beyond 4 GB is read like any other.
class ByteSource {
 public:
  virtual ~ByteSource();
  virtual std::uint64_t Size() const = 0;
  // Reads `count` bytes from `offset`; offset + count must not pass Size().
  // Failures are RuntimeErrors.
  virtual void ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const = 0;
};

// A text in memory as a source.
class TextSource final : public ByteSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::uint64_t Size() const override { return text_.size(); }
  void ReadAt(std::uint64_t offset, char* buffer, std::size_t count) const override;

 private:
  std::string_view text_;
};

}  // namespace hystrel
