#pragma once

// The settings part of a fuzz input. The first kHeaderSize bytes choose the
// settings and coefficients; the rest is the content of the data file.
//
//   byte 0: low nibble: time column, high nibble: lines to skip
//   byte 1: low nibble: load column, high nibble: displacement column
//   byte 2: low nibble: time coefficient, high nibble: load coefficient
//   byte 3: low nibble: displacement coefficient, bits 4-5: data file name,
//           bits 6-7: the host ends the run at its 2nd, 9th or 16th Yield
//
// A column nibble 0..7 is column 1..8, 8..14 is column 1..7 again and 15 is
// column 32767 (beyond every line). A skip nibble 0..14 skips 0..3 lines
// (its low two bits) and 15 skips 32767 lines. When the content's length is
// odd, a result file of an earlier run lies beside the data file; its length
// divided by 2, modulo 3, chooses the cycle finding: the default scan, a
// noise band of 0.05 or one of 0.3.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/AnalysisSettings.h"

namespace hystrel::fuzz {

inline constexpr std::size_t kHeaderSize = 4;

// Coefficient texts as a user might type them: ordinary factors, zero, a
// negative one, extremes of single precision on either side of the limit, a
// subnormal, the D exponent, leading blanks, text (worth 0).
inline constexpr std::array<const char*, 16> kCoefficientTexts = {
    "1",
    "0",
    "-1",
    "1e30",
    "1e-30",
    "0.05",
    "2.5",
    "3.4028235e38",  // rounds to the largest single
    "1e39",          // too large: refused
    "-1e-45",        // the smallest subnormal single
    "1D3",
    "  7",
    "abc",
    "-0",
    "1e-38",
    "3.40282356779733661637539395458142568448e38",  // half a unit above: refused
};

// Data file names and the result file names that belong to them: the last
// three characters make way for "pda", so a multi-byte character and names
// that already end in "pda" are worth a try.
struct DataFileName {
  const char* Input;
  const char* Output;
  bool WouldReplaceItself;
};

inline constexpr std::array<DataFileName, 4> kFileNames = {{
    {"data.csv", "data.pda", false},
    {"D\xC3\xA4t\xC3\xA4.\xC3\xA7sv", "D\xC3\xA4t\xC3\xA4.pda", false},  // "Dätä.çsv"
    {"run.PdA", "run.pda", false},  // another file where letter cases differ
    {"run.pda", "run.pda", true},
}};

struct FuzzInput {
  AnalysisSettings Settings;
  DataFileName FileName = kFileNames[0];
  bool EarlierResult = false;  // a result file lies beside the data file
  int CancelAtYield = 0;       // 0: the run is not ended by the host
  std::string_view Content;
};

inline std::int16_t ColumnOf(unsigned nibble) {
  if (nibble < 8) return static_cast<std::int16_t>(nibble + 1);
  if (nibble < 15) return static_cast<std::int16_t>(nibble - 7);
  return 32767;
}

inline std::int16_t SkipOf(unsigned nibble) {
  return nibble == 15 ? std::int16_t{32767} : static_cast<std::int16_t>(nibble & 3);
}

// False when the input is too short to hold the settings.
inline bool SplitInput(const std::uint8_t* data, std::size_t size, FuzzInput& input) {
  if (size < kHeaderSize) return false;
  input.Settings.TimeColumn = ColumnOf(data[0] & 15u);
  input.Settings.SkipLines = SkipOf(data[0] >> 4);
  input.Settings.LoadColumn = ColumnOf(data[1] & 15u);
  input.Settings.DispColumn = ColumnOf(data[1] >> 4);
  input.Settings.Coefficients.Time = kCoefficientTexts[data[2] & 15u];
  input.Settings.Coefficients.Load = kCoefficientTexts[data[2] >> 4];
  input.Settings.Coefficients.Disp = kCoefficientTexts[data[3] & 15u];
  input.FileName = kFileNames[(data[3] >> 4) & 3u];
  // a completed run yields 16 times: after the result file's probe, while
  // averaging and at "Finish"
  constexpr int kCancelPoints[] = {0, 2, 9, 16};
  input.CancelAtYield = kCancelPoints[data[3] >> 6];
  input.Content =
      std::string_view(reinterpret_cast<const char*>(data) + kHeaderSize, size - kHeaderSize);
  input.EarlierResult = input.Content.size() % 2 == 1 && !input.FileName.WouldReplaceItself;
  constexpr double kBands[] = {0.0, 0.05, 0.3};
  input.Settings.NoiseBand = kBands[(input.Content.size() / 2) % 3];
  // every delimiter, with and without the decimal comma (which the comma
  // delimiter cannot take)
  const std::size_t format = (input.Content.size() / 6) % 8;
  input.Settings.Format.Delimiter = static_cast<FieldDelimiter>(format % 4);
  input.Settings.Format.DecimalComma = format >= 4 && format != 4;
  // blocks whose edges fall anywhere, read by one thread or several
  constexpr std::size_t kBlockBytes[] = {1, 2, 7, 64, std::size_t{1} << 18};
  constexpr unsigned kThreads[] = {1, 2, 3, 8};
  input.Settings.ReadBlockBytes = kBlockBytes[(input.Content.size() / 3) % 5];
  input.Settings.Threads = kThreads[(input.Content.size() / 48) % 4];
  return true;
}

// Stops the fuzzer with a message when an invariant does not hold; libFuzzer
// saves the input that did it.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "\n==== invariant broken: %s\n", what.c_str());
  std::abort();
}

}  // namespace hystrel::fuzz

// Checks an invariant; the message is formed only when it does not hold.
#define FUZZ_CHECK(condition, message)                \
  do {                                                \
    if (!(condition)) ::hystrel::fuzz::Fail(message); \
  } while (false)
