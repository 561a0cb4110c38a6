/*
 * Checks the printed test report, in which MakeTestReport turns a RunOutcome, analysis settings,
 * report information and a source description into titled sections. Each section holds blocks of
 * fields, texts or tables kept in a variant. Finished builds a completed run whose cycles each
 * have a distinct keq, and Made owns all inputs, points a ReportSource at them and builds the
 * report in its constructor. Made then finds sections by title and blocks by type. Further tests
 * cover the criteria section, the step-up test that decides whether the levels section appears,
 * and the lot report, which puts the lot's section ahead of each device's sections.
 */
#include "signoff/TestReport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hystrel {
namespace {

// A finished run of `cycles` cycles, each with a loop of its own values.
RunOutcome Finished(std::size_t cycles) {
  RunOutcome outcome;
  outcome.Completed = true;
  outcome.InputPath = "data/run1.csv";
  outcome.VmaxText = "43.76";
  outcome.keqText = "6.998851";
  outcome.heqText = "0.1584771";
  outcome.PeriodText = "200";
  outcome.CycleStep = 200;
  outcome.CycleCount = cycles;
  outcome.Cycles.LoopsMeasured = true;
  for (std::size_t c = 1; c <= cycles; ++c) {
    CycleRow row;
    row.Cycle = c;
    row.StartSample = 100 * c + 1;
    row.Samples = 200;
    // keq goes up by 0.001 a cycle (7.001, 7.002, ...), so each table row is told apart by its
    // value.
    row.Loop.keq = 7.0f + static_cast<float>(c) / 1000.0f;
    outcome.Cycles.Cycles.push_back(row);
  }
  return outcome;
}

// ReportSource holds the addresses of Outcome, Settings and Info, so these members are filled
// before MakeTestReport runs in the constructor body.
struct Made {
  RunOutcome Outcome;
  AnalysisSettings Settings;
  ReportInfo Info;
  TestReport Report;

  explicit Made(RunOutcome outcome, ReportInfo info = {})
      : Outcome(std::move(outcome)), Info(std::move(info)) {
    ReportSource source;
    source.Outcome = &Outcome;
    source.Settings = &Settings;
    source.Info = &Info;
    // 64 characters, the length of a SHA-256 digest in hex.
    source.Data.Sha256 = std::string(64, 'a');
    source.Program = "test";
    // Today becomes the issue date whenever the info gives none.
    source.Today = "2026-12-15";
    Report = MakeTestReport(source);
  }

  // Returns the first section whose title matches exactly, or nullptr.
  const ReportSection* Section(const std::string& title) const {
    for (const ReportSection& section : Report.Sections) {
      if (section.Title == title) return &section;
    }
    return nullptr;
  }
  template <typename Block>
  std::vector<const Block*> Blocks(const std::string& title) const {
    std::vector<const Block*> blocks;
    if (const ReportSection* section = Section(title)) {
      for (const ReportBlock& block : section->Blocks) {
        if (const auto* each = std::get_if<Block>(&block)) blocks.push_back(each);
      }
    }
    return blocks;
  }
  // Ends each text with a newline so a search can span several text blocks.
  std::string Texts(const std::string& title) const {
    std::string all;
    for (const ReportText* text : Blocks<ReportText>(title)) all += text->Text + "\n";
    return all;
  }
};

TEST(MakeTestReport, TheTitleBlockKeepsEveryLabelAndLeavesWhatIsNotGivenBlank) {
  ReportInfo info;
  info.LaboratoryName = "Structural Test Hall";
  info.Operator = "A. Tester";
  const Made made(Finished(2), info);
  // The title block is the first block of the first section and has one row per ReportInfoFields
  // entry, in that order.
  const ReportFields& fields = std::get<ReportFields>(made.Report.Sections.front().Blocks.at(0));
  ASSERT_EQ(fields.Fields.size(), ReportInfoFields().size());
  for (std::size_t k = 0; k < fields.Fields.size(); ++k) {
    const ReportInfoField& field = ReportInfoFields()[k];
    SCOPED_TRACE(field.Label);
    EXPECT_EQ(fields.Fields[k].Label, field.Label);
    // The member pointer picks each field's value; only the issue date falls back to today, and
    // every other field shows the info's value, blank if none.
    const std::string expected = field.Member == &ReportInfo::IssueDate ? "2026-12-15"  // today
                                                                        : info.*(field.Member);
    EXPECT_EQ(fields.Fields[k].Value, expected);
  }
  EXPECT_EQ(made.Report.Number, "");
  EXPECT_EQ(made.Report.IssueDate, "2026-12-15");
  // nobody named: one block to sign, its name left to be written in
  EXPECT_EQ(made.Report.Signatures, (std::vector<Signatory>{{"Authorised by", ""}}));

  // A given issue date replaces today, and given signatories replace the single default signature
  // block.
  info.IssueDate = "2026-12-20";
  info.Signatories = {{"Tested by", "A. Tester"}};
  const Made issued(Finished(2), info);
  EXPECT_EQ(issued.Report.IssueDate, "2026-12-20");
  EXPECT_EQ(issued.Report.Signatures, info.Signatories);
}

TEST(MakeTestReport, ResultsAreTheResultBoxesTexts) {
  const Made made(Finished(3));
  const auto tables = made.Blocks<ReportTable>("Results");
  ASSERT_EQ(tables.size(), 1u);
  std::vector<std::pair<std::string, std::string>> shown;
  for (const auto& row : tables[0]->Rows) shown.emplace_back(row[0], row[1]);
  for (const auto& [name, text] :
       std::vector<std::pair<std::string, std::string>>{{"Vmax", "43.76"},
                                                        {"keq", "6.998851"},
                                                        {"heq", "0.1584771"},
                                                        {"Period", "200"},
                                                        {"CycleCount", "3"},
                                                        {"CycleStep", "200"}}) {
    // The texts are the outcome's own strings unchanged; CycleCount and CycleStep are formatted
    // from numbers.
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::pair(name, text)), shown.end()) << name;
  }
  EXPECT_NE(made.Texts("Results").find("The run gave no warnings."), std::string::npos);
}

