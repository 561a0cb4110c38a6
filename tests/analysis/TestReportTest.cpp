/*
 * Tests how MakeTestReport turns a run's outcome, settings and report info into titled sections of
 * fields, tables and texts, and tests when IsStepUp holds. Finished builds a completed outcome
 * with per-cycle rows. Made keeps that outcome, the settings and the info as its own members and
 * points a ReportSource at them before building the report. Its Section, Blocks and Texts helpers
 * then look up sections by title and blocks by variant type. Each test compares those blocks with
 * what the outcome and info supplied.
 */
#include "analysis/TestReport.h"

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
    // Cycle c starts at sample 100c+1 (101, 201, …) and its loop keq is 7 + c/1000 (7.003 for c =
    // 3), so every listed row differs from the others.
    row.StartSample = 100 * c + 1;
    row.Samples = 200;
    row.Loop.keq = 7.0f + static_cast<float>(c) / 1000.0f;
    outcome.Cycles.Cycles.push_back(row);
  }
  return outcome;
}

struct Made {
  RunOutcome Outcome;
  AnalysisSettings Settings;
  ReportInfo Info;
  TestReport Report;

  // The ReportSource holds pointers to this object's own members, so Outcome and Info must already
  // be initialised before MakeTestReport runs; the constructor body runs only after every member
  // is built.
  explicit Made(RunOutcome outcome, ReportInfo info = {})
      : Outcome(std::move(outcome)), Info(std::move(info)) {
    ReportSource source;
    source.Outcome = &Outcome;
    source.Settings = &Settings;
    source.Info = &Info;
    // 64 characters is the length of a hexadecimal SHA-256 digest.
    source.Data.Sha256 = std::string(64, 'a');
    source.Program = "test";
    // A fixed Today string makes the defaulted issue date predictable in the tests.
    source.Today = "2026-12-15";
    Report = MakeTestReport(source);
  }

  // Returns the first section with this exact title, or nullptr when there is none.
  const ReportSection* Section(const std::string& title) const {
    for (const ReportSection& section : Report.Sections) {
      if (section.Title == title) return &section;
    }
    return nullptr;
  }
  template <typename Block>
  std::vector<const Block*> Blocks(const std::string& title) const {
    // Gathers, in report order, only the blocks that hold the Block alternative; an absent section
    // gives an empty list.
    std::vector<const Block*> blocks;
    if (const ReportSection* section = Section(title)) {
      for (const ReportBlock& block : section->Blocks) {
        if (const auto* each = std::get_if<Block>(&block)) blocks.push_back(each);
      }
    }
    return blocks;
  }
  std::string Texts(const std::string& title) const {
    // Each text is followed by a newline. With no text blocks the result is empty, so any find on
    // it gives npos.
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
  // at(0) throws when the first section has no blocks, and std::get throws when that block is not
  // a ReportFields.
  const ReportFields& fields = std::get<ReportFields>(made.Report.Sections.front().Blocks.at(0));
  ASSERT_EQ(fields.Fields.size(), ReportInfoFields().size());
  for (std::size_t k = 0; k < fields.Fields.size(); ++k) {
    const ReportInfoField& field = ReportInfoFields()[k];
    SCOPED_TRACE(field.Label);
    EXPECT_EQ(fields.Fields[k].Label, field.Label);
    // Only the issue date falls back to Today when left blank; every other field shows the info
    // member its pointer-to-member names, or an empty string.
    const std::string expected = field.Member == &ReportInfo::IssueDate ? "2026-12-15"  // today
                                                                        : info.*(field.Member);
    EXPECT_EQ(fields.Fields[k].Value, expected);
  }
  EXPECT_EQ(made.Report.Number, "");
  EXPECT_EQ(made.Report.IssueDate, "2026-12-15");
  // nobody named: one block to sign, its name left to be written in
  EXPECT_EQ(made.Report.Signatures, (std::vector<Signatory>{{"Authorised by", ""}}));

  // Given values win: an explicit issue date replaces Today, and the given signatories replace the
  // single unnamed default.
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
  // Order in the table is not checked; each expected name and text pair only has to appear in some
  // row.
  for (const auto& row : tables[0]->Rows) shown.emplace_back(row[0], row[1]);
  for (const auto& [name, text] :
       std::vector<std::pair<std::string, std::string>>{{"Vmax", "43.76"},
                                                        {"keq", "6.998851"},
                                                        {"heq", "0.1584771"},
                                                        {"Period", "200"},
                                                        {"CycleCount", "3"},
                                                        {"CycleStep", "200"}}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), std::pair(name, text)), shown.end()) << name;
  }
  EXPECT_NE(made.Texts("Results").find("The run gave no warnings."), std::string::npos);
}

