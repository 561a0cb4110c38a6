/*
 * Turns a LevelReport into the text of the two CSV files beside a result, the level table and the
 * backbone, and gives the table's headings and the EEEP value names with their units. Rows go
 * positive side first, then negative, and every line, the heading line included, ends with a line
 * feed.
 */
#include "analysis/LevelTable.h"

#include "analysis/CycleTable.h"
#include "common/NumberText.h"
#include "common/UnitText.h"
#include "files/OutputPath.h"

namespace hystrel {
namespace {

// The ratios are joined with ';' rather than ',' so that all of a level's repeats stay in one CSV
// field; two ratios with the second nothing give the first's text, a ';' and nothing after it.
std::string Ratios(const std::vector<std::optional<double>>& ratios) {
  std::string text;
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    if (k > 0) text += ';';
    text += ValueText(ratios[k]);
  }
  return text;
}

}  // namespace

std::string LevelTablePathFor(const std::string& outputPath) {
  return PathBesideResult(outputPath, "-levels.csv");
}

std::string BackbonePathFor(const std::string& outputPath) {
  return PathBesideResult(outputPath, "-backbone.csv");
}

std::vector<std::string> LevelTableColumns(const UnitLabels& units) {
  return {"sign",
          "level",
          WithUnit("amplitude", units.Disp),
          WithUnit("primary_load", units.Load),
          "repeats",
          "trailing",
          "strength_ratios",
          WithUnit("keq", StiffnessUnit(units)),
          "stiffness_ratio"};
}

std::vector<std::string> EeepValueNames(const UnitLabels& units) {
  return {WithUnit("Ppeak", units.Load),
          WithUnit("Ke", StiffnessUnit(units)),
          WithUnit("du", units.Disp),
          WithUnit("A", EnergyUnit(units)),
          WithUnit("Py", units.Load),
          WithUnit("dy", units.Disp),
          "D"};
}

std::string LevelTableCsv(const LevelReport& report, const UnitLabels& units) {
  std::string text;
  for (const std::string& column : LevelTableColumns(units)) {
    // The empty check puts commas only between headings; it works because no heading is empty.
    text += (text.empty() ? "" : ",") + column;
  }
  text += "\n";
  // Each side is paired with its name through a pointer, so one loop serves both signs in a fixed
  // order.
  for (const auto& [name, side] :
       {std::pair{"positive", &report.Positive}, std::pair{"negative", &report.Negative}}) {
    for (const Level& level : side->Levels) {
      // The fields must stay in the order of LevelTableColumns.
      text += std::string(name) + "," + std::to_string(level.Number) + "," +
              DoubleText(level.Amplitude) + "," + DoubleText(level.PrimaryLoad) + "," +
              std::to_string(level.Repeats) + "," + std::to_string(level.Trailing) + "," +
              Ratios(level.StrengthRatios) + "," + ValueText(level.keq) + "," +
              ValueText(level.StiffnessRatio) + "\n";
    }
  }
  return text;
}

std::string ShownStrengthRatios(const std::vector<std::optional<double>>& ratios) {
  std::string text;
  for (std::size_t k = 0; k < ratios.size(); ++k) {
    if (k > 0) text += "; ";
    // Unlike the CSV, a ratio that is nothing shows as "none" here.
    text += ratios[k] ? ShownText(*ratios[k]) : std::string("none");
  }
  return text;
}

std::string BackboneCsv(const LevelReport& report, const UnitLabels& units) {
  std::string text =
      "sign,point," + WithUnit("disp", units.Disp) + "," + WithUnit("load", units.Load) + "\n";
  for (const auto& [name, side] :
       {std::pair{"positive", &report.Positive}, std::pair{"negative", &report.Negative}}) {
    // Point numbers count from 0, so point 0 is the origin that each backbone starts with.
    for (std::size_t k = 0; k < side->Backbone.size(); ++k) {
      text += std::string(name) + "," + std::to_string(k) + "," +
              DoubleText(side->Backbone[k].first) + "," + DoubleText(side->Backbone[k].second) +
              "\n";
    }
  }
  return text;
}

}  // namespace hystrel
