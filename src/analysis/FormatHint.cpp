#include "analysis/FormatHint.h"

#include <optional>

#include "analysis/FieldValue.h"
#include "common/FieldDelimiterNames.h"

namespace hystrel {
namespace {

// How a line reads in a format: its fields that are numbers (those with a
// decimal mark among them) and those that are text. Empty fields are
// neither.
struct Reading {
  std::size_t Numbers = 0;
  std::size_t Fractions = 0;
  std::size_t Texts = 0;
};

Reading ReadingOf(std::string_view line, const TextFormat& format) {
  Reading reading;
  const char mark = format.DecimalComma ? ',' : '.';
  FieldCursor cursor(line, format);
  while (!cursor.AtEnd()) {
    const Field field = cursor.Next();
    if (field.Text.empty()) continue;
    double value = 0.0;
    if (FieldNumber(field, value, format.DecimalComma) == FieldKind::Text) {
      ++reading.Texts;
    } else {
      ++reading.Numbers;
      if (field.Text.find(mark) != std::string_view::npos) ++reading.Fractions;
    }
  }
  return reading;
}

const char* Between(FieldDelimiter delimiter) {
  switch (delimiter) {
    case FieldDelimiter::Semicolon:
      return "semicolons";
    case FieldDelimiter::Tab:
      return "tabs";
    case FieldDelimiter::Space:
      return "blanks";
    case FieldDelimiter::Comma:
      break;
  }
  return "commas";
}

}  // namespace

std::string FormatHint(std::string_view line, const TextFormat& format) {
  const Reading current = ReadingOf(line, format);
  // Of the settings that read the line better than the one in use (fewer
  // fields of text, no fewer numbers), the one with the fewest texts, then
  // the most numbers, then the one that keeps more of what the user set,
  // then the first in the order the Settings dialog lists them.
  std::optional<TextFormat> best;
  Reading bestReading;
  const auto keeps = [&](const TextFormat& candidate) {
    return (candidate.Delimiter == format.Delimiter ? 2 : 0) +
           (candidate.DecimalComma == format.DecimalComma ? 1 : 0);
  };
  const auto before = [&](const TextFormat& a, const Reading& ra, const TextFormat& b,
                          const Reading& rb) {
    if (ra.Texts != rb.Texts) return ra.Texts < rb.Texts;
    if (ra.Numbers != rb.Numbers) return ra.Numbers > rb.Numbers;
    return keeps(a) > keeps(b);
  };
  for (const auto& [name, delimiter] : kFieldDelimiterNames) {
    for (const bool decimalComma : {false, true}) {
      const TextFormat candidate{delimiter, decimalComma};
      if (!IsReadable(candidate) || candidate == format) continue;
      const Reading reading = ReadingOf(line, candidate);
      if (reading.Numbers == 0 || reading.Texts >= current.Texts ||
          reading.Numbers < current.Numbers)
        continue;
      if (!best || before(candidate, reading, *best, bestReading)) {
        best = candidate;
        bestReading = reading;
      }
    }
  }
  if (!best) return {};
  const std::string delimiter(FieldDelimiterName(best->Delimiter));
  std::string seen = std::string("; the line reads as numbers with ") + Between(best->Delimiter) +
                     " between the fields";
  if (bestReading.Fractions > 0) {
    seen += best->DecimalComma ? " and decimal commas" : " and decimal points";
  }
  const std::string change = "set the delimiter to " + delimiter + " and " +
                             (best->DecimalComma ? "tick" : "clear") + " the decimal comma";
  const std::string option = "--delimiter " + delimiter +
                             (best->DecimalComma ? " --decimal-comma" : " without --decimal-comma");
  return seen + ": " + change + " (Analysis > Settings... in the window, " + option +
         " in the batch tool)";
}

std::string_view LineAround(std::string_view lines, std::string_view field) {
  const auto at = static_cast<std::size_t>(field.data() - lines.data());
  const std::size_t before = at == 0 ? std::string_view::npos : lines.rfind('\n', at - 1);
  const std::size_t begin = before == std::string_view::npos ? 0 : before + 1;
  std::size_t end = lines.find('\n', at);
  if (end == std::string_view::npos) end = lines.size();
  if (end > begin && lines[end - 1] == '\r') --end;
  return lines.substr(begin, end - begin);
}

}  // namespace hystrel
