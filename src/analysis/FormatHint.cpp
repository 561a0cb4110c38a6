#include "analysis/FormatHint.h"

#include <optional>

namespace hystrel {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Whether a digit, the character c and a digit follow each other in text.
bool HasBetweenDigits(std::string_view text, char c) {
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] == c && IsDigit(text[i - 1]) && IsDigit(text[i + 1])) return true;
  }
  return false;
}

}  // namespace

std::string FormatHint(std::string_view text, const TextFormat& format) {
  struct Suggestion {
    const char* change;
    const char* option;
  };
  std::optional<Suggestion> suggestion;
  if (format.Delimiter != FieldDelimiter::Semicolon && text.find(';') != std::string_view::npos) {
    suggestion = {"the fields seem to be separated by semicolons: set the delimiter to semicolon",
                  "--delimiter semicolon"};
  } else if (format.Delimiter != FieldDelimiter::Tab && text.find('\t') != std::string_view::npos) {
    suggestion = {"the fields seem to be separated by tabs: set the delimiter to tab",
                  "--delimiter tab"};
  } else if (format.Delimiter != FieldDelimiter::Space &&
             text.find(' ') != std::string_view::npos) {
    suggestion = {"the fields seem to be separated by blanks: set the delimiter to space",
                  "--delimiter space"};
  } else if (!format.DecimalComma && HasBetweenDigits(text, ',')) {
    suggestion = {"the numbers seem to have a decimal comma: set the decimal comma",
                  "--decimal-comma"};
  } else if (format.DecimalComma && HasBetweenDigits(text, '.')) {
    suggestion = {"the numbers seem to have a decimal point: clear the decimal comma",
                  "no --decimal-comma"};
  }
  if (!suggestion) return {};
  return std::string("; ") + suggestion->change + " (Analysis > Settings... in the window, " +
         suggestion->option + " in the batch tool)";
}

}  // namespace hystrel
