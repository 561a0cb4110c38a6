#pragma once

#include <string>

namespace hystrel::testing {

// A comma file as another lab's export writes it: each comma becomes the
// delimiter and, with the decimal comma, each point a comma.
inline std::string ExportedAs(const std::string& text, const std::string& delimiter,
                              bool decimalComma) {
  std::string out;
  for (const char c : text) {
    if (c == ',') {
      out += delimiter;
    } else if (c == '.' && decimalComma) {
      out += ',';
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace hystrel::testing
