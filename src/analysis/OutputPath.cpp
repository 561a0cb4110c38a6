/*
 * Derives the result file's path by putting "pda" in place of the data path's last three
 * characters, counted as UTF-8 characters and not as bytes, and tells when that path would be the
 * data file itself.
 */
#include "analysis/OutputPath.h"

#include <cctype>

#include "analysis/RuntimeError.h"

namespace hystrel {
namespace {

bool IsContinuationByte(char c) {
  // Bytes of the form 10xxxxxx continue a multi-byte UTF-8 character, never begin one.
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where the last three characters begin; a character of a UTF-8 path may take
// several bytes.
std::size_t LastThreeCharactersStart(const std::string& path) {
  // Each pass steps back over one character and its continuation bytes: for "ab.csv" three passes
  // stop at the 'c', giving "ab." plus "pda". A path of fewer than three characters is thrown as
  // kBadFileName.
  std::size_t position = path.size();
  for (int characters = 0; characters < 3; ++characters) {
    if (position == 0) {
      throw RuntimeError(error_number::kBadFileName,
                         "the path is shorter than three characters: " + path);
    }
    --position;
    while (position > 0 && IsContinuationByte(path[position])) --position;
  }
  return position;
}

}  // namespace

std::string OutputPathFor(const std::string& inputPath) {
  return inputPath.substr(0, LastThreeCharactersStart(inputPath)) + "pda";
}

bool WouldOverwriteInput(const std::string& inputPath) {
  // Only ASCII letters are folded by tolower here, so a tail with a non-ASCII byte never matches.
  // A path shorter than three bytes gives false, while OutputPathFor would throw for it.
  if (inputPath.size() < 3) return false;
  const std::string tail = inputPath.substr(inputPath.size() - 3);
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != "pda"[i]) return false;
  }
  return true;
}

}  // namespace hystrel
