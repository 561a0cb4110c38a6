#pragma once

#include <string>
#include <string_view>

#include "common/AnalysisSettings.h"

namespace hystrel {

// Whether a text can be a unit label: short, on one line, and free of the
// comma that separates labels on the command line and fields in the tables.
inline bool IsUnitLabel(std::string_view text) {
  std::size_t characters = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || c == ',' || c == '"') return false;
    if ((byte & 0xC0) != 0x80) ++characters;  // a UTF-8 continuation byte is no new character
  }
  return characters <= 16;
}

// A column heading with its unit: "load_max [kN]", or the bare name when the
// unit is not given.
inline std::string WithUnit(std::string_view name, std::string_view unit) {
  std::string heading(name);
  if (!unit.empty()) heading.append(" [").append(unit).append("]");
  return heading;
}

// The unit of a stiffness (load per displacement), "kN/mm"; empty unless
// both labels are given.
inline std::string StiffnessUnit(const UnitLabels& units) {
  if (units.Load.empty() || units.Disp.empty()) return {};
  return units.Load + "/" + units.Disp;
}

// The unit of a displacement rate (displacement per time), "mm/s"; empty
// unless both labels are given.
inline std::string RateUnit(const UnitLabels& units) {
  if (units.Disp.empty() || units.Time.empty()) return {};
  return units.Disp + "/" + units.Time;
}

// The unit of an energy (load times displacement), "kN*mm"; empty unless
// both labels are given.
inline std::string EnergyUnit(const UnitLabels& units) {
  if (units.Load.empty() || units.Disp.empty()) return {};
  return units.Load + "*" + units.Disp;
}

}  // namespace hystrel
