#pragma once

#include <cstdint>
#include <string>

namespace hystrel {

// The analysis parameters that the window's boxes and the file dialog keep up
// to date. Columns are 1-based; the counts are 16-bit like the boxes they come from.
struct AnalysisSettings {
  std::int16_t TimeColumn = 1;
  std::int16_t LoadColumn = 4;
  std::int16_t DispColumn = 5;
  std::int16_t SkipLines = 0;
  std::string InputPath;  // empty until a file has been chosen
};

}  // namespace hystrel
