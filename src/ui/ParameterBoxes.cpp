#include "ui/ParameterBoxes.h"

#include "common/NumericValue.h"

namespace hystrel::ui {

std::int16_t ColumnSetting(std::string_view text, std::int16_t current) {
  const auto value = WholeNumber16(text);
  if (!value) return current;
  return *value <= 0 ? std::int16_t{1} : *value;
}

std::int16_t SkipSetting(std::string_view text, std::int16_t current) {
  const auto value = WholeNumber16(text);
  if (!value) return current;
  return *value < 0 ? std::int16_t{0} : *value;
}

}  // namespace hystrel::ui