TEST(MakeTestReport, UnitsAreTheLabelsOrLettersThatANoteExplains) {
  // Without units, headings use the letters F, d and t and a note explains them; with units, they
  // show the unit ratio and the note disappears.
  const Made bare(Finished(1));
  const auto& headings = bare.Blocks<ReportTable>("Cycle table").at(0)->Headings;
  EXPECT_NE(std::find(headings.begin(), headings.end(), "keq\n[F/d]"), headings.end());
  EXPECT_NE(bare.Texts("Results").find("written with letters: F for the load's, d for the "
                                       "displacement's and t for the time's"),
            std::string::npos);

  RunOutcome labelled = Finished(1);
  labelled.Units = {"s", "kN", "mm"};
  // Each warning is a pair of code and message, printed with its code in brackets.
  labelled.Warnings = {{"levels_mixed", "The amplitudes differ."}};
  const Made made(labelled);
  const auto& units = made.Blocks<ReportTable>("Cycle table").at(0)->Headings;
  EXPECT_NE(std::find(units.begin(), units.end(), "keq\n[kN/mm]"), units.end());
  const std::string texts = made.Texts("Results");
  EXPECT_EQ(texts.find("letters"), std::string::npos);
  EXPECT_NE(texts.find("Warning (levels_mixed): The amplitudes differ."), std::string::npos);
}

TEST(MakeTestReport, ListsEveryCycleUpToTheLimitAndThenTheFirstAndTheLast) {
  // When cycles are left out, the first half of the rows list the first cycles and the other rows
  // list the last ones. With 5k cycles and k rows, the row after the first half is cycle 5k - (k -
  // half) + 1 = 4k + half + 1.
  const std::size_t half = kMostListedCycles / 2;
  const struct {
    std::size_t cycles;
    std::size_t rows;       // cycles listed, without the average's row
    std::size_t afterHalf;  // the cycle listed after the first half
  } cases[] = {
      {1, 1, 0},
      {kMostListedCycles, kMostListedCycles, half + 1},
      {kMostListedCycles + 1, kMostListedCycles, half + 2},
      {5 * kMostListedCycles, kMostListedCycles, 4 * kMostListedCycles + half + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cycles);
    const Made made(Finished(c.cycles));
    const auto tables = made.Blocks<ReportTable>("Cycle table");
    ASSERT_EQ(tables.size(), 2u);
    for (const ReportTable* table : tables) {
      // Both cycle tables hold the listed rows plus a final average row.
      ASSERT_EQ(table->Rows.size(), c.rows + 1);
      EXPECT_EQ(table->Rows.front()[0], "1");
      EXPECT_EQ(table->Rows[c.rows - 1][0], std::to_string(c.cycles));
      EXPECT_EQ(table->Rows.back()[0], "average");
      if (c.afterHalf != 0) EXPECT_EQ(table->Rows[half][0], std::to_string(c.afterHalf));
    }
    // The note about left-out cycles appears only when the count exceeds the limit.
    const bool cut = c.cycles > kMostListedCycles;
    EXPECT_EQ(made.Texts("Cycle table").find("are left out of this report") != std::string::npos,
              cut);
  }
}

