/*
 * Turns a judged lot into three texts: the lot table as CSV, one JSON object for --json, and a
 * one-line summary. All three walk LotResult::Lots, which holds one judgement per lot criterion,
 * and read the same device judgements and spreads, so they agree row for row. The criteria set
 * supplies the cited fields appended to each CSV row and the "criteria_file" member of the JSON.
 */
#include "LotReport.h"

#include "JsonReport.h"
#include "SignoffText.h"
#include "common/NumberText.h"
#include "common/PrintableText.h"

namespace hystrel {
namespace {

// The heading has sixteen columns. Each row fills the first thirteen from its criterion and row
// kind, and CitedFields(criteria) fills the rest, so the two must stay in step.
const std::vector<std::string> kColumns = {"lot",    "quantity", "of",       "design",
                                           "row",    "input",    "value",    "deviation",
                                           "limit",  "strict",   "verdict",  "criteria_verdict",
                                           "reason", "title",    "standard", "decision_rule"};

// An absent value becomes an empty text, which leaves an empty CSV cell and is what JsonNumber
// receives below.
std::string Optional(const std::optional<double>& value) {
  return value ? DoubleText(*value) : std::string();
}

std::string OptionalVerdict(const std::optional<Verdict>& verdict) {
  return verdict ? VerdictName(*verdict) : "";
}

}  // namespace

// CsvRow ends the row with its line end, and pop_back removes it. A later batch can then compare
// this text with a file's first line to know the table as ours.
std::string LotTableHeading() {
  std::string row = CsvRow(kColumns);
  row.pop_back();
  return row;
}

// For each criterion this writes one row per device, then six summary rows: mean, sd, cv, min, max
// and lot. With 3 devices that is 9 rows per criterion.
std::string LotTableCsv(const CriteriaSet& criteria, const LotResult& lot) {
  std::string text = LotTableHeading() + "\n";
  for (const LotJudgement& judged : lot.Lots) {
    const LotCriterion& criterion = *judged.Criterion;
    // Every row begins with its criterion's name, quantity, source, design value and strictness.
    // The row kind and the remaining cells are passed in, and empty texts leave those cells blank.
    const auto row = [&](const char* kind, const std::string& input, const std::string& value,
                         const std::string& deviation, const std::string& limit,
                         const std::string& verdict, const std::string& criteriaVerdict,
                         const std::string& reason) {
      std::vector<std::string> fields = {criterion.Name,
                                         criterion.Quantity,
                                         criterion.OfText,
                                         DoubleText(criterion.Design),
                                         kind,
                                         input,
                                         value,
                                         deviation,
                                         limit,
                                         criterion.Strict ? "true" : "false",
                                         verdict,
                                         criteriaVerdict,
                                         reason};
      // The cited fields are fetched again for each row, so every row carries the same trailing
      // columns.
      for (std::string& cited : CitedFields(criteria)) fields.push_back(std::move(cited));
      text += CsvRow(fields);
    };
    // The per-device limit is formatted once and shown on each device row; the mean row shows the
    // criterion's mean limit instead.
    const std::string individual = DoubleText(criterion.Individual);
    for (const DeviceJudgement& device : judged.Devices) {
      row("device", device.Input, device.ValueText, device.DeviationText, individual,
          VerdictName(device.Result), OptionalVerdict(device.Criteria), device.Reason);
    }
    const Spread& values = judged.Values;
    row("mean", "", Optional(values.Mean), Optional(judged.MeanDeviation),
        DoubleText(criterion.Mean), VerdictName(judged.MeanResult), "", "");
    // The sd, cv, min and max rows carry only their value, with no limit or verdict.
    row("sd", "", Optional(values.Sd), "", "", "", "", "");
    row("cv", "", Optional(values.Cv), "", "", "", "", "");
    row("min", "", Optional(values.Min), "", "", "", "", "");
    row("max", "", Optional(values.Max), "", "", "", "", "");
    row("lot", "", "", "", "", VerdictName(judged.Result), "", "");
  }
  return text;
}

std::string LotJson(const CriteriaSet& criteria, const LotResult& lot,
                    const std::string& reportPath) {
  // The object is built by hand, and commas are written only before the second and later elements
  // (k > 0, d > 0).
  std::string json = "{\"lot\":[";
  for (std::size_t k = 0; k < lot.Lots.size(); ++k) {
    const LotJudgement& judged = lot.Lots[k];
    const LotCriterion& criterion = *judged.Criterion;
    if (k > 0) json += ',';
    json += "{\"name\":" + JsonString(criterion.Name) +
            ",\"quantity\":" + JsonString(criterion.Quantity) +
            ",\"of\":" + JsonString(criterion.OfText) +
            ",\"design\":" + DoubleText(criterion.Design) +
            ",\"individual\":" + DoubleText(criterion.Individual) +
            ",\"mean_limit\":" + DoubleText(criterion.Mean) +
            ",\"strict\":" + (criterion.Strict ? "true" : "false") + ",\"devices\":[";
    for (std::size_t d = 0; d < judged.Devices.size(); ++d) {
      const DeviceJudgement& device = judged.Devices[d];
      if (d > 0) json += ',';
      json += "{\"input\":" + JsonString(device.Input) +
              ",\"value\":" + JsonNumber(device.ValueText) +
              ",\"deviation\":" + JsonNumber(device.DeviationText) + ",\"verdict\":\"" +
              VerdictName(device.Result) + "\",\"criteria_verdict\":" +
              (device.Criteria ? std::string("\"") + VerdictName(*device.Criteria) + "\""
                               : std::string("null"));
      // Only a device that could not be evaluated gets a "reason" member.
      if (device.Result == Verdict::NotEvaluable)
        json += ",\"reason\":" + JsonString(device.Reason);
      json += "}";
    }
    const Spread& values = judged.Values;
    json += "],\"mean\":" + JsonNumber(Optional(values.Mean)) +
            ",\"sd\":" + JsonNumber(Optional(values.Sd)) +
            ",\"cv\":" + JsonNumber(Optional(values.Cv)) +
            ",\"min\":" + JsonNumber(Optional(values.Min)) +
            ",\"max\":" + JsonNumber(Optional(values.Max)) +
            ",\"mean_deviation\":" + JsonNumber(Optional(judged.MeanDeviation)) +
            ",\"mean_verdict\":\"" + VerdictName(judged.MeanResult) + "\",\"verdict\":\"" +
            VerdictName(judged.Result) + "\"}";
  }
  // CriteriaFileJson is appended after a comma inside this object, so it must yield a member and
  // not a whole object.
  json += std::string("],\"lot_verdict\":\"") + VerdictName(lot.Result) + "\"," +
          CriteriaFileJson(criteria);
  if (!reportPath.empty()) json += ",\"report\":" + JsonString(reportPath);
  return json + "}";
}

std::string LotSummaryLine(const CriteriaSet& criteria, const LotResult& lot,
                           const std::string& tablePath) {
  // The outcome is decided by precedence. Any failed criterion sets the text, even if others were
  // not evaluable. Example: 1 fail and 1 not evaluable of 3 gives "1 of 3 lot criteria failed".
  std::size_t failed = 0, notEvaluable = 0;
  for (const LotJudgement& judged : lot.Lots) {
    if (judged.Result == Verdict::Fail) ++failed;
    if (judged.Result == Verdict::NotEvaluable) ++notEvaluable;
  }
  const std::size_t count = lot.Lots.size();
  std::string line = std::string("lot ") + VerdictName(lot.Result) + ": ";
  if (failed > 0) {
    line += std::to_string(failed) + " of " + std::to_string(count) + " lot criteria failed";
  } else if (notEvaluable > 0) {
    line += std::to_string(notEvaluable) + " of " + std::to_string(count) +
            " lot criteria not evaluable";
  } else {
    line += "all " + std::to_string(count) + " lot criteria passed";
  }
  // The device count is read from the first criterion's judgement. With no criteria it is 0, which
  // prints "0 devices".
  std::size_t devices = lot.Lots.empty() ? 0 : lot.Lots.front().Devices.size();
  line += ", " + std::to_string(devices) + (devices == 1 ? " device" : " devices");
  if (const std::string cited = CitedText(criteria); !cited.empty()) line += " " + cited;
  return line + " -> " + ShellQuoted(tablePath);
}

}  // namespace hystrel
