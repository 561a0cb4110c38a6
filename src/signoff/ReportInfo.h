#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace hystrel {

// One person who signs a test report: what they sign as ("Tested by",
// "Approved by") and their name.
struct Signatory {
  std::string Role;
  std::string Name;
  friend bool operator==(const Signatory&, const Signatory&) = default;
};

// What a test report says of the test beyond the data: who made it, for
// whom, on what, by which method, when, and who signs. Read from a small
// TOML file (`--report-info`, or written by the window's report dialog);
// a field the file does not give is empty, and the report leaves it blank
// under its label.
struct ReportInfo {
  std::string LaboratoryName;
  std::string LaboratoryAddress;
  std::string ReportNumber;
  std::string IssueDate;  // empty: the day the report is written
  std::string CustomerName;
  std::string CustomerAddress;
  std::string ItemName;  // the device or specimen
  std::string ItemDescription;
  std::string ReceiptDate;
  std::string Method;  // the standard or method
  std::string Operator;
  std::string TestDate;
  std::vector<Signatory> Signatories;
  friend bool operator==(const ReportInfo&, const ReportInfo&) = default;
};

// One text field of the file: its table and key, the label the report and
// the dialog give it, and whether it may take several lines or a date.
struct ReportInfoField {
  const char* Table;
  const char* Key;
  const char* Label;
  std::string ReportInfo::*Member;
  bool Lines;  // an address or a description
  bool Date;   // a TOML date (2026-12-15) or a text ("2026-12-10 to 12")
};

// The fields in the order the file, the dialog and the report's title block
// give them.
const std::vector<ReportInfoField>& ReportInfoFields();

// A file that is not a report information file: its path, and where and why
// it was refused ("info.toml:3:1: unknown key 'adress' in [laboratory]").
class ReportInfoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads a report information file. Keys the file does not know, values of
// the wrong kind and files that are no TOML are refused: a misspelt key
// would otherwise leave a field of a signed report blank without a word.
ReportInfo ReadReportInfo(const std::string& path);
// The same from the text of a file; `name` names it in the messages.
ReportInfo ParseReportInfo(const std::string& text, const std::string& name);

// The file that ReadReportInfo reads back as `info`: every key, the empty
// ones too, so that it shows what can be filled in.
std::string ReportInfoToml(const ReportInfo& info);

}  // namespace hystrel
