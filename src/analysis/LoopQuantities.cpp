/*
 * Holds one fixed table of the loop quantities, each pairing the name printed in tables, JSON and
 * criteria with its unit, its precision and a function that picks its value out of a LoopValues.
 * Lookup by name, text formatting and unit labels all go through this table, so the table's order
 * is the order in which quantities are listed.
 */
#include "analysis/LoopQuantities.h"

#include "common/NumberText.h"
#include "common/UnitText.h"

namespace hystrel {
// The function-local static is built once, on the first call, and lives to the program's end, so
// FindLoopQuantity can hand out pointers into it.
const std::vector<LoopQuantity>& LoopQuantities() {
  using U = QuantityUnit;
  // Entries with ForDevices set all come after those without it; inserting an entry among the
  // earlier ones would shift every later column. Only keq, heq and vmax are Single, and they are
  // passed through Widened.
  static const std::vector<LoopQuantity> quantities = {
      {"load_max", U::Load, false, false,
       [](const LoopValues& l) { return std::optional(l.LoadMax); }},
      {"load_min", U::Load, false, false,
       [](const LoopValues& l) { return std::optional(l.LoadMin); }},
      {"disp_max", U::Disp, false, false,
       [](const LoopValues& l) { return std::optional(l.DispMax); }},
      {"disp_min", U::Disp, false, false,
       [](const LoopValues& l) { return std::optional(l.DispMin); }},
      {"keq", U::Stiffness, true, false, [](const LoopValues& l) { return Widened(l.keq); }},
      {"edc", U::Energy, false, false, [](const LoopValues& l) { return l.edc; }},
      {"heq", U::None, true, false, [](const LoopValues& l) { return Widened(l.heq); }},
      {"vmax", U::Rate, true, false, [](const LoopValues& l) { return Widened(l.vmax); }},
      {"qd", U::Load, false, false, [](const LoopValues& l) { return l.qd; }},
      {"kd", U::Stiffness, false, false, [](const LoopValues& l) { return l.kd; }},
      {"d_pos", U::Disp, false, true, [](const LoopValues& l) { return l.Peaks.dPos; }},
      {"d_neg", U::Disp, false, true, [](const LoopValues& l) { return l.Peaks.dNeg; }},
      {"f_dpos", U::Load, false, true, [](const LoopValues& l) { return l.Peaks.fdPos; }},
      {"f_dneg", U::Load, false, true, [](const LoopValues& l) { return l.Peaks.fdNeg; }},
      {"ksec_pos", U::Stiffness, false, true, [](const LoopValues& l) { return l.Peaks.ksecPos; }},
      {"ksec_neg", U::Stiffness, false, true, [](const LoopValues& l) { return l.Peaks.ksecNeg; }},
      {"keff", U::Stiffness, false, true, [](const LoopValues& l) { return l.Peaks.keff; }},
      {"xi_eff", U::None, false, true, [](const LoopValues& l) { return l.Peaks.xiEff; }},
  };
  return quantities;
}

// A linear, exact and case-sensitive comparison that returns the first entry of that name, so an
// unknown name, or one differing only in case, gives null.
const LoopQuantity* FindLoopQuantity(std::string_view name) {
  for (const LoopQuantity& quantity : LoopQuantities()) {
    if (name == quantity.Name) return &quantity;
  }
  return nullptr;
}

std::string QuantityText(const LoopQuantity& quantity, const LoopValues& loop) {
  const std::optional<double> value = quantity.Of(loop);
  if (!value) return {};
  // A single-precision value is narrowed back to float before printing, so it gets its 7
  // significant digits; every other value prints from the double.
  return quantity.Single ? SingleText(static_cast<float>(*value)) : DoubleText(*value);
}

std::string ShownQuantityText(const LoopQuantity& quantity, const LoopValues& loop) {
  // A Single value already has 7 digits, so the table text is reused; the others take the optional
  // as it is, which covers the empty case too.
  return quantity.Single ? QuantityText(quantity, loop) : ShownText(quantity.Of(loop));
}

// Load and Disp are the run's labels as given; the compound labels are built from them by their
// own helpers. None, and any value outside the enumeration, falls through to the empty label.
std::string UnitOf(QuantityUnit unit, const UnitLabels& units) {
  switch (unit) {
    case QuantityUnit::Load:
      return units.Load;
    case QuantityUnit::Disp:
      return units.Disp;
    case QuantityUnit::Stiffness:
      return StiffnessUnit(units);
    case QuantityUnit::Energy:
      return EnergyUnit(units);
    case QuantityUnit::Rate:
      return RateUnit(units);
    case QuantityUnit::None:
      break;
  }
  return {};
}

}  // namespace hystrel
