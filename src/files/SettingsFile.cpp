/*
 * Reads a whole settings file through DataFile, refuses one above a megabyte, and turns any read
 * failure into SettingsFileRefused.
 */
#include "files/SettingsFile.h"

#include <cstdint>

#include "files/DataFile.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

// 1,048,576 bytes; a file of exactly this size is still read.
constexpr std::uint64_t kMostBytes = std::uint64_t{1} << 20;

}  // namespace

std::string ReadSettingsFile(const std::string& path, const char* kind) {
  std::string text;
  try {
    const DataFile file(path);
    if (file.Size() > kMostBytes) {
      throw SettingsFileRefused(path + ": " + std::to_string(file.Size()) +
                                " bytes is too long for " + kind + " (at most a megabyte)");
    }
    text.resize(static_cast<std::size_t>(file.Size()));
    file.ReadAt(0, text.data(), text.size());
  } catch (const RuntimeError& error) {
    // The too-long refusal is no RuntimeError, so it passes this catch unwrapped.
    throw SettingsFileRefused(path + ": cannot be read (" + error.what() + ")");
  }
  return text;
}

}  // namespace hystrel
