/*
 * Builds the pieces of text that the criteria table, the lot table and their JSON share: CSV
 * fields and rows, JSON nulls for missing values, and the criteria file's three citations as JSON,
 * as three CSV fields or as one summary line. Each function stands alone, with no shared state.
 */
#include "SignoffText.h"

#include "JsonReport.h"
#include "common/PrintableText.h"

namespace hystrel {

std::string CsvField(std::string_view text) {
  // A field needing no quotes goes out unchanged; otherwise every quote is doubled inside the
  // quotes, so a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvRow(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) line += ',';
    line += CsvField(fields[k]);
  }
  return line + "\n";
}

std::string JsonNumber(const std::string& text) {
  // An empty text stands for no value, and an empty token would not be valid JSON, so it becomes
  // null.
  return text.empty() ? "null" : text;
}

std::string JsonText(const std::optional<std::string>& text) {
  return text ? JsonString(*text) : "null";
}

std::string CriteriaFileJson(const CriteriaSet& criteria) {
  return "\"criteria_file\":{\"title\":" + JsonText(criteria.Title) +
         ",\"standard\":" + JsonText(criteria.Standard) +
         ",\"decision_rule\":" + JsonText(criteria.DecisionRule) + "}";
}

std::vector<std::string> CitedFields(const CriteriaSet& criteria) {
  // A citation the file does not give becomes an empty field, so every row keeps its three last
  // columns.
  return {criteria.Title.value_or(""), criteria.Standard.value_or(""),
          criteria.DecisionRule.value_or("")};
}

std::string CitedText(const CriteriaSet& criteria) {
  std::string cited;
  if (criteria.Title) {
    cited += '"';
    cited += EscapedControls(*criteria.Title);
    cited += '"';
  }
  if (criteria.Standard) {
    if (!cited.empty()) cited += ", ";
    cited += EscapedControls(*criteria.Standard);
  }
  // Each separator is added only after something already written: a standard "NTC 2018" and rule
  // "11.9.5" without a title give "(NTC 2018; 11.9.5)".
  if (criteria.DecisionRule) {
    if (!cited.empty()) cited += "; ";
    cited += EscapedControls(*criteria.DecisionRule);
  }
  // With nothing cited the text stays empty rather than "()".
  if (cited.empty()) return cited;
  cited.insert(cited.begin(), '(');
  cited += ')';
  return cited;
}

}  // namespace hystrel
