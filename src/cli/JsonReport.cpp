#include "JsonReport.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "analysis/CycleTable.h"
#include "analysis/LoopQuantities.h"
#include "common/NumberText.h"
#include "common/ParallelChunks.h"
#include "common/PrintableText.h"
#include "common/UnitText.h"

namespace hystrel {

// A string as JSON. The well-formed UTF-8 of it goes through the JSON
// library, which escapes it. A path need not be UTF-8, and replacing what is
// not would give two different names the same string; so each byte that is
// not part of a well-formed character is written as the lone surrogate
// \udcXX (XX the byte), the convention that Python's os.fsdecode follows:
// os.fsencode(json.loads(line)["input"]) is the name again, byte for byte.
// DEL and the C1 controls, which the library writes raw, are escaped too
// (\u009b), so that the line shown on a terminal starts no escape sequence.
// A text without any of these is written as it always was.
std::string JsonString(std::string_view text) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  std::string json = "\"";
  std::size_t run = 0;  // where the characters that the library writes begin
  const auto endRun = [&](std::size_t end) {
    if (end == run) return;
    const std::string escaped = nlohmann::json(std::string(text.substr(run, end - run))).dump();
    json.append(escaped, 1, escaped.size() - 2);  // without its quotes
  };
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = Utf8CharacterLength(text.substr(at));
    const auto lead = static_cast<unsigned char>(text[at]);
    unsigned char second = 0;
    if (length == 2) second = static_cast<unsigned char>(text[at + 1]);
    const bool c1 = lead == 0xC2 && second < 0xA0;  // U+0080..U+009F
    if (length != 0 && lead != 0x7F && !c1) {
      at += length;
      continue;
    }
    endRun(at);
    const unsigned char code = c1 ? second : lead;  // the byte, or the code point
    json += length == 0 ? "\\udc" : "\\u00";
    json += kHexDigits[code >> 4];
    json += kHexDigits[code & 15];
    at += length == 0 ? 1 : length;
    run = at;
  }
  endRun(at);
  json += '"';
  return json;
}

namespace {

// Writes one JSON object. Strings are written by JsonString; numbers as their
// text forms, digit for digit, which the library's own double printing would
// not keep.
class JsonWriter {
 public:
  // (given a text, the writer goes on after it)
  explicit JsonWriter(std::string text = {}) : text_(std::move(text)) {}
  JsonWriter& Open() { return Put("{", true); }
  JsonWriter& Close() {
    text_ += "}";
    first_ = false;
    return *this;
  }
  JsonWriter& OpenArray(const char* key) { return Key(key).Put("[", true); }
  JsonWriter& CloseArray() {
    text_ += "]";
    first_ = false;
    return *this;
  }
  JsonWriter& OpenObject(const char* key) { return Key(key).Put("{", true); }
  JsonWriter& OpenElement() { return Separate().Put("{", true); }
  JsonWriter& Key(const char* key) {
    Separate();
    text_ += '"';
    text_ += key;
    text_ += "\":";
    first_ = true;  // the value follows without a comma
    return *this;
  }
  JsonWriter& String(const char* key, const std::string& value) {
    return Key(key).Put(JsonString(value), false);
  }
  // A number as its text form; an empty text is null.
  JsonWriter& Number(const char* key, const std::string& text) {
    return Key(key).Put(text.empty() ? "null" : text, false);
  }
  JsonWriter& Number(const char* key, std::optional<float> value) {
    return Number(key, ValueText(value));
  }
  JsonWriter& Number(const char* key, std::optional<double> value) {
    return Number(key, ValueText(value));
  }
  JsonWriter& Whole(const char* key, std::size_t value) {
    return Key(key).Put(std::to_string(value), false);
  }
  JsonWriter& Whole(const char* key, int value) {  // a sign, an error number
    return Key(key).Put(std::to_string(value), false);
  }
  JsonWriter& Bool(const char* key, bool value) {
    return Key(key).Put(value ? "true" : "false", false);
  }
  JsonWriter& Null(const char* key) { return Key(key).Put("null", false); }
  JsonWriter& Element(const std::string& rawText) { return Separate().Put(rawText, false); }
  // The text written so far; the writer goes on as if it were still there.
  std::string TakeText() { return std::exchange(text_, {}); }

 private:
  JsonWriter& Separate() {
    if (!first_) text_ += ",";
    first_ = false;
    return *this;
  }
  JsonWriter& Put(const std::string& text, bool opens) {
    text_ += text;
    first_ = opens;
    return *this;
  }

