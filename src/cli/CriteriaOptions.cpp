/*
 * Registers --criteria, --lot and --from-json with CLI11, and after the parse checks that they go
 * together and reads the criteria file. Every problem throws CLI::ValidationError naming the
 * option at fault, so the usage handling reports it. On success options.Criteria holds the parsed
 * set; without --criteria it is left untouched.
 */
#include "CriteriaOptions.h"

#include <memory>

#include "common/PrintableText.h"

namespace hystrel {

void AddCriteriaOptions(CLI::App& app, BatchOptions& options, std::string& criteriaPath) {
  app.add_option("--criteria", criteriaPath,
                 "Judge each file by the acceptance criteria of a TOML file: FILE-criteria.csv "
                 "beside the result file and a summary line, or in the JSON (measures every "
                 "cycle, as --cycles does)")
      ->type_name("FILE.toml");
  app.add_option("--lot", options.LotPath,
                 "Judge the files as a lot of devices by the [[lot]] criteria of --criteria, into "
                 "this CSV table (and with --json one more line)")
      ->type_name("LOT.csv");
  app.add_flag("--from-json", options.FromJson,
               "With --lot: the FILEs are the JSON lines that hystrel-cli --json --cycles "
               "printed; judge the lot from them and analyse nothing");
}

void CheckCriteriaOptions(const std::string& criteriaPath, BatchOptions& options) {
  // The option pairings are checked before the TOML file is read, so a misuse is reported even
  // when the criteria file is bad or missing.
  if (options.FromJson && options.LotPath.empty()) {
    throw CLI::ValidationError("--from-json", "judges a lot: give --lot LOT.csv too");
  }
  if (!options.LotPath.empty() && criteriaPath.empty()) {
    throw CLI::ValidationError("--lot", "needs --criteria FILE.toml with [[lot]] criteria");
  }
  if (options.FromJson && !options.ChartsFolder.empty()) {
    throw CLI::ValidationError("--from-json", "analyses no file, so it draws no charts");
  }
  if (criteriaPath.empty()) return;
  CriteriaReading reading = ReadCriteriaFile(criteriaPath);
  // The reader's error text and the path pass through EscapedControls before they go into a
  // message.
  if (!reading.Criteria) throw CLI::ValidationError("--criteria", EscapedControls(reading.Error));
  const std::string named = EscapedControls(criteriaPath);
  // With --lot, a file holding only [[lot]] criteria is accepted; it must hold at least one of
  // them.
  if (!options.LotPath.empty() && reading.Criteria->Lots.empty()) {
    throw CLI::ValidationError("--lot", named + " holds no [[lot]] criterion to judge a lot by");
  }
  // Without --lot a file of only [[lot]] criteria would judge nothing, e.g. criteria empty and
  // Lots of two gives this error.
  if (options.LotPath.empty() && reading.Criteria->Criteria.empty()) {
    throw CLI::ValidationError("--criteria", named +
                                                 " holds only [[lot]] criteria, which judge a lot: "
                                                 "give --lot LOT.csv");
  }
  // The set is moved out of the reading, not copied, into a shared pointer to const.
  options.Criteria = std::make_shared<const CriteriaSet>(std::move(*reading.Criteria));
}

}  // namespace hystrel
