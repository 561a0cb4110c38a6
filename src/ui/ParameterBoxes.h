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

}  // namespace hystrel::ui
