#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/CycleValues.h"
#include "common/AnalysisSettings.h"

namespace hystrel {

// What a loop quantity is measured in, formed from the run's unit labels.
enum class QuantityUnit { Load, Disp, Stiffness, Energy, Rate, None };

// One value of a closed loop as the tables, the JSON and the acceptance
// criteria name it. Single-precision values (the run's own keq, heq, vmax)
// print with 7 significant digits, the others with 15.
struct LoopQuantity {
  const char* Name;
  QuantityUnit Unit;
  bool Single;
  bool ForDevices;  // one of the standards' values for devices, which the tables add
                    // after the flag so that the earlier columns keep their places
  std::optional<double> (*Of)(const LoopValues& loop);
};

// Every loop quantity: the run's own, then the standards' values for devices.
const std::vector<LoopQuantity>& LoopQuantities();

// The quantity of that name, or nothing.
const LoopQuantity* FindLoopQuantity(std::string_view name);

// The value as the tables and the JSON print it: 7 or 15 significant
// digits, empty for a value that is nothing.
std::string QuantityText(const LoopQuantity& quantity, const LoopValues& loop);
// The value as the window's tables and the report show it: 7 significant
// digits (a single-precision value has them already), empty for nothing.
std::string ShownQuantityText(const LoopQuantity& quantity, const LoopValues& loop);

// The unit label of a quantity ("kN/mm"), empty where a label it needs is
// not given.
std::string UnitOf(QuantityUnit unit, const UnitLabels& units);

}  // namespace hystrel
