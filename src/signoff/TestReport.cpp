/*
 * Builds the content of a test report from a run's outcome, settings and report information: a
 * title block, sections of fields, tables, texts and chart placeholders, and signature lines.
 * Nothing here lays the report out or draws it. MakeTestReport always gives the title, data,
 * results and chart sections. It adds the cycle sections only when the run measured loops, the
 * level section only for a step-up record, and the criteria section only when criteria were given
 * and judged. MakeLotReport puts a lot section before copies of each device report's sections,
 * tagging them with the device's index. In headings and units a missing unit label becomes the
 * letter F, d or t through ShownUnits, and long cycle listings keep only their first and last
 * kMostListedCycles / 2 rows.
 */
#include "signoff/TestReport.h"

#include <algorithm>
#include <cstdio>

#include "analysis/CycleTable.h"
#include "analysis/LevelTable.h"
#include "analysis/LoopQuantities.h"
#include "common/FieldDelimiterNames.h"
#include "common/NumberText.h"
#include "common/PrintableText.h"
#include "common/UnitText.h"

namespace hystrel {
namespace {

// The labels the tables' headings carry: those given, and for a label not
// given the letter of its quantity (F, d, t), which a note explains.
UnitLabels ShownUnits(const UnitLabels& units) {
  // For example, with only the load's label given as kN, the labels shown are t, kN and d.
  return {units.Time.empty() ? "t" : units.Time, units.Load.empty() ? "F" : units.Load,
          units.Disp.empty() ? "d" : units.Disp};
}

std::string UnitNote(const UnitLabels& units) {
  std::vector<std::string> missing;
  if (units.Load.empty()) missing.emplace_back("F for the load's");
  if (units.Disp.empty()) missing.emplace_back("d for the displacement's");
  if (units.Time.empty()) missing.emplace_back("t for the time's");
  if (missing.empty()) return {};
  // The opening sentence depends only on whether all three labels are missing or just some.
  std::string note = missing.size() == 3 ? "No unit labels were given, so the units are written "
                                           "with letters: "
                                         : "Not every unit label was given, so some units are "
                                           "written with letters: ";
  // Joins with commas and an "and" before the last; e.g. load and time missing give "F for the
  // load's and t for the time's".
  for (std::size_t k = 0; k < missing.size(); ++k) {
    if (k > 0) note += k + 1 == missing.size() ? " and " : ", ";
    note += missing[k];
  }
  return note +
         ", each the unit of its column as read, after its coefficient. Hystrel "
         "converts no units.";
}

// "load_max [kN]" as a table heading: the unit under the name.
std::string Heading(const std::string& column) {
  // E.g. "keq [kN/mm]" becomes "keq" over "[kN/mm]"; the space before the bracket is dropped, and
  // a column without " [" is kept whole.
  const std::size_t bracket = column.find(" [");
  if (bracket == std::string::npos) return column;
  return column.substr(0, bracket) + "\n" + column.substr(bracket + 1);
}

std::vector<std::string> Headings(const std::vector<std::string>& columns) {
  std::vector<std::string> headings;
  for (const std::string& column : columns) headings.push_back(Heading(column));
  return headings;
}

// E.g. 1 gives "1 cycle" and 0 gives "0 cycles".
std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string FileName(const std::string& path) {
  // Only '/' separates directories here; a path without one is returned whole.
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NoiseBandText(const AnalysisSettings& settings, const CycleReport& cycles,
                          const UnitLabels& shown) {
  // A band of zero or less means none was used; AutoNoiseBand then only picks which of the two
  // wordings is shown.
  if (cycles.NoiseBand <= 0.0) {
    return settings.AutoNoiseBand ? "auto: none was needed, every sign change of the load counts"
                                  : "none: every sign change of the load counts";
  }
  std::string text = DoubleText(cycles.NoiseBand) + " of the largest |load| (" +
                     ShownText(cycles.NoiseBandLoad) + " " + shown.Load + ")";
  // The band is a fraction of the largest |load|, shown beside that load in the shown load unit;
  // "auto:" is added only when the band was chosen from the record.
  return cycles.BandChosen ? "auto: " + text + ", chosen from the record" : text;
}

ReportSection TitleSection(const ReportInfo& info, const std::string& issued) {
  ReportFields fields;
  for (const ReportInfoField& field : ReportInfoFields()) {
    const std::string& value = info.*(field.Member);
    // Every field is listed, the empty ones too, so each label appears even when blank; the issue
    // date is replaced by `issued`, which the callers have already set to today when the file left
    // it empty.
    fields.Fields.push_back({field.Label, field.Member == &ReportInfo::IssueDate ? issued : value});
  }
  return {"", false, false, {std::move(fields)}};
}

ReportSection DataSection(const ReportSource& source) {
  const AnalysisSettings& settings = *source.Settings;
  const RunOutcome& outcome = *source.Outcome;
  const UnitLabels& units = settings.Units;
  const FileState& state = source.Data.State;
  ReportFields data{{
      {"Data file", ShellQuoted(FileName(outcome.InputPath))},
      {"Path", ShellQuoted(outcome.InputPath)},
      {"Size", std::to_string(state.Size) + " bytes"},
      {"Last modified", LocalDateTime(state.ModifiedSeconds)},
      {"SHA-256", source.Data.Sha256},
  }};
  // "none given" appears only when all three labels equal a default UnitLabels; otherwise a
  // missing one shows as "-", e.g. "time s, load kN, displacement -".
  const std::string unitsGiven =
      units == UnitLabels{} ? std::string("none given")
                            : "time " + (units.Time.empty() ? "-" : units.Time) + ", load " +
                                  (units.Load.empty() ? "-" : units.Load) + ", displacement " +
                                  (units.Disp.empty() ? "-" : units.Disp);
  // HYSTREL_VERSION is joined to the string literals on either side of it at compile time, so it
  // must expand to a string literal.
  ReportFields reading{{
      {"Columns", "time " + std::to_string(settings.TimeColumn) + ", load " +
                      std::to_string(settings.LoadColumn) + ", displacement " +
                      std::to_string(settings.DispColumn)},
      {"Coefficients", "time " + settings.Coefficients.Time + ", load " +
                           settings.Coefficients.Load + ", displacement " +
                           settings.Coefficients.Disp},
      {"Header lines skipped", std::to_string(settings.SkipLines)},
      {"Delimiter", std::string(FieldDelimiterName(settings.Format.Delimiter))},
      {"Decimal mark", settings.Format.DecimalComma ? "comma" : "point"},
      {"Unit labels", unitsGiven},
      {"Noise band", NoiseBandText(settings, outcome.Cycles, ShownUnits(units))},
      {"Flag tolerance", DoubleText(settings.FlagTolerance)},
      {"Level tolerance", DoubleText(settings.LevelTolerance)},
      {"Program", "Hystrel " HYSTREL_VERSION " (" + source.Program + ")"},
  }};
  return {"Data and how it was read", false, false, {std::move(data), std::move(reading)}};
}

ReportSection ResultSection(const ReportSource& source) {
  const RunOutcome& outcome = *source.Outcome;
  // The units come from the outcome here, while the time coefficient in the Period row comes from
  // the settings.
  const UnitLabels units = ShownUnits(outcome.Units);
  const CycleReport& cycles = outcome.Cycles;
  ReportTable results;
  results.Headings = {"Result", "Value", "Unit", "What it is"};
  results.TextColumns = {true, false, true, true};
  results.Rows = {
      {"Vmax", outcome.VmaxText, RateUnit(units),
       "the largest displacement rate of the average cycle"},
      {"keq", outcome.keqText, StiffnessUnit(units),
       "the equivalent stiffness of the centred average cycle"},
      {"heq", outcome.heqText, "none", "the equivalent damping ratio of the centred average cycle"},
      {"Period", outcome.PeriodText, "samples x time coefficient",
       "CycleStep times the time coefficient (" + source.Settings->Coefficients.Time + ")"},
  };
  // The measured period row appears only when the cycle report measured one, that is, above zero.
  if (cycles.MeasuredPeriod > 0.0) {
    results.Rows.push_back({"measured period", ShownText(cycles.MeasuredPeriod), units.Time,
                            "the mean time from one counted cycle start to the next"});
  }
  results.Rows.push_back(
      {"CycleCount", std::to_string(outcome.CycleCount), "cycles", "the complete cycles averaged"});
  results.Rows.push_back({"CycleStep", DoubleText(outcome.CycleStep), "samples",
                          "the mean number of samples between counted cycle starts"});
  results.Rows.push_back(
      {"samples", std::to_string(outcome.SampleCount), "samples", "the samples read"});
  ReportSection section{"Results", false, false, {std::move(results)}};
  // The note is built from the labels as given, since ShownUnits never leaves one empty.
  if (const std::string note = UnitNote(outcome.Units); !note.empty()) {
    section.Blocks.push_back(ReportText{note});
  }
  // This sentence and the warning texts exclude each other, so after the optional unit note the
  // section ends with one or the other.
  if (outcome.Warnings.empty()) {
    section.Blocks.push_back(ReportText{"The run gave no warnings."});
  }
  for (const RunWarning& warning : outcome.Warnings) {
    // Each warning is passed with true as its second member, as every cautionary text in this file
    // is.
    section.Blocks.push_back(ReportText{"Warning (" + warning.Code + "): " + warning.Text, true});
  }
  return section;
}

ReportSection ChartSection() {
  // Three chart placeholders in a fixed order, load over displacement, load over time and
  // displacement over time, then the legend that names their colours.
  return {"Charts",
          true,
          false,
          {ReportChart::LoadDisp, ReportChart::LoadTime, ReportChart::DispTime,
           ReportText{"Black: the record as read and scaled. Blue and red bars: the samples of "
                      "each averaged window, cycle by cycle. Red: the average cycle before it "
                      "is centred. Blue: the centred average cycle, closed, and the secant of "
                      "slope keq. Green: the axes."}}};
}

// The spread of each value over the cycles, one value a row, beside the
// average cycle's value.
ReportTable SpreadTable(const CycleReport& report, const UnitLabels& units) {
  const CycleSpreads& s = report.Spreads;
  ReportTable table;
  table.Headings = {"value", "average\ncycle", "mean", "sd", "cv", "min", "max"};
  table.TextColumns = {true, false, false, false, false, false, false};
  const auto row = [&](const std::string& name, const std::string& average, const Spread& spread) {
    table.Rows.push_back({name, average, ShownText(spread.Mean), ShownText(spread.Sd),
                          ShownText(spread.Cv), ShownText(spread.Min), ShownText(spread.Max)});
  };
  // The duration row gets an empty average cell, since no duration of the average cycle is passed
  // to it.
  row(WithUnit("duration", units.Time), "", s.duration);
  const std::pair<const char*, const Spread*> values[] = {{"keq", &s.keq}, {"edc", &s.edc},
                                                          {"heq", &s.heq}, {"vmax", &s.vmax},
                                                          {"qd", &s.qd},   {"kd", &s.kd}};
  for (const auto& [name, spread] : values) {
    // Every name in the list must be found by FindLoopQuantity, since its result is dereferenced
    // without a check; the quantity supplies both the unit and how the average cycle's value is
    // shown.
    const LoopQuantity& quantity = *FindLoopQuantity(name);
    row(WithUnit(name, UnitOf(quantity.Unit, units)), ShownQuantityText(quantity, report.Average),
        *spread);
  }
  return table;
}

// Called only when the run measured the cycles' loops.
ReportSection CycleSection(const RunOutcome& outcome) {
  const CycleReport& report = outcome.Cycles;
  const UnitLabels units = ShownUnits(outcome.Units);
  ReportSection section{"Every cycle", true, false, {}};
  section.Blocks.push_back(ReportText{
      "Each real cycle runs from its counted start to the sample before the next, and its loop "
      "is closed by its first sample and measured with the run's own formulas. Grey: the loop "
      "of every cycle; red: the average cycle before it is centred."});
  section.Blocks.push_back(ReportChart::Loops);
  section.Blocks.push_back(
      ReportText{"The spread over the " + Counted(report.Cycles.size(), "cycle", "cycles") +
                 " (sd with n - 1; cv = sd / |mean|), beside the average cycle's own values:"});
  section.Blocks.push_back(SpreadTable(report, units));
  std::vector<std::size_t> flagged;
  // Flagged cycle numbers are gathered in the order of the cycle rows.
  for (const CycleRow& row : report.Cycles) {
    if (row.Flagged) flagged.push_back(row.Cycle);
  }
  // The second member is true only when some cycle is flagged.
  section.Blocks.push_back(ReportText{
      flagged.empty()
          ? "No cycle is flagged."
          : "Flagged, their keq or edc off the mean of the cycles of their level and kind by "
            "more than the flag tolerance: " +
                std::string(flagged.size() == 1 ? "cycle " : "cycles ") + ListedNumbers(flagged) +
                ".",
      !flagged.empty()});
  // The irregular cycles are mentioned only when there are some.
  if (!report.IrregularCycles.empty()) {
    section.Blocks.push_back(
        ReportText{"Irregular, more than 10 % longer or shorter than CycleStep: " +
                       std::string(report.IrregularCycles.size() == 1 ? "cycle " : "cycles ") +
                       ListedNumbers(report.IrregularCycles) + ".",
                   true});
  }
  return section;
}

// The cycle table in two parts, as the window shows it: the run's values of
// each loop, and the standards' values for devices.
ReportSection CycleTableSection(const RunOutcome& outcome) {
  const CycleReport& report = outcome.Cycles;
  const std::vector<std::string> columns = CycleTableColumns(ShownUnits(outcome.Units));
  ReportTable own, devices;
  // The column list must hold "flagged". The own table takes every column up to and including it,
  // and the device table takes the rest, led by its own cycle column.
  const auto afterFlag = std::find(columns.begin(), columns.end(), "flagged") + 1;
  own.Headings = Headings({columns.begin(), afterFlag});
  devices.Headings = Headings({afterFlag, columns.end()});
  devices.Headings.insert(devices.Headings.begin(), "cycle");
  own.TextColumns.assign(own.Headings.size(), false);
  own.TextColumns.back() = true;  // the flag
  devices.TextColumns.assign(devices.Headings.size(), false);
  // Cells follow the order of LoopQuantities, filtered by ForDevices. This must be the order in
  // which CycleTableColumns names these columns, or the cells would not sit under their headings.
  const auto loopCells = [](std::vector<std::string>& cells, const LoopValues& loop,
                            bool forDevices) {
    for (const LoopQuantity& quantity : LoopQuantities()) {
      if (quantity.ForDevices == forDevices) cells.push_back(ShownQuantityText(quantity, loop));
    }
  };
  const std::size_t count = report.Cycles.size();
  // With an odd limit, half rounds down, so a shortened table shows one row fewer than the limit.
  const std::size_t half = kMostListedCycles / 2;
  const bool all = count <= kMostListedCycles;
  // One extra row is reserved for the average row added after the loop.
  own.Rows.reserve(std::min(count, kMostListedCycles) + 1);
  devices.Rows.reserve(std::min(count, kMostListedCycles) + 1);
  for (std::size_t k = 0; k < count; ++k) {
    // Once the first half rows are listed, k jumps to the last half; e.g. with a limit of 10 and
    // 25 cycles, k runs 0 to 4 and then 20 to 24.
    if (!all && k == half) k = count - half;
    const CycleRow& row = report.Cycles[k];
    std::vector<std::string> cells = {std::to_string(row.Cycle), std::to_string(row.StartSample),
                                      ShownText(row.StartTime), std::to_string(row.Samples),
                                      ShownText(row.Duration)};
    loopCells(cells, row.Loop, false);
    cells.emplace_back(row.Flagged ? "flagged" : "");
    own.Rows.push_back(std::move(cells));
    std::vector<std::string> peaks = {std::to_string(row.Cycle)};
    loopCells(peaks, row.Loop, true);
    devices.Rows.push_back(std::move(peaks));
  }
  // The label and four blanks stand under cycle, start sample, start time, samples and duration,
  // and the empty cell after the loop values stands under the flag, so the row is as wide as the
  // others.
  std::vector<std::string> average = {"average", "", "", "", ""};
  loopCells(average, report.Average, false);
  average.emplace_back();
  own.Rows.push_back(std::move(average));
  // SummaryRows counts the rows at the end of the table that are not cycles, here the average.
  own.SummaryRows = 1;
  std::vector<std::string> averagePeaks = {"average"};
  loopCells(averagePeaks, report.Average, true);
  devices.Rows.push_back(std::move(averagePeaks));
  devices.SummaryRows = 1;
  std::string listed =
      "The values of each cycle's loop, with 7 significant digits as the window shows them; the "
      "last row holds the average cycle's, which are the run's own keq, heq and vmax.";
  if (!all) {
    // The numbers count cycles by position; with 25 cycles and a half of 5, the note lists cycles
    // 1 to 5 and 21 to 25 and leaves out 6 to 20.
    listed += " Of the " + std::to_string(count) + " cycles, the table lists cycles 1 to " +
              std::to_string(half) + " and " + std::to_string(count - half + 1) + " to " +
              std::to_string(count) + "; cycles " + std::to_string(half + 1) + " to " +
              std::to_string(count - half) +
              " are left out of this report. The spread, the flags and the chart of the loops "
              "take in every cycle, and hystrel-cli --cycles writes the whole table.";
  }
  return {"Cycle table",
          true,
          true,
          {ReportText{listed, !all}, std::move(own),
           ReportText{"The values that the standards for seismic devices take from each loop, "
                      "on the loop centred by its own means:"},
           std::move(devices)}};
}

ReportSection LevelSection(const RunOutcome& outcome) {
  // Dereferenced without a check: MakeTestReport calls this only when IsStepUp has found the
  // levels.
  const LevelReport& report = *outcome.Levels;
  const UnitLabels units = ShownUnits(outcome.Units);
  const std::pair<const char*, const SideLevels*> sides[] = {{"positive", &report.Positive},
                                                             {"negative", &report.Negative}};
  ReportTable levels;
  levels.Headings = Headings(LevelTableColumns(units));
  // Nine flags, one for each cell of the rows below; the side and the strength ratios are the text
  // columns.
  levels.TextColumns = {true, false, false, false, false, false, true, false, false};
  for (const auto& [name, side] : sides) {
    for (const Level& level : side->Levels) {
      levels.Rows.push_back({name, std::to_string(level.Number), ShownText(level.Amplitude),
                             ShownText(level.PrimaryLoad), std::to_string(level.Repeats),
                             std::to_string(level.Trailing),
                             ShownStrengthRatios(level.StrengthRatios), ShownText(level.keq),
                             ShownText(level.StiffnessRatio)});
    }
  }
  ReportTable eeep;
  eeep.Headings = {"EEEP fit", "positive", "negative"};
  eeep.TextColumns = {true, false, false};
  const std::vector<std::string> names = EeepValueNames(units);
  // The values array must list the fit's values in the order EeepValueNames names them, and there
  // may be at most seven names, since values[k] is read for each one.
  for (std::size_t k = 0; k < names.size(); ++k) {
    std::vector<std::string> row = {names[k]};
    for (const auto& [name, side] : sides) {
      // A side without a fit leaves its cell empty, and a note below says so.
      if (!side->Eeep) {
        row.emplace_back();
        continue;
      }
      const EeepFit& fit = *side->Eeep;
      const double values[] = {fit.Ppeak, fit.Ke, fit.du, fit.A, fit.Py, fit.dy, fit.D};
      row.push_back(ShownText(values[k]));
    }
    eeep.Rows.push_back(std::move(row));
  }
  ReportSection section{
      "Levels, backbones and EEEP fits",
      true,
      false,
      {ReportText{"The record read as excursions between the counted sign changes of the load, "
                  "each sign on its own: " +
                  Counted(report.Excursions.size(), "excursion", "excursions") + ", " +
                  Counted(report.Positive.Levels.size(), "positive level", "positive levels") +
                  ", " +
                  Counted(report.Negative.Levels.size(), "negative level", "negative levels") +
                  ", level tolerance " + DoubleText(report.Tolerance) + "."},
       std::move(levels), std::move(eeep)}};
  for (const auto& [name, side] : sides) {
    if (!side->Eeep) {
      section.Blocks.push_back(
          ReportText{std::string("The ") + name + " backbone has no EEEP fit.", true});
    }
    // Crossed points are reported whether or not the side has a fit; the fit's own warnings follow
    // only when there is one.
    const std::vector<std::size_t> crossed = CrossedPoints(side->Backbone);
    if (!crossed.empty()) {
      section.Blocks.push_back(ReportText{
          std::string("The ") + name + " backbone has " +
              (crossed.size() == 1 ? "a point" : std::to_string(crossed.size()) + " points") +
              " whose load and displacement have opposite signs (" +
              (crossed.size() == 1 ? "point " : "points ") + ListedNumbers(crossed) +
              "): the load and the displacement are out of phase, as in a friction damper, so "
              "its EEEP fit (on the magnitudes) is given but its elastic-plastic line is not "
              "drawn.",
          true});
    }
    if (side->Eeep) {
      for (const std::string& warning : side->Eeep->Warnings) {
        section.Blocks.push_back(
            ReportText{std::string("EEEP fit, ") + name + " side: " + warning, true});
      }
    }
  }
  section.Blocks.push_back(ReportChart::Backbones);
  section.Blocks.push_back(ReportText{
      "Grey: the loop of every cycle. Blue and red: the positive and the negative backbone "
      "through the primary of each level, with its elastic-plastic line lighter."});
  return section;
}

// What a criterion compares each cycle's value with, as the window's
// Criteria page says it: "|deviation| <= 10 % of mean", or the bounds.
std::string Comparison(const CycleCriterion& criterion) {
  const std::string below = criterion.Strict ? " < " : " <= ";
  // Limit is a fraction written as 100 times itself, so a Limit of 0.1 against the mean reads
  // "|deviation| <= 10 % of mean".
  if (criterion.Against) {
    return "|deviation|" + below + ShownText(criterion.Limit * 100.0) + " % of " +
           criterion.Against->Text;
  }
  std::string bounds;
  // With Min a and Max b, not strict, this gives "a <= value, value <= b"; with only Max it gives
  // "value <= b"; with neither it gives an empty text.
  if (criterion.Min) bounds = ShownText(*criterion.Min) + below + "value";
  if (criterion.Max) {
    bounds += (bounds.empty() ? "value" : ", value") + below + ShownText(*criterion.Max);
  }
  return bounds;
}

// A cycle range in a sentence: "all cycles", "cycles 2 to the last",
// "cycles 1 to 5", "cycle 3", "the last cycle".
std::string CyclesInWords(const CycleRange& range) {
  // OnlyLast wins over First and Last, and an open end starting at cycle 1 reads "all cycles".
  if (range.OnlyLast) return "the last cycle";
  const std::string first = std::to_string(range.First);
  if (!range.Last) return range.First == 1 ? "all cycles" : "cycles " + first + " to the last";
  if (*range.Last == range.First) return "cycle " + first;
  return "cycles " + first + " to " + std::to_string(*range.Last);
}

std::string Covered(const CycleCriterion& criterion) {
  // Uses the range's own text as given, whereas the per-criterion sentences use CyclesInWords.
  std::string text = criterion.Cycles.Text;
  if (criterion.Level) text += " of level " + std::to_string(*criterion.Level);
  return text;
}

// The cycles a criterion judged, as a table: every one up to the report's
// limit, else the first and the last, with a note of what was left out.
void CycleJudgements(ReportSection& section, const CriterionJudgement& judged,
                     const UnitLabels& units) {
  const CycleCriterion& criterion = *judged.Criterion;
  // ShownUnits is applied here, so callers pass the labels as given.
  const std::string unit = UnitOf(criterion.Quantity->Unit, ShownUnits(units));
  const bool level = criterion.Level.has_value();
  ReportTable table;
  table.Headings = {"cycle"};
  if (level) table.Headings.emplace_back("cycle of\nthe level");
  for (const std::string name : {"value", "reference"}) {
    // E.g. a unit of kN/mm gives "value\n[kN/mm]"; a quantity without a unit gets the bare word.
    table.Headings.push_back(unit.empty() ? name : name + "\n[" + unit + "]");
  }
  table.Headings.insert(table.Headings.end(), {"deviation\n[%]", "verdict"});
  table.TextColumns.assign(table.Headings.size(), false);
  table.TextColumns.back() = true;
  const std::size_t count = judged.Cycles.size();
  const std::size_t half = kMostListedCycles / 2;
  const bool all = count <= kMostListedCycles;
  std::size_t leftOut = 0, leftOutFailed = 0;
  for (std::size_t k = 0; k < count; ++k) {
    const CycleJudgement& cycle = judged.Cycles[k];
    // Cycles between the first half and the last half are not listed but are counted, with their
    // failures, for the note below.
    if (!all && k >= half && k < count - half) {
      ++leftOut;
      if (cycle.Result == Verdict::Fail) ++leftOutFailed;
      continue;
    }
    std::vector<std::string> row = {std::to_string(cycle.Cycle)};
    if (level) row.push_back(cycle.LevelCycle ? std::to_string(*cycle.LevelCycle) : "");
    row.push_back(ShownText(cycle.Value));
    row.push_back(ShownText(cycle.Reference));
    // The deviation is a fraction shown as a percentage; a cycle without one gets an empty cell.
    row.push_back(cycle.Deviation ? ShownText(*cycle.Deviation * 100.0) : "");
    row.emplace_back(VerdictName(cycle.Result));
    table.Rows.push_back(std::move(row));
  }
  // No table is added when no cycle was judged.
  if (!table.Rows.empty()) section.Blocks.push_back(std::move(table));
  if (leftOut > 0) {
    // Positions half and count - half - 1 are the first and last cycles left out, so the note
    // gives their cycle numbers; e.g. with a half of 5 and 25 cycles, positions 5 to 19, which is
    // 15 cycles.
    section.Blocks.push_back(ReportText{
        "The table leaves out " + std::to_string(leftOut) + " of the " + std::to_string(count) +
            " cycles judged (cycles " + std::to_string(judged.Cycles[half].Cycle) + " to " +
            std::to_string(judged.Cycles[count - half - 1].Cycle) + "), of which " +
            std::to_string(leftOutFailed) +
            " failed; the criterion's verdict takes in every cycle, and hystrel-cli --criteria "
            "writes them all.",
        leftOutFailed > 0});
  }
}

// A lot criterion's value of each device: "the mean of keff over cycles 2
// to the last", "keff of cycle 3", "the run's keq".
std::string DeviceValue(const LotCriterion& criterion) {
  switch (criterion.Of) {
    // Run falls out of the switch to the last return, which any other value also reaches.
    case DeviceValueKind::Cycle:
      return criterion.Quantity + " of cycle " + std::to_string(criterion.Cycle);
    case DeviceValueKind::Mean:
      return "the mean of " + criterion.Quantity + " over " + CyclesInWords(criterion.Range);
    case DeviceValueKind::Run:
      break;
  }
  return "the run's " + criterion.Quantity;
}

// The unit of a lot criterion's values ("kN/mm"; empty for heq, which has
// none).
std::string LotValueUnit(const LotCriterion& criterion, const UnitLabels& units) {
  // Of the run's own values, only keq and Vmax have a unit; heq and any other name get none.
  if (criterion.Of == DeviceValueKind::Run) {
    if (criterion.Quantity == "keq") return StiffnessUnit(units);
    if (criterion.Quantity == "Vmax") return RateUnit(units);
    return {};
  }
  const LoopQuantity* quantity = FindLoopQuantity(criterion.Quantity);
  return quantity != nullptr ? UnitOf(quantity->Unit, units) : std::string();
}

ReportSection LotSection(const CriteriaSet& criteria, const LotResult& lot,
                         const UnitLabels& units) {
  const auto cited = [](const std::optional<std::string>& text) {
    return text ? *text : std::string();
  };
  // The device count is taken from the first lot criterion's list, and is 0 when the lot has no
  // criteria.
  const std::size_t devices = lot.Lots.empty() ? 0 : lot.Lots.front().Devices.size();
  ReportSection section{"The lot",
                        false,
                        false,
                        {ReportFields{{{"Criteria file", ShellQuoted(criteria.Path)},
                                       {"Title", cited(criteria.Title)},
                                       {"Standard cited", cited(criteria.Standard)},
                                       {"Decision rule", cited(criteria.DecisionRule)},
                                       {"Devices", std::to_string(devices)},
                                       {"Verdict of the lot", VerdictName(lot.Result)}}}}};
  // A pass gets no sentence; a fail and a verdict that could not be reached each get their own.
  if (lot.Result != Verdict::Pass) {
    section.Blocks.push_back(ReportText{lot.Result == Verdict::Fail
                                            ? "The lot fails its acceptance criteria."
                                            : "The lot could not be judged by every criterion.",
                                        true});
  }
  const std::string below = " <= ";
  for (const LotJudgement& judged : lot.Lots) {
    const LotCriterion& criterion = *judged.Criterion;
    // Strict criteria compare with "<", the others with "<=".
    const std::string within = criterion.Strict ? " < " : below;
    const std::string unit = LotValueUnit(criterion, units);
    section.Blocks.push_back(ReportText{
        "Lot criterion " + criterion.Name + ": " + DeviceValue(criterion) + " against the design " +
        ShownText(criterion.Design) + (unit.empty() ? "" : " " + unit) +
        "; each device |deviation|" + within + ShownText(criterion.Individual * 100.0) +
        " %, the mean of the devices |deviation|" + within + ShownText(criterion.Mean * 100.0) +
        " %: " + VerdictName(judged.Result) + "."});
    ReportTable table;
    table.Headings = {"device",         Heading(WithUnit("value", unit)),
                      "deviation\n[%]", "verdict",
                      "its criteria",   "reason"};
    table.TextColumns = {true, false, false, true, true, true};
    for (const DeviceJudgement& device : judged.Devices) {
      table.Rows.push_back({ShellQuoted(device.Input), ShownText(device.Value),
                            device.Deviation ? ShownText(*device.Deviation * 100.0) : "",
                            VerdictName(device.Result),
                            device.Criteria ? VerdictName(*device.Criteria) : "", device.Reason});
    }
    const Spread& values = judged.Values;
    // The mean row carries its own deviation and verdict. The sd, cv, min and max rows after it
    // carry only a value, and together with the mean they make the five summary rows.
    table.Rows.push_back({"mean", ShownText(values.Mean),
                          judged.MeanDeviation ? ShownText(*judged.MeanDeviation * 100.0) : "",
                          VerdictName(judged.MeanResult), "", ""});
    // (the cv, a ratio, has no unit where the other values have one)
    for (const auto& [name, value] :
         {std::pair{"sd", values.Sd}, std::pair{unit.empty() ? "cv" : "cv, no unit", values.Cv},
          std::pair{"min", values.Min}, std::pair{"max", values.Max}}) {
      table.Rows.push_back({name, ShownText(value), "", "", "", ""});
    }
    table.SummaryRows = 5;
    section.Blocks.push_back(std::move(table));
  }
  return section;
}

}  // namespace

ReportSection CriteriaSection(const CriteriaSet& criteria, const RunJudgement& judged,
                              const UnitLabels& units) {
  const auto cited = [](const std::optional<std::string>& text) {
    return text ? *text : std::string();
  };
  std::size_t failed = 0;
  // The count of failed criteria is used only in the fail sentence.
  for (const CriterionJudgement& each : judged.Criteria) {
    if (each.Result == Verdict::Fail) ++failed;
  }
  ReportSection section{"Acceptance criteria",
                        true,
                        false,
                        {ReportFields{{{"Criteria file", ShellQuoted(criteria.Path)},
                                       {"Title", cited(criteria.Title)},
                                       {"Standard cited", cited(criteria.Standard)},
                                       {"Decision rule", cited(criteria.DecisionRule)},
                                       {"Verdict of the run", VerdictName(judged.Result)}}}}};
  if (judged.Result != Verdict::Pass) {
    section.Blocks.push_back(
        ReportText{judged.Result == Verdict::Fail
                       ? "The run fails its acceptance criteria: " + std::to_string(failed) +
                             " of " + std::to_string(judged.Criteria.size()) + " failed."
                       : "The run could not be judged by every criterion; the reasons are below.",
                   true});
  }
  const UnitLabels shown = ShownUnits(units);
  ReportTable overview;
  overview.Headings = {"criterion", "quantity", "cycles", "compared with", "verdict", "reason"};
  // Every column of the overview is a text column.
  overview.TextColumns.assign(overview.Headings.size(), true);
  // One overview row per criterion; below the overview, each criterion then gets a sentence and
  // its table of cycles.
  for (const CriterionJudgement& each : judged.Criteria) {
    const CycleCriterion& criterion = *each.Criterion;
    overview.Rows.push_back(
        {criterion.Name,
         WithUnit(criterion.Quantity->Name, UnitOf(criterion.Quantity->Unit, shown)),
         Covered(criterion), Comparison(criterion), VerdictName(each.Result), each.Reason});
  }
  section.Blocks.push_back(std::move(overview));
  for (const CriterionJudgement& each : judged.Criteria) {
    const CycleCriterion& criterion = *each.Criterion;
    section.Blocks.push_back(ReportText{
        "Criterion " + criterion.Name + ": " + criterion.Quantity->Name + " of " +
        CyclesInWords(criterion.Cycles) +
        (criterion.Level ? " of level " + std::to_string(*criterion.Level) : std::string()) + ", " +
        Comparison(criterion) + ": " + VerdictName(each.Result) + "."});
    // Passed the labels as given, since CycleJudgements applies ShownUnits itself.
    CycleJudgements(section, each, units);
  }
  return section;
}

TestReport MakeLotReport(const ReportInfo& info, const std::string& today,
                         const CriteriaSet& criteria, const LotResult& lot,
                         const std::vector<const TestReport*>& devices, const UnitLabels& units) {
  TestReport report;
  report.Title = "Test report of a lot";
  report.Laboratory = info.LaboratoryName;
  report.Number = info.ReportNumber;
  // An issue date left empty becomes today, both in the report header and in the title block.
  report.IssueDate = info.IssueDate.empty() ? today : info.IssueDate;
  report.Sections.push_back(TitleSection(info, report.IssueDate));
  report.Sections.push_back(LotSection(criteria, lot, ShownUnits(units)));
  std::size_t reported = 0;  // the devices' charts are kept in this order
  for (std::size_t k = 0; k < devices.size(); ++k) {
    // A missing device report is skipped, but the "Device k of n" numbering still counts it, so
    // each number keeps its place in the lot; `reported` counts only the reports that are copied.
    if (devices[k] == nullptr) continue;
    const TestReport& device = *devices[k];
    // the device's own sections but its title block, its charts its own
    bool first = true;
    // Starting at 1 leaves out each device's title block, which is its first section as
    // MakeTestReport builds it.
    for (std::size_t s = 1; s < device.Sections.size(); ++s) {
      ReportSection section = device.Sections[s];
      section.Device = reported;
      if (first) {
        // Only the first copied section of a device starts a new page and names the device in its
        // title, e.g. "Device 2 of 3: Data and how it was read".
        section.NewPage = true;
        section.Title = "Device " + std::to_string(k + 1) + " of " +
                        std::to_string(devices.size()) + ": " + section.Title;
        first = false;
      }
      report.Sections.push_back(std::move(section));
    }
    ++reported;
  }
  report.Signatures = info.Signatories;
  // Without signatories, one "Authorised by" line with an empty name is given, so the report
  // always has a place to sign.
  if (report.Signatures.empty()) report.Signatures.push_back({"Authorised by", ""});
  return report;
}

bool IsStepUp(const RunOutcome& outcome) {
  // Step-up means more than one level on either side; an outcome without levels is not step-up.
  return outcome.Levels &&
         (outcome.Levels->Positive.Levels.size() > 1 || outcome.Levels->Negative.Levels.size() > 1);
}

std::string LocalDate(std::time_t moment) {
  std::tm local{};
  // localtime_r converts in the process's local time zone, so the text is the local calendar day.
  localtime_r(&moment, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

std::string LocalDateTime(std::int64_t seconds) {
  const auto moment = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&moment, &local);
  char text[64];
  // %z adds the offset from UTC, e.g. +0100, so the local time can be read unambiguously.
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

TestReport MakeTestReport(const ReportSource& source) {
  const ReportInfo& info = *source.Info;
  const RunOutcome& outcome = *source.Outcome;
  TestReport report;
  report.Title = "Test report";
  report.Laboratory = info.LaboratoryName;
  report.Number = info.ReportNumber;
  report.IssueDate = info.IssueDate.empty() ? source.Today : info.IssueDate;
  report.Sections.push_back(TitleSection(info, report.IssueDate));
  report.Sections.push_back(DataSection(source));
  report.Sections.push_back(ResultSection(source));
  report.Sections.push_back(ChartSection());
  // Both cycle sections depend on the loops having been measured.
  if (outcome.Cycles.LoopsMeasured) {
    report.Sections.push_back(CycleSection(outcome));
    report.Sections.push_back(CycleTableSection(outcome));
  }
  if (IsStepUp(outcome)) report.Sections.push_back(LevelSection(outcome));
  // Criteria appear only when both the set and its judgement are given and the set holds at least
  // one criterion.
  if (source.Criteria != nullptr && source.Judged != nullptr &&
      !source.Criteria->Criteria.empty()) {
    report.Sections.push_back(CriteriaSection(*source.Criteria, *source.Judged, outcome.Units));
  }
  report.Signatures = info.Signatories;
  // As in MakeLotReport, a report without signatories still gets one line to sign.
  if (report.Signatures.empty()) report.Signatures.push_back({"Authorised by", ""});
  return report;
}

}  // namespace hystrel
