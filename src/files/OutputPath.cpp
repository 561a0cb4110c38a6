#include "files/OutputPath.h"

#include <vector>

#include "files/FileIdentity.h"
#include "files/RuntimeError.h"

namespace hystrel {
namespace {

unsigned char Byte(const std::string& text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 character at `i`, or 1 for a byte that
// does not begin one (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value beyond U+10FFFF).
std::size_t CharacterLength(const std::string& text, std::size_t i) {
  const unsigned char lead = Byte(text, i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 1;
  }
  if (i + length > text.size()) return 1;
  if (Byte(text, i + 1) < low || Byte(text, i + 1) > high) return 1;
  for (std::size_t k = 2; k < length; ++k) {
    if ((Byte(text, i + k) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// Where the last three characters begin.
std::size_t LastThreeCharactersStart(const std::string& path) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < path.size(); i += CharacterLength(path, i)) starts.push_back(i);
  if (starts.size() < 3) {
    throw RuntimeError(error_number::kBadFileName,
                       "the path is shorter than three characters: " + path);
  }
  return starts[starts.size() - 3];
}

}  // namespace

std::string OutputPathFor(const std::string& inputPath) {
  return inputPath.substr(0, LastThreeCharactersStart(inputPath)) + "pda";
}

std::string PathBesideResult(const std::string& outputPath, const std::string& suffix) {
  std::string stem = outputPath.substr(0, outputPath.size() - 3);  // without "pda"
  if (!stem.empty() && stem.back() == '.') stem.pop_back();
  return stem + suffix;
}

bool IsSameFile(const std::string& inputPath, const std::string& outputPath) {
  if (inputPath == outputPath) return true;
  // an existing data file is known by its identity; a result still to be
  // made never has that of an existing file
  const std::optional<FileIdentity> input = IdentityOf(inputPath);
  return input && input->Name.empty() && input == IdentityOf(outputPath);
}

}  // namespace hystrel
