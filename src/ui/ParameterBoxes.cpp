/*
 * Turns the texts of the parameter boxes into settings, each function returning the old setting
 * when the text does not qualify.
 */
#include "ui/ParameterBoxes.h"

#include <cctype>
#include <optional>
#include <string>

#include "common/NumericValue.h"

namespace hystrel::ui {

std::int16_t ColumnSetting(std::string_view text, std::int16_t current) {
  const auto value = WholeNumber16(text);
  if (!value) return current;
  // Example: "-3" gives 1, "7" gives 7, and a text with no 16-bit value keeps current.
  return *value <= 0 ? std::int16_t{1} : *value;
}

std::int16_t SkipSetting(std::string_view text, std::int16_t current) {
  const auto value = WholeNumber16(text);
  if (!value) return current;
  return *value < 0 ? std::int16_t{0} : *value;
}

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Only blanks and tabs are cut; an all-blank text gives an empty view.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

bool TextIsSetting(std::string_view text, std::int16_t setting) {
  // Compares with the plain decimal form, so "07" or "+7" against 7 is false and the box is
  // marked.
  return Trimmed(text) == std::to_string(setting);
}

NoiseBandChoice NoiseBandSetting(std::string_view text, NoiseBandChoice current) {
  const std::string_view trimmed = Trimmed(text);
  if (trimmed.size() == 4) {
    std::string lower(trimmed);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "auto") return {0.0, true};
  }
  const auto value = StrictDecimalValue(trimmed);
  // 1 itself is refused here while 0 is taken; ToleranceSetting refuses both ends.
  if (!value || *value < 0.0 || *value >= 1.0) return current;
  return {*value, false};
}

double ToleranceSetting(std::string_view text, double current) {
  const auto value = StrictDecimalValue(Trimmed(text));
  if (!value || *value <= 0.0 || *value >= 1.0) return current;
  return *value;
}

}  // namespace hystrel::ui
