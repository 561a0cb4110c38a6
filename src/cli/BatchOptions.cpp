#include "BatchOptions.h"

#include <CLI/CLI.hpp>

#include "common/NumericValue.h"

namespace hystrel {
namespace {

// A coefficient must be a whole decimal number that fits single precision:
// the window corrects a box silently, a script should hear of a typo.
const CLI::Validator kCoefficient(
    [](const std::string& text) -> std::string {
      if (!IsDecimalNumber(text)) return "not a decimal number: " + text;
      if (!SingleValue(text)) return "too large for a single-precision factor: " + text;
      return {};
    },
    "NUMBER");

void AddColumn(CLI::App& app, const char* name, std::int16_t& column, const char* what) {
  app.add_option(name, column, what)
      ->check(CLI::Range(1, 32767))
      ->capture_default_str()
      ->type_name("N");
}

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                                   std::ostream& err) {
  BatchOptions options;
  CLI::App app(
      "Analyses cyclic loading test data files: finds the load cycles, averages them and writes "
      "Vmax, keq, heq, Period and the average cycle to a result file beside each data file "
      "(its name's last three characters replaced by \"pda\").",
      "hystrel-cli");
  app.set_version_flag("--version", std::string("hystrel-cli ") + HYSTREL_VERSION);
  AddColumn(app, "--time-column", options.Settings.TimeColumn, "Column of the time (1-based)");
  AddColumn(app, "--load-column", options.Settings.LoadColumn, "Column of the load");
  AddColumn(app, "--disp-column", options.Settings.DispColumn, "Column of the displacement");
  app.add_option("--skip-lines", options.Settings.SkipLines, "Header lines to skip")
      ->check(CLI::Range(0, 32767))
      ->capture_default_str()
      ->type_name("N");
  app.add_option("--time-coefficient", options.Coefficients.Time, "Factor for the time")
      ->check(kCoefficient)
      ->capture_default_str()
      ->type_name("X");
  app.add_option("--load-coefficient", options.Coefficients.Load, "Factor for the load")
      ->check(kCoefficient)
      ->capture_default_str()
      ->type_name("X");
  app.add_option("--disp-coefficient", options.Coefficients.Disp, "Factor for the displacement")
      ->check(kCoefficient)
      ->capture_default_str()
      ->type_name("X");
  app.add_flag("--json", options.Json, "Print one JSON object per file");
  app.add_option("--jobs", options.Jobs, "Files analysed at once (default: one per core)")
      ->check(CLI::Range(1u, 1024u))
      ->type_name("N");
  app.add_option("FILE", options.Files, "Data files")->required();

  ParsedCommandLine parsed;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, err);
    parsed.ExitStatus = status == 0 ? 0 : kUsageExitStatus;
    return parsed;
  }
  parsed.Options = std::move(options);
  return parsed;
}

}  // namespace hystrel
