#pragma once

#include <cstdint>
#include <string_view>

namespace hystrel::ui {

// The change rule of a column box: the text's value rounded to a whole
// number (halves to the even neighbour); 0 or less becomes 1. A value that
// does not fit 16 bits leaves the setting at `current`.
std::int16_t ColumnSetting(std::string_view text, std::int16_t current);

// The change rule of the skip box: as a column box, but a negative value
// becomes 0.
std::int16_t SkipSetting(std::string_view text, std::int16_t current);

// True when a box's text says exactly the whole number in use (blanks
// around it aside): otherwise the box is marked, so that a value that was
// rounded, corrected or refused is no surprise.
bool TextIsSetting(std::string_view text, std::int16_t setting);

// The noise band box: "auto" (any letter case, blanks around it) chooses
// the band from the record; a fraction from 0 up to 1 is the band itself (0:
// every sign change counts). Anything else leaves the setting as it was.
struct NoiseBandChoice {
  double Band = 0.0;
  bool Auto = false;
};
NoiseBandChoice NoiseBandSetting(std::string_view text, NoiseBandChoice current);

// The tolerance box: a fraction above 0 and below 1, else the setting stays.
double ToleranceSetting(std::string_view text, double current);

}  // namespace hystrel::ui
