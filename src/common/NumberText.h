#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace hystrel {

// The general numeric text form: the shortest decimal form with "." as the
// decimal point, trailing zeros removed, a leading zero before the point,
// and the exponent form "1.5E+10" / "1E-05" for very large or small
// magnitudes. Single-precision values keep up to 7 significant digits,
// double-precision values up to 15.
std::string SingleText(float value);
std::string DoubleText(double value);

// A double as the window shows it beside its result boxes: up to 7
// significant digits, rounded once from the double (not through single
// precision first). The files and the JSON keep DoubleText's 15.
std::string ShownText(double value);
// The same of a value that may be nothing: empty for nothing.
std::string ShownText(std::optional<double> value);

// The print form of a number in the result file: a sign position (a blank
// for zero or more, "-" for a negative value), the general form of the
// magnitude, then one blank.
std::string PrintForm(const std::string& generalText);

// Whole numbers as a sentence lists them: "3", "3 and 7", "3, 5 and 7".
std::string ListedNumbers(const std::vector<std::size_t>& numbers);

}  // namespace hystrel
