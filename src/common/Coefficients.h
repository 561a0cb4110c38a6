#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/AnalysisSettings.h"

namespace hystrel {

// The scale factors of a run, converted from their texts when it starts.
struct Coefficients {
  float Time = 1.0f;
  float Load = 1.0f;
  float Disp = 1.0f;
};

// The factors of the three texts: each is NumericValue of its text, with no
// range check, rounded to single precision. A value that does not fit single
// precision is refused with a message that names the coefficient and says
// what to do.
struct CoefficientReading {
  std::optional<Coefficients> Values;  // nothing when one is refused
  std::string Refusal;
};
CoefficientReading ReadCoefficients(const CoefficientTexts& texts);

// The refusal of one coefficient text (`name` is "time", "load" or
// "displacement"), or nothing when its value fits single precision.
std::optional<std::string> CoefficientRefusal(std::string_view name, std::string_view text);

}  // namespace hystrel
