#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "common/AnalysisSettings.h"

namespace hystrel {

// The names of the delimiters, as the batch tool's options and the stored
// settings spell them.
inline constexpr std::array<std::pair<std::string_view, FieldDelimiter>, 4> kFieldDelimiterNames{{
    {"comma", FieldDelimiter::Comma},
    {"semicolon", FieldDelimiter::Semicolon},
    {"tab", FieldDelimiter::Tab},
    {"space", FieldDelimiter::Space},
}};

inline std::string_view FieldDelimiterName(FieldDelimiter delimiter) {
  for (const auto& [name, value] : kFieldDelimiterNames) {
    if (value == delimiter) return name;
  }
  return "comma";
}

inline std::optional<FieldDelimiter> FieldDelimiterNamed(std::string_view name) {
  for (const auto& [known, value] : kFieldDelimiterNames) {
    if (known == name) return value;
  }
  return std::nullopt;
}

// The decimal comma needs a delimiter other than the comma.
inline bool IsReadable(const TextFormat& format) {
  return !(format.DecimalComma && format.Delimiter == FieldDelimiter::Comma);
}

}  // namespace hystrel