  std::string text_;
  bool first_ = true;
};

// The loop's values, the run's own or the standards' for devices, in the
// cycle table's order.
void WriteLoop(JsonWriter& json, const LoopValues& loop, bool forDevices) {
  for (const LoopQuantity& quantity : LoopQuantities()) {
    if (quantity.ForDevices != forDevices) continue;
    const std::string text = QuantityText(quantity, loop);
    if (text.empty()) {
      json.Null(quantity.Name);
    } else {
      json.Number(quantity.Name, text);
    }
  }
}

void WriteSpread(JsonWriter& json, const char* key, const Spread& spread) {
  json.OpenObject(key)
      .Number("mean", spread.Mean)
      .Number("sd", spread.Sd)
      .Number("cv", spread.Cv)
      .Number("min", spread.Min)
      .Number("max", spread.Max)
      .Close();
}

// Adds one cycle's object to the text.
void AppendCycleObject(std::string& text, const CycleRow& row) {
  JsonWriter json(std::move(text));
  json.Open()
      .Whole("cycle", row.Cycle)
      .Whole("start_sample", row.StartSample)
      .Number("start_time", DoubleText(row.StartTime))
      .Whole("samples", row.Samples)
      .Number("duration", DoubleText(row.Duration));
  WriteLoop(json, row.Loop, false);
  json.Bool("flagged", row.Flagged);
  WriteLoop(json, row.Loop, true);
  text = json.Close().TakeText();
}

// The cycles, the average cycle's values, the spreads and the rest of the
// cycle report: `line` takes what `json` wrote before them, then the cycles'
// objects as pieces, and `json` goes on after them.
void WriteCycles(JsonWriter& json, TextPieces& line, const CycleReport& report, unsigned threads) {
  json.OpenArray("cycles");
  line.AppendPiece(json.TakeText());
  // (the objects are written on every core and kept in pieces: ten
  // thousand of them and the copies of the whole line into fresh memory
  // took about a tenth of a second on one thread)
  line.AppendPieces(
      TextOfEach(report.Cycles.size(), threads, [&](std::size_t k, std::string& text) {
        if (k > 0) text += ',';
        AppendCycleObject(text, report.Cycles[k]);
      }));
  json.CloseArray().OpenObject("average_cycle");
  WriteLoop(json, report.Average, false);
  WriteLoop(json, report.Average, true);
  json.Close().Number("measured_period", DoubleText(report.MeasuredPeriod)).OpenObject("spread");
  const CycleSpreads& s = report.Spreads;
  WriteSpread(json, "keq", s.keq);
  WriteSpread(json, "heq", s.heq);
  WriteSpread(json, "edc", s.edc);
  WriteSpread(json, "vmax", s.vmax);
  WriteSpread(json, "duration", s.duration);
  WriteSpread(json, "qd", s.qd);
  WriteSpread(json, "kd", s.kd);
  WriteSpread(json, "keff", s.keff);
  WriteSpread(json, "xi_eff", s.xiEff);
  json.Close().OpenArray("irregular_cycles");
  for (const std::size_t cycle : report.IrregularCycles) json.Element(std::to_string(cycle));
  json.CloseArray();
}

void WriteLevels(JsonWriter& json, const LevelReport& report) {
  json.OpenArray("excursions");
  for (const Excursion& e : report.Excursions) {
    json.OpenElement()
        .Whole("index", e.Index)
        .Whole("sign", e.Sign)
        .Whole("start_sample", e.StartSample)
        .Whole("end_sample", e.EndSample)
        .Number("peak_load", DoubleText(e.PeakLoad))
        .Number("peak_disp", DoubleText(e.PeakDisp))
        .Whole("level", e.Level)
        .String("role", RoleName(e.Role))
        .Close();
  }
  json.CloseArray().OpenObject("levels");
  const std::pair<const char*, const SideLevels*> sides[] = {{"positive", &report.Positive},
                                                             {"negative", &report.Negative}};
  for (const auto& [name, side] : sides) {
    json.OpenArray(name);
    for (const Level& level : side->Levels) {
      json.OpenElement()
          .Whole("level", level.Number)
          .Number("amplitude", DoubleText(level.Amplitude))
          .Number("primary_load", DoubleText(level.PrimaryLoad))
          .Whole("repeats", level.Repeats)
          .Whole("trailing", level.Trailing)
          .OpenArray("strength_ratios");
      for (const auto& ratio : level.StrengthRatios) {
        json.Element(ratio ? DoubleText(*ratio) : std::string("null"));
      }
      json.CloseArray()
          .Number("keq", level.keq)
          .Number("stiffness_ratio", level.StiffnessRatio)
          .Close();
    }
    json.CloseArray();
  }
  json.Close().OpenObject("backbone");
  for (const auto& [name, side] : sides) {
    json.OpenArray(name);
    for (const auto& [disp, load] : side->Backbone) {
      std::string point(1, '[');
      point += DoubleText(disp);
      point += ',';
      point += DoubleText(load);
      point += ']';
      json.Element(point);
    }
    json.CloseArray();
  }
  json.Close().OpenObject("eeep");
  for (const auto& [name, side] : sides) {
    if (!side->Eeep) {
      json.Null(name);
      continue;
    }
    const EeepFit& fit = *side->Eeep;
    json.OpenObject(name)
        .Number("Ppeak", DoubleText(fit.Ppeak))
        .Number("Ke", DoubleText(fit.Ke))
        .Number("du", DoubleText(fit.du))
        .Number("A", DoubleText(fit.A))
        .Number("Py", DoubleText(fit.Py))
        .Number("dy", DoubleText(fit.dy))
        .Number("D", DoubleText(fit.D))
        .OpenArray("warnings");
    for (const std::string& warning : fit.Warnings) json.Element(JsonString(warning));
    json.CloseArray().Close();
  }
  json.Close();
}

// The run's warnings as objects of code and text.
void WarningsArray(JsonWriter& json, const std::vector<RunWarning>& warnings) {
  json.OpenArray("warnings");
  for (const RunWarning& warning : warnings) {
    json.OpenElement().String("code", warning.Code).String("text", warning.Text).Close();
  }
  json.CloseArray();
}

}  // namespace

