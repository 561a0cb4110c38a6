#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <variant>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "files/FileDigest.h"
#include "signoff/CriteriaCheck.h"
#include "signoff/CriteriaFile.h"
#include "signoff/LotCheck.h"
#include "signoff/ReportInfo.h"

namespace hystrel {

// What a test report holds, as texts: every number already written as the
// window shows it, so that the report, the window and the files can never
// disagree, and a PDF reader finds each number as the tables print it. The
// Qt layer (src/report) only lays these out on pages and draws the charts.

// The paper a report is printed on: A4, or US letter.
enum class Paper { A4, Letter };

// A label with its value; a value with line breaks takes several lines, an
// empty one is left blank beside its label.
struct ReportField {
  std::string Label;
  std::string Value;
};
struct ReportFields {
  std::vector<ReportField> Fields;
};

// A table. A heading may hold a line break ("keq\n[kN/mm]": the unit under
// the name). Cells in the text columns are set left and may wrap; the others
// are numbers, set right. The last SummaryRows rows (the average cycle) are
// set off from the rows above by a rule.
struct ReportTable {
  std::vector<std::string> Headings;
  std::vector<bool> TextColumns;
  std::vector<std::vector<std::string>> Rows;
  std::size_t SummaryRows = 0;
};

// A paragraph; a note (a warning, something the reader must weigh) stands
// out from the text around it.
struct ReportText {
  std::string Text;
  bool Note = false;
};

// A chart that the report draws from the run: its three charts, every
// cycle's loop over the average, and the backbones with their EEEP lines.
enum class ReportChart { LoadDisp, LoadTime, DispTime, Loops, Backbones };

using ReportBlock = std::variant<ReportFields, ReportTable, ReportText, ReportChart>;

struct ReportSection {
  std::string Title;
  bool NewPage = false;
  bool Landscape = false;  // its tables are too wide for a portrait page
  std::vector<ReportBlock> Blocks;
  std::size_t Device = 0;  // whose charts it shows: from 0, among a lot's devices with a report
};

struct TestReport {
  std::string Title;       // above the first page's fields
  std::string Laboratory;  // every page's header
  std::string Number;      // every page's header and footer
  std::string IssueDate;   // every page's footer
  std::vector<ReportSection> Sections;
  std::vector<Signatory> Signatures;  // the block at the end: at least one
};

// What a report is made from: a completed run, the settings it ran with,
// the information file, the data file's digest taken after the run, the
// program that made it and the day it is made; and where the run was judged
// by acceptance criteria, the criteria and the judgement.
struct ReportSource {
  const RunOutcome* Outcome = nullptr;
  const AnalysisSettings* Settings = nullptr;
  const ReportInfo* Info = nullptr;
  FileDigest Data;
  std::string Program;  // "hystrel-cli" or "hystrel"
  std::string Today;    // the issue date unless the information gives one
  const CriteriaSet* Criteria = nullptr;
  const RunJudgement* Judged = nullptr;  // by those criteria
};

// The report of one device.
TestReport MakeTestReport(const ReportSource& source);

// The section of a run's acceptance criteria: what the criteria file cites
// (its title, the standard, the decision rule), the run's verdict, each
// criterion with what it compares and its verdict, and each criterion's
// cycles with value, reference, deviation and verdict, as the window's
// Criteria page shows them (7 significant digits).
ReportSection CriteriaSection(const CriteriaSet& criteria, const RunJudgement& judged,
                              const UnitLabels& units);

// A report lists every cycle of a record of up to this many cycles; of a
// longer one, the first and the last half as many, and says which it left
// out (the spread, the flags and the loops' chart still take in every
// cycle, and hystrel-cli --cycles writes them all). Each listed cycle costs
// a report about 200 bytes and 0.1 ms: all 9,999 cycles of the
// ten-million-sample bench record take it to 404 pages, 2.8 MB and 1.3 s
// of painting alone, where a report of that record may take 2 MB and 1 s
// in all. The real records of step-up and device tests have tens of cycles.
inline constexpr std::size_t kMostListedCycles = 1000;

// The report of a lot of devices: the title block, then the lot (each lot
// criterion with every device's value, deviation and verdict, the mean and
// spread of the values, what the criteria file cites and the lot's
// verdict), then each device's report as its own report gives it, but for
// its title block, each beginning on a page of its own, and at the end one
// block of signatures. `devices` are the devices' reports, in the order of
// the lot and numbered as it numbers them; a device whose run failed has
// none (nullptr), and the lot says why.
TestReport MakeLotReport(const ReportInfo& info, const std::string& today,
                         const CriteriaSet& criteria, const LotResult& lot,
                         const std::vector<const TestReport*>& devices,
                         const UnitLabels& units = {});

// Whether a run read its record as a step-up test: more than one level of
// amplitude on either side. Only then does a report show the levels.
bool IsStepUp(const RunOutcome& outcome);

// The local date of a moment, "2026-12-15"; and with the time and the
// offset from UTC, "2026-12-15 12:36:40 +0100".
std::string LocalDate(std::time_t moment);
std::string LocalDateTime(std::int64_t seconds);

}  // namespace hystrel
