/*
 * Turns the three scale-factor texts of a run into single-precision factors, refusing the first
 * one that SingleValue cannot give with a message naming that coefficient.
 */
#include "common/Coefficients.h"

#include "common/NumericValue.h"

namespace hystrel {
namespace {

std::string Refusal(std::string_view name, std::string_view text) {
  return "The " + std::string(name) + " coefficient \"" + std::string(text) +
         "\" is too large for this program (the largest factor is 3.402823E+38). "
         "Enter a smaller factor.";
}

}  // namespace

std::optional<std::string> CoefficientRefusal(std::string_view name, std::string_view text) {
  // The same test that ReadCoefficients applies, so a text accepted here is accepted when the run
  // starts.
  if (SingleValue(text)) return std::nullopt;
  return Refusal(name, text);
}

CoefficientReading ReadCoefficients(const CoefficientTexts& texts) {
  CoefficientReading reading;
  // Pairs each name and text with a pointer to its member, so one loop fills Time, Load and Disp
  // in that order.
  const struct {
    const char* name;
    const std::string& text;
    float Coefficients::*value;
  } factors[] = {{"time", texts.Time, &Coefficients::Time},
                 {"load", texts.Load, &Coefficients::Load},
                 {"displacement", texts.Disp, &Coefficients::Disp}};
  Coefficients values;
  for (const auto& factor : factors) {
    const std::optional<float> value = SingleValue(factor.text);
    if (!value) {
      reading.Refusal = Refusal(factor.name, factor.text);
      // Only the first refused factor is reported; Values stays empty and the later texts are not
      // read.
      return reading;
    }
    values.*factor.value = *value;
  }
  reading.Values = values;
  return reading;
}

}  // namespace hystrel
