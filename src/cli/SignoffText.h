#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signoff/CriteriaFile.h"

namespace hystrel {

// The pieces that the criteria table, the lot table and their JSON share.

// A CSV field, quoted when it holds a comma, a quote or a line end (a quote
// doubled), as spreadsheets and CSV readers expect.
std::string CsvField(std::string_view text);

// Fields joined by commas, each by CsvField, and a line feed.
std::string CsvRow(const std::vector<std::string>& fields);

// A JSON number from its text form; null for an empty text.
std::string JsonNumber(const std::string& text);

// A JSON string, or null for nothing.
std::string JsonText(const std::optional<std::string>& text);

// "criteria_file":{"title":...,"standard":...,"decision_rule":...}: what the
// criteria file cites, null where it does not say.
std::string CriteriaFileJson(const CriteriaSet& criteria);

// The texts the criteria file cites, for the tables' last three columns.
std::vector<std::string> CitedFields(const CriteriaSet& criteria);

// The title, the standard and the decision rule for a summary line, each
// where given: ("Stability over cycles", NTC 2018, 11.9.5; A value on the
// limit passes.), with control characters escaped; empty without any.
std::string CitedText(const CriteriaSet& criteria);

}  // namespace hystrel