TEST(IsStepUp, MoreThanOneLevelOnEitherSide) {
  // Sets only the number of levels on each side, leaving them empty; IsStepUp is true when either
  // side has more than one level.
  const auto withLevels = [](std::size_t positive, std::size_t negative) {
    RunOutcome outcome = Finished(4);
    outcome.Levels.emplace();
    outcome.Levels->Positive.Levels.resize(positive);
    outcome.Levels->Negative.Levels.resize(negative);
    return outcome;
  };
  EXPECT_FALSE(IsStepUp(Finished(4)));  // the levels were not looked for
  EXPECT_FALSE(IsStepUp(withLevels(1, 1)));
  EXPECT_TRUE(IsStepUp(withLevels(1, 3)));
  EXPECT_TRUE(IsStepUp(withLevels(2, 0)));
  // The levels section is present only for a step-up run.
  EXPECT_EQ(Made(withLevels(1, 1)).Section("Levels, backbones and EEEP fits"), nullptr);
  EXPECT_NE(Made(withLevels(2, 2)).Section("Levels, backbones and EEEP fits"), nullptr);
}

TEST(CriteriaSection, GivesWhatTheFileCitesAndEveryCyclesVerdictAsTheWindowShowsIt) {
  const CriteriaReading reading = ReadCriteria(R"(
title = "Stability"
standard = "Method TM-3, 4.2"
decision_rule = "A value on the limit passes."
[[criterion]]
name = "keq within 0.02 % of cycle 1"
quantity = "keq"
reference = "cycle 1"
limit = 0.0002
)",
                                               "crit.toml");
  ASSERT_TRUE(reading.Criteria) << reading.Error;
  const CriteriaSet& criteria = *reading.Criteria;
  // Against cycle 1, cycle 2 is 0.001 / 7.001, about 0.0143 %, within 0.02 %; cycle 3 is 0.002 /
  // 7.001, about 0.0286 %, so the run fails.
  RunOutcome outcome = Finished(3);  // keq 7.001, 7.002, 7.003
  outcome.Units = {"s", "kN", "mm"};
  const RunJudgement judged = JudgeRun(criteria, CyclesOf(outcome.Cycles, nullptr));
  ASSERT_EQ(judged.Result, Verdict::Fail);
  const ReportSection section = CriteriaSection(criteria, judged, outcome.Units);
  const auto& fields = std::get<ReportFields>(section.Blocks.at(0)).Fields;
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Criteria file", "crit.toml"},
      {"Title", "Stability"},
      {"Standard cited", "Method TM-3, 4.2"},
      {"Decision rule", "A value on the limit passes."},
      {"Verdict of the run", "fail"}};
  ASSERT_EQ(fields.size(), expected.size());
  for (std::size_t k = 0; k < fields.size(); ++k) {
    EXPECT_EQ(std::pair(fields[k].Label, fields[k].Value), expected[k]);
  }
  const ReportTable* overview = nullptr;
  const ReportTable* cycles = nullptr;
  for (const ReportBlock& block : section.Blocks) {
    // The first table found becomes the overview and the second the per-cycle table.
    if (const auto* table = std::get_if<ReportTable>(&block))
      (overview ? cycles : overview) = table;
  }
  ASSERT_TRUE(overview && cycles);
  // The overview row holds the name, the quantity with its units, the cycles judged, the rule, the
  // verdict and an empty last column.
  EXPECT_EQ(overview->Rows.at(0),
            (std::vector<std::string>{"keq within 0.02 % of cycle 1", "keq [kN/mm]", "all",
                                      "|deviation| <= 0.02 % of cycle 1", "fail", ""}));
  // the criterion in a sentence that reads as one
  bool said = false;
  for (const ReportBlock& block : section.Blocks) {
    if (const auto* text = std::get_if<ReportText>(&block)) {
      said = said || text->Text ==
                         "Criterion keq within 0.02 % of cycle 1: keq of all cycles, |deviation| "
                         "<= 0.02 % of cycle 1: fail.";
    }
  }
  EXPECT_TRUE(said);
  EXPECT_EQ(cycles->Headings,
            (std::vector<std::string>{"cycle", "value\n[kN/mm]", "reference\n[kN/mm]",
                                      "deviation\n[%]", "verdict"}));
  // 7 digits as the Criteria page shows them: cycle 2 is 0.0143 % off
  // cycle 1 and passes, cycle 3 0.0286 % and fails
  ASSERT_EQ(cycles->Rows.size(), 3u);
  // Cycle 1 is its own reference, so its deviation is 0.
  EXPECT_EQ(cycles->Rows[0], (std::vector<std::string>{"1", "7.001", "7.001", "0", "pass"}));
  EXPECT_EQ(cycles->Rows[2][0], "3");
  EXPECT_EQ(cycles->Rows[2][4], "fail");
}

