#include "LotInput.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/PrintableText.h"

namespace hystrel {
namespace {

using nlohmann::json;

// A line that lacks what the criteria need.
struct LineRefusal {
  std::string Text;
};

// The tool writes a byte of a name that is part of no UTF-8 character as the
// lone surrogate \udcXX, which JSON readers refuse. Before the line is
// parsed, each such escape becomes the escape of the private character
// U+10FF00 + XX, and after it each of these characters becomes the byte
// again. A line that already holds one of these characters, in either form,
// would be read wrongly and is refused.
bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Where a text holds the UTF-8 of a character from U+10FF00 on: F4 8F, then
// BC to BF.
std::size_t FindPrivate(const std::string& text, std::size_t from = 0) {
  for (std::size_t k = text.find("\xF4\x8F", from); k != std::string::npos;
       k = text.find("\xF4\x8F", k + 1)) {
    if (k + 3 < text.size() && static_cast<unsigned char>(text[k + 2]) >= 0xBC &&
        static_cast<unsigned char>(text[k + 2]) <= 0xBF) {
      return k;
    }
  }
  return std::string::npos;
}

std::string LoneBytesAsPrivate(const std::string& line) {
  if (FindPrivate(line) != std::string::npos || line.find("\\udbff") != std::string::npos) {
    throw LineRefusal{
        "it holds a character of the private range U+10FF00..U+10FFFF, which "
        "stands for the bytes of names that are not UTF-8 here"};
  }
  std::string text;
  text.reserve(line.size());
  for (std::size_t k = 0; k < line.size(); ++k) {
    if (line[k] != '\\' || k + 1 == line.size()) {
      text += line[k];
      continue;
    }
    if (line.compare(k, 4, "\\udc") == 0 && k + 5 < line.size() && IsHex(line[k + 4]) &&
        IsHex(line[k + 5])) {
      text += "\\udbff\\udf";
      text += line[k + 4];
      text += line[k + 5];
      k += 5;
      continue;
    }
    text += line[k];
    text += line[++k];  // an escaped character, a backslash or a quote among them
  }
  return text;
}

// The private characters of a parsed string back as the bytes they stand for.
std::string PrivateAsBytes(const std::string& text) {
  if (FindPrivate(text) == std::string::npos) return text;
  std::string bytes;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    if (k + 3 < text.size() && at(k) == 0xF4 && at(k + 1) == 0x8F && at(k + 2) >= 0xBC &&
        at(k + 2) <= 0xBF) {
      // U+10FF00 + XX: F4 8F (BC | XX >> 6) (80 | XX & 3F)
      bytes += static_cast<char>(((at(k + 2) - 0xBC) << 6) | (at(k + 3) & 0x3F));
      k += 3;
      continue;
    }
    bytes += text[k];
  }
  return bytes;
}

// A number or null of the line; anything else is refused.
std::optional<double> NumberOf(const json& value, const std::string& what) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_number()) throw LineRefusal{what + " is not a number"};
  return value.get<double>();
}

const json& Member(const json& object, const char* key, const std::string& what) {
  const auto found = object.find(key);
  if (found == object.end()) throw LineRefusal{what + " has no \"" + key + "\""};
  return *found;
}

bool NeedsCycles(const CriteriaSet& criteria) {
  if (!criteria.Criteria.empty()) return true;
  for (const LotCriterion& lot : criteria.Lots) {
    if (lot.Of != DeviceValueKind::Run) return true;
  }
  return false;
}

