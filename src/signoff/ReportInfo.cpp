/*
 * Turns a report information file into a ReportInfo and back. ParseReportInfo parses the text as
 * TOML and walks its top-level entries. Each plain table's keys are looked up in the
 * ReportInfoFields list and written through that entry's pointer to member, and the [[signature]]
 * array fills Signatories in order. Any table, key or value kind the list does not allow throws
 * ReportInfoError, prefixed with the file name, line and column. ReportInfoToml writes every field
 * table by table, escaping texts and writing dates bare only where they read back unchanged, so
 * ParseReportInfo returns the same values.
 */
#include "signoff/ReportInfo.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "files/SettingsFile.h"
#include "signoff/Toml.h"

namespace hystrel {
namespace {

constexpr const char* kSignatureTable = "signature";

// Builds the "name:line:column: " prefix that every refusal starts with, from where the offending
// TOML node begins.
std::string Where(const std::string& name, const toml::source_region& source) {
  return name + ":" + std::to_string(source.begin.line) + ":" +
         std::to_string(source.begin.column) + ": ";
}

// Declared noreturn so that callers such as TextOf need no value after calling it.
[[noreturn]] void Refuse(const std::string& name, const toml::node& node, const std::string& why) {
  throw ReportInfoError(Where(name, node.source()) + why);
}

std::string DateText(const toml::date& date) {
  char text[16];
  // Pads the year to four digits and the month and day to two, giving the ten-character YYYY-MM-DD
  // form that IsPlainDate compares against.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(date.year),
                static_cast<int>(date.month), static_cast<int>(date.day));
  return text;
}

// A field's value: a text, or for a date field a TOML date as well.
std::string TextOf(const std::string& name, const toml::node& node, bool date,
                   const std::string& what) {
  // Any other TOML kind, such as a number, a boolean or a date with a time, falls through to the
  // refusal; a bare date is taken only for a date field.
  if (const auto* text = node.as_string()) return text->get();
  if (date) {
    if (const auto* day = node.as_date()) return DateText(day->get());
  }
  Refuse(
      name, node,
      what + " must be " + (date ? "a date (2026-12-15) or a text in quotes" : "a text in quotes"));
}

const ReportInfoField* FieldOf(std::string_view table, std::string_view key) {
  for (const ReportInfoField& field : ReportInfoFields()) {
    if (table == field.Table && key == field.Key) return &field;
  }
  return nullptr;
}

// The keys of one table in list order, e.g. "name, address" for laboratory; an empty result also
// tells ParseReportInfo that the table is unknown.
std::string KnownKeys(std::string_view table) {
  std::string keys;
  for (const ReportInfoField& field : ReportInfoFields()) {
    if (table != field.Table) continue;
    keys += (keys.empty() ? "" : ", ") + std::string(field.Key);
  }
  return keys;
}

std::string KnownTables() {
  std::string tables;
  for (const ReportInfoField& field : ReportInfoFields()) {
    const std::string table = std::string("[") + field.Table + "]";
    // Each table is added once, at its first field, with a trailing ", " that separates the last
    // one from the [[signature]] entry appended below.
    if (tables.find(table) == std::string::npos) tables += table + ", ";
  }
  return tables + "[[" + kSignatureTable + "]]";
}

void ReadSignatory(const std::string& name, const toml::node& node, ReportInfo& info) {
  const auto* table = node.as_table();
  if (table == nullptr) Refuse(name, node, "each [[signature]] must be a table of role and name");
  Signatory signatory;
  // Only role and name are accepted; one left out stays empty, and the signatory is still added.
  for (const auto& [key, value] : *table) {
    const std::string what = "signature." + std::string(key.str());
    if (key.str() == "role") {
      signatory.Role = TextOf(name, value, false, what);
    } else if (key.str() == "name") {
      signatory.Name = TextOf(name, value, false, what);
    } else {
      throw ReportInfoError(Where(name, key.source()) + "unknown key '" + std::string(key.str()) +
                            "' in [[signature]] (it takes role and name)");
    }
  }
  info.Signatories.push_back(std::move(signatory));
}

// A TOML basic string: quotes, backslashes and control characters escaped,
// so that any text (several lines, a name in any script) reads back as it is.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

// A date field's value as a bare TOML date where it is one (2026-12-15).
bool IsPlainDate(const std::string& text) {
  // Only a ten-character text can be a bare date, so anything else is quoted without parsing.
  if (text.size() != 10) return false;
  try {
    // The TOML parser itself judges the text, and the comparison below keeps only a value whose
    // date reads back as exactly the same characters.
    const toml::table parsed = toml::parse("d = " + text, std::string_view("date"));
    const auto* day = parsed["d"].as_date();
    return day != nullptr && DateText(day->get()) == text;
  } catch (const toml::parse_error&) {
    return false;
  }
}

}  // namespace