TEST(MakeLotReport, TheLotFirstThenEachDevicesReportWithItsOwnCharts) {
  const CriteriaReading reading = ReadCriteria(R"(
[[lot]]
name = "keq of the run near its design"
quantity = "keq"
of = "run"
design = 7
individual = 0.1
mean = 0.05
)",
                                               "lot.toml");
  ASSERT_TRUE(reading.Criteria) << reading.Error;
  // Both devices have keq 6.998851 against design 7, so both pass.
  const Made first(Finished(2)), second(Finished(3));
  DeviceRecord one = DeviceRecordOf(first.Outcome, *reading.Criteria);
  DeviceRecord two = DeviceRecordOf(second.Outcome, *reading.Criteria);
  one.Input = "D1.csv";
  two.Input = "D3.csv";
  // a device between them whose run failed: it has no report, and the
  // devices keep the lot's numbers
  DeviceRecord failed;
  failed.Input = "D2.csv";
  failed.Failure = "the file cannot be read";
  const LotResult lot = JudgeLot(*reading.Criteria, {one, failed, two});
  ReportInfo info;
  info.ReportNumber = "LOT-1";
  const TestReport report =
      MakeLotReport(info, "2026-12-15", *reading.Criteria, lot,
                    {&first.Report, nullptr, &second.Report}, {"s", "kN", "mm"});
  EXPECT_EQ(report.Number, "LOT-1");
  ASSERT_GE(report.Sections.size(), 2u);
  // Section 0 is the lot's title block and section 1 the lot itself; the reported devices'
  // sections follow, each without its own title block.
  EXPECT_EQ(report.Sections[1].Title, "The lot");
  // each device's sections but its title block, numbered, its charts its own
  const std::size_t perDevice = first.Report.Sections.size() - 1;
  // Only two devices add sections, and the count takes the first device's section count as each
  // device's.
  ASSERT_EQ(report.Sections.size(), 2 + 2 * perDevice);
  // The heading gives the device's place among all three, while Device holds its index among the
  // reports given (0 and 1).
  for (const auto& [reported, number] : {std::pair{0u, "1"}, std::pair{1u, "3"}}) {
    const ReportSection& opening = report.Sections[2 + reported * perDevice];
    EXPECT_EQ(opening.Title, std::string("Device ") + number + " of 3: Data and how it was read");
    EXPECT_TRUE(opening.NewPage);
    for (std::size_t s = 0; s < perDevice; ++s) {
      EXPECT_EQ(report.Sections[2 + reported * perDevice + s].Device, reported);
    }
  }
  // the lot's table: each device, then the mean and the spread
  const auto& table = std::get<ReportTable>(report.Sections[1].Blocks.back());
  // the values in the batch's units, but the cv, a ratio
  EXPECT_EQ(table.Headings.at(1), "value\n[kN/mm]");
  std::string sentence;
  for (const ReportBlock& block : report.Sections[1].Blocks) {
    if (const auto* text = std::get_if<ReportText>(&block)) sentence += text->Text;
  }
  EXPECT_NE(sentence.find("against the design 7 kN/mm;"), std::string::npos) << sentence;
  // Three device rows, the failed D2 included, then five summary rows starting with the mean.
  ASSERT_EQ(table.Rows.size(), 3u + 5u);
  EXPECT_EQ(table.Rows[5][0], "cv, no unit");
  EXPECT_EQ(table.Rows[0][0], "D1.csv");
  EXPECT_EQ(table.Rows[1][0], "D2.csv");
  EXPECT_EQ(table.Rows[3][0], "mean");
  EXPECT_EQ(table.SummaryRows, 5u);
}

}  // namespace
}  // namespace hystrel