// The record of a device from its line; nothing for a line that is no
// device's (a skipped file, an earlier lot).
std::optional<DeviceRecord> RecordOf(const json& line, const CriteriaSet& criteria) {
  if (!line.is_object()) throw LineRefusal{"it is not a JSON object"};
  if (line.contains("lot") || line.contains("skipped")) return std::nullopt;
  const auto found = line.find("input");
  if (found == line.end() || !found->is_string()) {
    throw LineRefusal{"it is no file's line of hystrel-cli --json: it has no \"input\""};
  }
  DeviceRecord device;
  device.Input = PrivateAsBytes(found->get<std::string>());
  const std::string what = "the line of " + ShellQuoted(device.Input);
  const json& ok = Member(line, "ok", what);
  if (!ok.is_boolean()) throw LineRefusal{what + ": \"ok\" is not true or false"};
  device.Analysed = ok.get<bool>();
  if (!device.Analysed) {
    const auto message = line.find("message");
    device.Failure = message != line.end() && message->is_string()
                         ? PrivateAsBytes(message->get<std::string>())
                         : std::string("its run failed");
    return device;
  }
  for (const LotCriterion& lot : criteria.Lots) {
    if (lot.Of != DeviceValueKind::Run || device.Run.contains(lot.Quantity)) continue;
    device.Run.emplace(lot.Quantity, NumberOf(Member(line, lot.Quantity.c_str(), what),
                                              what + ": " + lot.Quantity));
  }
  if (NeedsCycles(criteria)) {
    const auto cycles = line.find("cycles");
    if (cycles == line.end() || !cycles->is_array()) {
      throw LineRefusal{what +
                        " has no \"cycles\", which the criteria need: print it with "
                        "hystrel-cli --json --cycles"};
    }
    device.CycleCount = cycles->size();
    for (const LoopQuantity* quantity : QuantitiesNamed(criteria)) {
      std::vector<std::optional<double>>& values = device.Cycles[quantity->Name];
      for (const json& cycle : *cycles) {
        if (!cycle.is_object()) throw LineRefusal{what + ": a cycle is not a JSON object"};
        const std::string each = what + ": cycle " + std::to_string(values.size() + 1);
        values.push_back(
            NumberOf(Member(cycle, quantity->Name, each), each + " " + quantity->Name));
      }
    }
  }
  if (criteria.NeedsLevels()) {
    const auto excursions = line.find("excursions");
    if (excursions == line.end() || !excursions->is_array()) {
      throw LineRefusal{what +
                        " has no \"excursions\", which a criterion with a level needs: "
                        "print it with hystrel-cli --json --cycles --levels"};
    }
    std::vector<std::size_t> levels;
    std::vector<bool> trailing;
    for (const json& excursion : *excursions) {
      const std::string each = what + ": an excursion";
      const json& level = Member(excursion, "level", each);
      const json& role = Member(excursion, "role", each);
      if (!level.is_number_unsigned() || !role.is_string()) {
        throw LineRefusal{each + " has no level and role"};
      }
      levels.push_back(level.get<std::size_t>());
      trailing.push_back(role.get<std::string>() == "trailing");
    }
    device.Levels = LevelOfEachCycle(levels, trailing, device.CycleCount);
  }
  return device;
}

}  // namespace

DeviceLines ReadDeviceLines(const std::vector<std::string>& paths, const CriteriaSet& criteria) {
  DeviceLines read;
  for (const std::string& path : paths) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      read.Error = ShellQuoted(path) + ": cannot be read (" + std::strerror(errno) + ")";
      return read;
    }
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      try {
        json parsed;
        try {
          parsed = json::parse(LoneBytesAsPrivate(line));
        } catch (const json::parse_error& error) {
          throw LineRefusal{std::string("it is not a line of JSON (") + error.what() + ")"};
        }
        if (std::optional<DeviceRecord> device = RecordOf(parsed, criteria)) {
          read.Devices.push_back(std::move(*device));
        }
      } catch (const LineRefusal& refusal) {
        read.Error =
            ShellQuoted(path) + ":" + std::to_string(number) + ": " + EscapedControls(refusal.Text);
        return read;
      } catch (const json::exception& error) {
        read.Error =
            ShellQuoted(path) + ":" + std::to_string(number) + ": " + EscapedControls(error.what());
        return read;
      }
    }
    if (file.bad()) {
      read.Error = ShellQuoted(path) + ": cannot be read";
      return read;
    }
  }
  return read;
}

}  // namespace hystrel