const std::vector<ReportInfoField>& ReportInfoFields() {
  using R = ReportInfo;
  // The writer opens a new table header whenever the table changes, so the fields of each table
  // must stay next to one another here; a table split in two would be written twice, which TOML
  // refuses.
  static const std::vector<ReportInfoField> fields = {
      {"laboratory", "name", "Laboratory", &R::LaboratoryName, false, false},
      {"laboratory", "address", "Address of the laboratory", &R::LaboratoryAddress, true, false},
      {"report", "number", "Report number", &R::ReportNumber, false, false},
      {"report", "issued", "Date of issue", &R::IssueDate, false, true},
      {"customer", "name", "Customer", &R::CustomerName, false, false},
      {"customer", "address", "Address of the customer", &R::CustomerAddress, true, false},
      {"item", "name", "Item tested", &R::ItemName, false, false},
      {"item", "description", "Description of the item", &R::ItemDescription, true, false},
      {"item", "received", "Date of receipt", &R::ReceiptDate, false, true},
      {"test", "method", "Method", &R::Method, true, false},
      {"test", "date", "Date of test", &R::TestDate, false, true},
      {"test", "operator", "Operator", &R::Operator, false, false},
  };
  return fields;
}

ReportInfo ParseReportInfo(const std::string& text, const std::string& name) {
  toml::table document;
  try {
    document = toml::parse(text, std::string_view(name));
  } catch (const toml::parse_error& error) {
    throw ReportInfoError(Where(name, error.source()) + std::string(error.description()));
  }
  ReportInfo info;
  for (const auto& [tableKey, node] : document) {
    const std::string table(tableKey.str());
    // Only an array is taken: [[signature]] and an inline array both give one, an empty array adds
    // no signatory, and a single [signature] table is refused.
    if (table == kSignatureTable) {
      const auto* list = node.as_array();
      if (list == nullptr) {
        Refuse(name, node,
               "signatures are written [[signature]], one table each, with role and name");
      }
      for (const toml::node& each : *list) ReadSignatory(name, each, info);
      continue;
    }
    const auto* fields = node.as_table();
    // A top-level entry that is not a table, or a table the field list has no key for, is refused
    // with the list of entries the file takes.
    if (fields == nullptr || KnownKeys(table).empty()) {
      throw ReportInfoError(Where(name, tableKey.source()) + "unknown entry '" + table +
                            "' (the file takes " + KnownTables() + ")");
    }
    for (const auto& [key, value] : *fields) {
      const ReportInfoField* field = FieldOf(table, key.str());
      if (field == nullptr) {
        throw ReportInfoError(Where(name, key.source()) + "unknown key '" + std::string(key.str()) +
                              "' in [" + table + "] (it takes " + KnownKeys(table) + ")");
      }
      // The pointer to member selects which ReportInfo string this key fills; "table.key" names
      // the value in any refusal.
      info.*(field->Member) =
          TextOf(name, value, field->Date, table + "." + std::string(key.str()));
    }
  }
  return info;
}

ReportInfo ReadReportInfo(const std::string& path) {
  std::string text;
  try {
    text = ReadSettingsFile(path, "a report information file");
  } catch (const SettingsFileRefused& refused) {
    // The settings file's refusal is rethrown with its message, so callers need to catch only
    // ReportInfoError.
    throw ReportInfoError(refused.what());
  }
  return ParseReportInfo(text, path);
}

std::string ReportInfoToml(const ReportInfo& info) {
  std::string text =
      "# What a Hystrel test report says of the test besides its data (hystrel-cli\n"
      "# --report-info, or the window's File > Export report...). A value left \"\"\n"
      "# stays blank in the report under its label, but for the date of issue,\n"
      "# which is then the day the report is written. Dates are written\n"
      "# 2026-12-15, or as a text in quotes.\n";
  std::string table;
  for (const ReportInfoField& field : ReportInfoFields()) {
    if (table != field.Table) {
      table = field.Table;
      text += "\n[" + table + "]\n";
    }
    const std::string& value = info.*(field.Member);
    // A date field whose text is not a plain date, such as a range or an empty value, is written
    // quoted and reads back as that same text.
    text += std::string(field.Key) + " = " +
            (field.Date && IsPlainDate(value) ? value : Quoted(value)) + "\n";
  }
  // The signatures follow all field tables, each in its own block, in the order of Signatories;
  // none are written when it is empty.
  for (const Signatory& signatory : info.Signatories) {
    text += std::string("\n[[") + kSignatureTable + "]]\nrole = " + Quoted(signatory.Role) +
            "\nname = " + Quoted(signatory.Name) + "\n";
  }
  return text;
}

}  // namespace hystrel