TextPieces JsonReport(const RunOutcome& outcome, bool cycles, bool levels, unsigned threads,
                      const std::string& reportPath) {
  JsonWriter json;
  json.Open().String("input", outcome.InputPath);
  if (!outcome.OutputPath.empty()) json.String("output", outcome.OutputPath);
  // (a failed run writes no report)
  if (outcome.Completed && !reportPath.empty()) json.String("report", reportPath);
  if (!outcome.Completed) {
    json.Bool("ok", false).String("stage", StageName(outcome.Stage));
    if (outcome.ErrorNumber) {
      json.Whole("error", *outcome.ErrorNumber);
    } else {
      json.Null("error");
    }
    json.String("message", outcome.Message);
    if (!outcome.Detail.empty()) json.String("detail", outcome.Detail);
    // what the run saw in the record before it stopped often says why
    WarningsArray(json, outcome.Warnings);
    return json.Close().TakeText();
  }
  json.Bool("ok", true)
      .Number("Vmax", outcome.VmaxText)
      .Number("keq", outcome.keqText)
      .Number("heq", outcome.heqText)
      .Number("Period", outcome.PeriodText)
      .Whole("CycleStep", static_cast<std::size_t>(outcome.CycleStep))
      .Whole("CycleCount", outcome.CycleCount)
      .Whole("SampleCount", outcome.SampleCount)
      .OpenObject("text")
      .String("Vmax", outcome.VmaxText)
      .String("keq", outcome.keqText)
      .String("heq", outcome.heqText)
      .String("Period", outcome.PeriodText)
      .Close();
  WarningsArray(json, outcome.Warnings);
  if (outcome.Cycles.NoiseBand > 0.0 || outcome.Cycles.BandChosen) {
    json.Number("noise_band", DoubleText(outcome.Cycles.NoiseBand))
        .Number("noise_band_load", DoubleText(outcome.Cycles.NoiseBandLoad))
        .Bool("noise_band_chosen", outcome.Cycles.BandChosen);
  }
  // the labels the values are in, when the user gave them: the numbers
  // themselves are the file's, whatever the labels say. The units formed
  // from them say what keq and Ke, edc and A, and vmax are in, as the
  // tables' headings do (empty where a label they need is not given).
  const UnitLabels& units = outcome.Units;
  if (units != UnitLabels{}) {
    json.OpenObject("units")
        .String("time", units.Time)
        .String("load", units.Load)
        .String("disp", units.Disp)
        .String("stiffness", StiffnessUnit(units))
        .String("energy", EnergyUnit(units))
        .String("rate", RateUnit(units))
        .Close();
  }
  TextPieces line;
  if (cycles) WriteCycles(json, line, outcome.Cycles, threads);
  if (levels && outcome.Levels) WriteLevels(json, *outcome.Levels);
  return std::move(line.AppendPiece(json.Close().TakeText()));
}

std::string JsonSkipReport(const std::string& path, const std::string& note) {
  JsonWriter json;
  json.Open().String("input", path).String("skipped", note);
  return json.Close().TakeText();
}

}  // namespace hystrel