TEST(MakeTestReport, UnitsAreTheLabelsOrLettersThatANoteExplains) {
  const Made bare(Finished(1));
  const auto& headings = bare.Blocks<ReportTable>("Cycle table").at(0)->Headings;
  EXPECT_NE(std::find(headings.begin(), headings.end(), "keq\n[F/d]"), headings.end());
  EXPECT_NE(bare.Texts("Results").find("written with letters: F for the load's, d for the "
                                       "displacement's and t for the time's"),
            std::string::npos);

  RunOutcome labelled = Finished(1);
  // Units are given in the order time, load, displacement, since keq's heading becomes kN/mm. Once
  // units exist, the note about letters disappears.
  labelled.Units = {"s", "kN", "mm"};
  labelled.Warnings = {{"levels_mixed", "The amplitudes differ."}};
  const Made made(labelled);
  const auto& units = made.Blocks<ReportTable>("Cycle table").at(0)->Headings;
  EXPECT_NE(std::find(units.begin(), units.end(), "keq\n[kN/mm]"), units.end());
  const std::string texts = made.Texts("Results");
  EXPECT_EQ(texts.find("letters"), std::string::npos);
  EXPECT_NE(texts.find("Warning (levels_mixed): The amplitudes differ."), std::string::npos);
}

TEST(MakeTestReport, ListsEveryCycleUpToTheLimitAndThenTheFirstAndTheLast) {
  // With limit L and half = L/2, a cut list shows cycles 1 to half, then the last L - half cycles.
  // Rows[half] is therefore cycle N - L + half + 1, for example half + 2 when N = L + 1.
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
    // Both cycle tables must list the same cycles, and each ends with an average row.
    ASSERT_EQ(tables.size(), 2u);
    for (const ReportTable* table : tables) {
      ASSERT_EQ(table->Rows.size(), c.rows + 1);
      EXPECT_EQ(table->Rows.front()[0], "1");
      EXPECT_EQ(table->Rows[c.rows - 1][0], std::to_string(c.cycles));
      EXPECT_EQ(table->Rows.back()[0], "average");
      // A single cycle has no second half to check.
      if (c.afterHalf != 0) EXPECT_EQ(table->Rows[half][0], std::to_string(c.afterHalf));
    }
    const bool cut = c.cycles > kMostListedCycles;
    EXPECT_EQ(made.Texts("Cycle table").find("are left out of this report") != std::string::npos,
              cut);
  }
}

TEST(IsStepUp, MoreThanOneLevelOnEitherSide) {
  const auto withLevels = [](std::size_t positive, std::size_t negative) {
    RunOutcome outcome = Finished(4);
    // Engaging the optional makes the levels count as looked for; resize gives each side that many
    // default levels.
    outcome.Levels.emplace();
    outcome.Levels->Positive.Levels.resize(positive);
    outcome.Levels->Negative.Levels.resize(negative);
    return outcome;
  };
  EXPECT_FALSE(IsStepUp(Finished(4)));  // the levels were not looked for
  EXPECT_FALSE(IsStepUp(withLevels(1, 1)));
  EXPECT_TRUE(IsStepUp(withLevels(1, 3)));
  EXPECT_TRUE(IsStepUp(withLevels(2, 0)));
  EXPECT_EQ(Made(withLevels(1, 1)).Section("Levels, backbones and EEEP fits"), nullptr);
  EXPECT_NE(Made(withLevels(2, 2)).Section("Levels, backbones and EEEP fits"), nullptr);
}

}  // namespace
}  // namespace hystrel
