/*
 * Builds the batch tool's command line with CLI11 and turns it into BatchOptions. Each option
 * either writes straight into the options or settings, or passes a validator that refuses bad text
 * before a callback converts it. After the parse, the checks that span several options run in
 * turn: a file must be given, the number format must be readable, the criteria options must agree,
 * and --report-split needs --lot. Any parse error is printed by CLI11 and ends in an exit status
 * instead of options.
 */
#include "BatchOptions.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <optional>

#include "CriteriaOptions.h"
#include "common/Coefficients.h"
#include "common/FieldDelimiterNames.h"
#include "common/NumericValue.h"
#include "common/UnitText.h"

namespace hystrel {
namespace {

// A whole number from `low` to `high`; a script should hear of a typo that
// the window's boxes would correct silently. The text is handed on in its
// plain decimal form, so that a leading zero is no octal prefix.
CLI::Validator WholeNumberFrom(int low, int high) {
  return CLI::Validator(
      [low, high](std::string& text) -> std::string {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars takes a leading minus but not a plus, so "+5" is refused as no whole number,
        // while "-1" is refused only by the range; trailing text such as "5x" leaves end short of
        // the text's end.
        if (text.empty() || error == std::errc::invalid_argument ||
            end != text.data() + text.size()) {
          return text + " is not a whole number";
        }
        // A value too large for an int, such as "99999999999", is reported as outside the range
        // rather than as no number.
        if (error == std::errc::result_out_of_range || value < low || value > high) {
          return text + " is outside " + std::to_string(low) + ".." + std::to_string(high);
        }
        text = std::to_string(value);
        return {};
      },
      "N");
}

// A coefficient must be a whole decimal number whose value the run accepts.
CLI::Validator CoefficientText(const char* name) {
  return CLI::Validator(
      [name](const std::string& text) -> std::string {
        // The form is checked first, so CoefficientRefusal sees only decimal text; its refusal
        // becomes the message as it is.
        if (!IsDecimalNumber(text)) return text + " is not a decimal number";
        if (const auto refusal = CoefficientRefusal(name, text)) return *refusal;
        return {};
      },
      "X");
}

// A fraction from 0 up to, not including, 1; with allowAuto, also "auto".
CLI::Validator FractionBelowOne(bool allowAuto = false) {
  return CLI::Validator(
      [allowAuto](const std::string& text) -> std::string {
        if (allowAuto && text == "auto") return {};
        // "0.999" passes and "1" does not; with allowAuto false, "auto" is judged as a number like
        // any other text.
        const std::optional<double> value = StrictDecimalValue(text);
        if (!value) return text + " is not a decimal number";
        if (*value < 0.0 || *value >= 1.0) return text + " is outside 0 to 1 (a fraction)";
        return {};
      },
      "F");
}

// Three unit labels, "s,kN,mm"; a label may be empty ("s,,mm").
std::optional<UnitLabels> UnitLabelsFrom(const std::string& text) {
  std::array<std::string, 3> labels;
  std::size_t label = 0;
  std::size_t start = 0;
  // The loop runs one past the end, so the last label is taken when the text ends: "s,,mm" gives
  // "s", "" and "mm". A fourth label returns nothing at once, and fewer than three fail the count
  // below: "" gives a single empty label.
  for (std::size_t end = 0; end <= text.size(); ++end) {
    if (end < text.size() && text[end] != ',') continue;
    if (label == labels.size()) return std::nullopt;
    labels[label++] = text.substr(start, end - start);
    start = end + 1;
  }
  if (label != labels.size()) return std::nullopt;
  for (const std::string& each : labels) {
    if (!IsUnitLabel(each)) return std::nullopt;
  }
  return UnitLabels{labels[0], labels[1], labels[2]};
}

std::vector<std::string> DelimiterNames() {
  std::vector<std::string> names;
  // Only the names, in the table's order, for the IsMember check of --delimiter.
  for (const auto& [name, delimiter] : kFieldDelimiterNames) names.emplace_back(name);
  return names;
}

// Columns run from 1 to 32767, so every accepted value fits the int16 field.
void AddColumn(CLI::App& app, const char* option, std::int16_t& column, const char* what) {
  app.add_option(option, column, what)
      ->transform(WholeNumberFrom(1, 32767))
      ->capture_default_str()
      ->type_name("N");
}

void AddCoefficient(CLI::App& app, const char* option, std::string& text, const char* name,
                    const char* what) {
  app.add_option(option, text, what)
      ->check(CoefficientText(name))
      ->capture_default_str()
      ->type_name("X");
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err) {
  BatchOptions options;
  AnalysisSettings& settings = options.Settings;
  CLI::App app(
      "Analyses cyclic loading test data files: finds the load cycles, averages them and writes "
      "Vmax, keq, heq, Period and the average cycle to a result file beside each data file "
      "(its name's last three characters replaced by \"pda\").",
      "hystrel-cli");
  app.set_version_flag("--version", std::string("hystrel-cli ") + HYSTREL_VERSION);
  AddColumn(app, "--time-column", settings.TimeColumn, "Column of the time (1-based)");
  AddColumn(app, "--load-column", settings.LoadColumn, "Column of the load");
  AddColumn(app, "--disp-column", settings.DispColumn, "Column of the displacement");
  // Unlike the columns, the header lines may be 0.
  app.add_option("--skip-lines", settings.SkipLines, "Header lines to skip")
      ->transform(WholeNumberFrom(0, 32767))
      ->capture_default_str()
      ->type_name("N");
  AddCoefficient(app, "--time-coefficient", settings.Coefficients.Time, "time",
                 "Factor for the time");
  AddCoefficient(app, "--load-coefficient", settings.Coefficients.Load, "load",
                 "Factor for the load");
  AddCoefficient(app, "--disp-coefficient", settings.Coefficients.Disp, "displacement",
                 "Factor for the displacement");
  app.add_option_function<std::string>(
         "--delimiter",
         [&settings](const std::string& text) {
           // The IsMember check has admitted only a name from kFieldDelimiterNames, so the lookup
           // has a delimiter to give.
           settings.Format.Delimiter = *FieldDelimiterNamed(text);
         },
         "What splits a line into fields: comma, semicolon, tab or space (any run of blanks "
         "and tabs)")
      ->check(CLI::IsMember(DelimiterNames()))
      ->type_name("comma|semicolon|tab|space");
  // Whether a decimal comma suits the delimiter is checked only after the parse, by IsReadable.
  app.add_flag("--decimal-comma", settings.Format.DecimalComma,
               "Numbers are written with a decimal comma (1,5); needs another --delimiter");
  app.add_option_function<std::string>(
         "--units",
         [&settings](const std::string& text) { settings.Units = *UnitLabelsFrom(text); },
         "Unit labels of time, load and displacement, for the JSON and the tables (for example "
         "s,kN,mm); the result file does not change")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // The check and the callback use the same parser, so the callback always finds three
            // labels.
            if (UnitLabelsFrom(text)) return {};
            return text +
                   " is not three unit labels of at most 16 characters, separated by commas (for "
                   "example s,kN,mm)";
          },
          "T,L,D"))
      ->type_name("T,L,D");
  app.add_option_function<std::string>(
         "--noise-band",
         [&settings](const std::string& text) {
           // "auto" sets AutoNoiseBand and leaves NoiseBand as it was; any other text, already
           // checked as a fraction, is converted into NoiseBand.
           settings.AutoNoiseBand = text == "auto";
           if (!settings.AutoNoiseBand) ConvertDecimalNumber(text, settings.NoiseBand);
         },
         "Find the cycles with a noise band: the fraction of the largest |load| the load must "
         "pass to change sides, or auto to choose it from the record (default 0: every sign "
         "change counts)")
      ->check(FractionBelowOne(true))
      ->type_name("F|auto");
  app.add_flag("--json", options.Json, "Print one JSON object per file");
  app.add_flag("--cycles", options.Cycles,
               "Report every cycle: in the JSON, or without --json as FILE-cycles.csv beside "
               "the result file");
  app.add_flag("--levels", options.Levels,
               "Read a step-up test as levels of amplitude: in the JSON, or without --json as "
               "FILE-levels.csv and FILE-backbone.csv beside the result file");
  app.add_option("--level-tolerance", settings.LevelTolerance,
                 "How much larger an excursion must be to open the next level, as a fraction")
      ->check(FractionBelowOne())
      ->capture_default_str()
      ->type_name("T");
  app.add_option("--tolerance", settings.FlagTolerance,
                 "Flag a cycle whose keq or energy is off its mean by more than this fraction")
      ->check(FractionBelowOne())
      ->capture_default_str()
      ->type_name("F");
  app.add_option("--threads", settings.Threads,
                 "Threads that read one file (default: the cores, shared among the files "
                 "analysed at once)")
      ->transform(WholeNumberFrom(1, 1024))
      ->type_name("N");
  // The folder must exist when the command line is parsed.
  app.add_option("--charts", options.ChartsFolder,
                 "Write the three charts of each file into DIR, as PNG at the window's size and "
                 "as SVG: FILE-load-disp, FILE-load and FILE-disp (FILE without its extension)")
      ->check(CLI::ExistingDirectory)
      ->type_name("DIR");
  CLI::Option* report =
      app.add_option("--report", options.ReportFolder,
                     "Write the test report of each file into DIR as PDF: FILE.pdf (FILE without "
                     "its extension)")
          ->check(CLI::ExistingDirectory)
          ->type_name("DIR");
  app.add_option_function<std::string>(
         "--report-info",
         [&options](const std::string& path) {
           // The file is read once by the check below, which turns its errors into a usage
           // message, and again here to keep its contents.
           options.ReportInformation = ReadReportInfo(path);
           options.ReportInfoPath = path;
         },
         "The laboratory, report number, customer, item, method, dates and signatories that "
         "the reports give, as a TOML file (see the man page); fields it leaves out stay blank")
      ->check(CLI::Validator(
          [](const std::string& path) -> std::string {
            try {
              ReadReportInfo(path);
            } catch (const ReportInfoError& error) {
              return error.what();
            }
            return {};
          },
          "FILE"))
      ->needs(report)
      ->type_name("FILE");
  app.add_option_function<std::string>(
         "--paper",
         [&options](const std::string& name) {
           // The check allows only a4 and letter, so every name but letter gives A4.
           options.ReportPaper = name == "letter" ? Paper::Letter : Paper::A4;
         },
         "The reports' paper: a4 (the default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}))
      ->needs(report)
      ->type_name("a4|letter");
  // Needs --report at parse time; its need of --lot can be checked only once every option is in.
  app.add_flag("--report-split", options.ReportSplit,
               "With --lot: the lot's report holds the lot alone, each device's report staying "
               "a file of its own (without it, the lot's report holds each device's too)")
      ->needs(report);
  app.add_option("--jobs", options.Jobs, "Files analysed at once (default: one per core)")
      ->transform(WholeNumberFrom(1, 1024))
      ->type_name("N");
  // Handed to the criteria options, then to CheckCriteriaOptions after the parse.
  std::string criteriaPath;
  AddCriteriaOptions(app, options, criteriaPath);
  // FILE is checked after the parse, so that an unknown option is named
  // before a missing file is
  app.add_option("FILE", options.Files, "Data files (at least one)");

  ParsedCommandLine parsed;
  try {
    app.parse(argc, argv);
    // Thrown as a CLI11 error so it gets the same message handling and exit status as the parse's
    // own errors.
    if (options.Files.empty()) throw CLI::RequiredError("FILE");
    if (!IsReadable(settings.Format)) {
      throw CLI::ValidationError("--decimal-comma",
                                 "a decimal comma needs --delimiter semicolon, tab or space");
    }
    CheckCriteriaOptions(criteriaPath, options);
    if (options.ReportSplit && options.LotPath.empty()) {
      throw CLI::ValidationError("--report-split",
                                 "splits the lot's report: give --lot LOT.csv too");
    }
  } catch (const CLI::ParseError& error) {
    // CLI11 prints help or the version to out and errors to err; a zero status, as for help or the
    // version, is kept, and any other becomes kUsageExitStatus.
    const int status = app.exit(error, out, err);
    parsed.ExitStatus = status == 0 ? 0 : kUsageExitStatus;
    return parsed;
  }
  // Options are handed back only when every check has passed.
  parsed.Options = std::move(options);
  return parsed;
}

}  // namespace hystrel
