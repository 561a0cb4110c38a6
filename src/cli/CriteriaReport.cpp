/*
 * Writes a run's criteria judgement in three forms: a CSV table beside the result file, fields
 * spliced into the end of the file's JSON object, and a one-line summary. The table's heading
 * comes from kColumns and each row is built in the same column order, so a new column means
 * changing both. Verdict names come from VerdictName, and what the criteria file cites from
 * CitedFields and CitedText.
 */
#include "CriteriaReport.h"

#include "JsonReport.h"
#include "SignoffText.h"
#include "common/NumberText.h"
#include "common/PrintableText.h"
#include "files/OutputPath.h"

namespace hystrel {
namespace {

// Each row must follow this order: five criterion fields, five cycle fields, four bounds, three
// verdict and reason fields plus the run's verdict, then the fields CitedFields gives for title,
// standard and decision_rule.
const std::vector<std::string> kColumns = {
    "criterion",   "quantity", "cycles",       "against",           "level",  "cycle",
    "level_cycle", "value",    "reference",    "deviation",         "limit",  "min",
    "max",         "strict",   "verdict",      "criterion_verdict", "reason", "criteria_verdict",
    "title",       "standard", "decision_rule"};

// An absent value becomes an empty text, which leaves its CSV cell empty.
std::string Optional(const std::optional<double>& value) {
  return value ? DoubleText(*value) : std::string();
}

std::string Whole(const std::optional<std::size_t>& value) {
  return value ? std::to_string(*value) : std::string();
}

}  // namespace

std::string CriteriaTablePathFor(const std::string& outputPath) {
  return PathBesideResult(outputPath, "-criteria.csv");
}

std::string CriteriaTableHeading() {
  // CsvRow ends its row with a line end; pop_back drops it so the heading compares as a bare line.
  std::string row = CsvRow(kColumns);
  row.pop_back();
  return row;
}

std::string CriteriaTableCsv(const CriteriaSet& criteria, const RunJudgement& run) {
  // Rows from CsvRow carry their own line ends, so only the heading needs its "\n" added.
  std::string text = CriteriaTableHeading() + "\n";
  for (const CriterionJudgement& judged : run.Criteria) {
    const CycleCriterion& criterion = *judged.Criterion;
    const std::vector<std::string> first = {
        criterion.Name, criterion.Quantity->Name, criterion.Cycles.Text,
        criterion.Against ? criterion.Against->Text : std::string(), Whole(criterion.Level)};
    // The limit belongs to a criterion judged against a reference; min and max stay empty when
    // they are not set.
    const std::vector<std::string> bounds = {
        criterion.Against ? DoubleText(criterion.Limit) : std::string(), Optional(criterion.Min),
        Optional(criterion.Max), criterion.Strict ? "true" : "false"};
    const auto row = [&](const std::vector<std::string>& cycle, const char* verdict) {
      std::vector<std::string> fields = first;
      fields.insert(fields.end(), cycle.begin(), cycle.end());
      fields.insert(fields.end(), bounds.begin(), bounds.end());
      fields.emplace_back(verdict);
      fields.emplace_back(VerdictName(judged.Result));
      fields.push_back(judged.Reason);
      fields.emplace_back(VerdictName(run.Result));
      // CitedFields is called for every row, so each row repeats the same cited fields and reads
      // alone.
      for (std::string& cited : CitedFields(criteria)) fields.push_back(std::move(cited));
      text += CsvRow(fields);
    };
    // A criterion that judged no cycle still gets one row, with five empty cycle cells and its own
    // verdict in both verdict columns, so its reason appears in the table.
    if (judged.Cycles.empty()) row({"", "", "", "", ""}, VerdictName(judged.Result));
    for (const CycleJudgement& cycle : judged.Cycles) {
      row({std::to_string(cycle.Cycle), Whole(cycle.LevelCycle), cycle.ValueText,
           cycle.ReferenceText, cycle.DeviationText},
          VerdictName(cycle.Result));
    }
  }
  return text;
}

std::string WithCriteria(std::string jsonObject, const CriteriaSet& criteria,
                         const RunJudgement& run) {
  // CriteriaFileJson's text starts with its own key; the comma before it is added when the whole
  // is spliced in.
  std::string json = CriteriaFileJson(criteria) + ",\"criteria\":[";
  for (std::size_t k = 0; k < run.Criteria.size(); ++k) {
    const CriterionJudgement& judged = run.Criteria[k];
    const CycleCriterion& criterion = *judged.Criterion;
    if (k > 0) json += ',';
    json += "{\"name\":" + JsonString(criterion.Name) + ",\"quantity\":\"" +
            criterion.Quantity->Name + "\"";
    // A criterion against a reference shows its limit; any other shows min and max, either of
    // which may be null.
    if (criterion.Against) {
      json += ",\"against\":" + JsonString(criterion.Against->Text) +
              ",\"limit\":" + DoubleText(criterion.Limit);
    } else {
      json += ",\"min\":" + JsonNumber(Optional(criterion.Min)) +
              ",\"max\":" + JsonNumber(Optional(criterion.Max));
    }
    json += std::string(",\"strict\":") + (criterion.Strict ? "true" : "false");
    if (criterion.Level) json += ",\"level\":" + std::to_string(*criterion.Level);
    json += std::string(",\"verdict\":\"") + VerdictName(judged.Result) + "\"";
    // A reason is written only for a criterion that could not be evaluated; pass and fail carry
    // none.
    if (judged.Result == Verdict::NotEvaluable) json += ",\"reason\":" + JsonString(judged.Reason);
    json += ",\"cycles\":[";
    for (std::size_t c = 0; c < judged.Cycles.size(); ++c) {
      const CycleJudgement& cycle = judged.Cycles[c];
      if (c > 0) json += ',';
      json += "{\"cycle\":" + std::to_string(cycle.Cycle);
      // level_cycle appears only when the cycle has one, so readers must treat it as optional.
      if (cycle.LevelCycle) json += ",\"level_cycle\":" + std::to_string(*cycle.LevelCycle);
      json += ",\"value\":" + JsonNumber(cycle.ValueText) +
              ",\"reference\":" + JsonNumber(cycle.ReferenceText) +
              ",\"deviation\":" + JsonNumber(cycle.DeviationText) + ",\"verdict\":\"" +
              VerdictName(cycle.Result) + "\"}";
    }
    json += "]}";
  }
  // jsonObject must end in its closing brace: inserting before it turns {"ok":true} into
  // {"ok":true,"criteria_file":...,"criteria_verdict":"pass"}; an empty object text would have no
  // last character to insert before.
  json += std::string("],\"criteria_verdict\":\"") + VerdictName(run.Result) + "\"";
  // into the object, before its closing brace
  jsonObject.insert(jsonObject.size() - 1, "," + json);
  return jsonObject;
}

std::string CriteriaSummaryLine(const std::string& input, const CriteriaSet& criteria,
                                const RunJudgement& run, const std::string& tablePath) {
  // Each criterion adds to exactly one count, so the three counts sum to run.Criteria.size().
  std::size_t passed = 0, failed = 0, notEvaluable = 0;
  for (const CriterionJudgement& judged : run.Criteria) {
    switch (judged.Result) {
      case Verdict::Pass:
        ++passed;
        break;
      case Verdict::Fail:
        ++failed;
        break;
      case Verdict::NotEvaluable:
        ++notEvaluable;
        break;
    }
  }
  std::string line = ShellQuoted(input) + ": criteria " + VerdictName(run.Result) + ": ";
  // the gravest first: "1 of 3 failed, 2 passed"
  const std::pair<std::size_t, const char*> counts[] = {
      {failed, "failed"}, {notEvaluable, "not evaluable"}, {passed, "passed"}};
  // Zero counts are skipped and only the first printed count carries the total: no failures, one
  // not evaluable and three passed give "1 of 4 not evaluable, 3 passed"; with no criteria nothing
  // follows the colon.
  bool first = true;
  for (const auto& [count, what] : counts) {
    if (count == 0) continue;
    line += first ? "" : ", ";
    line += std::to_string(count);
    if (first) line += " of " + std::to_string(run.Criteria.size());
    line += std::string(" ") + what;
    first = false;
  }
  // The cited text is appended only when the criteria file gives one.
  if (const std::string cited = CitedText(criteria); !cited.empty()) line += " " + cited;
  // An empty tablePath leaves off the arrow and the table's name.
  if (!tablePath.empty()) line += " -> " + ShellQuoted(tablePath);
  return line;
}

}  // namespace hystrel
