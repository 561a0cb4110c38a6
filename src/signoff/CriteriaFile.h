#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/LoopQuantities.h"

namespace hystrel {

// Counted cycles from 1, as a criteria file names them: "all", "N", "N..M",
// "N.." (N to the last), "..M" (1 to M) or "last".
struct CycleRange {
  std::size_t First = 1;
  std::optional<std::size_t> Last;  // nothing: up to the last cycle
  bool OnlyLast = false;            // "last"
  std::string Text = "all";         // as written, for the outputs and the reasons
};

// The cycles from First to Last (from 1) that a range covers.
struct CycleSpan {
  std::size_t First = 1;
  std::size_t Last = 0;
};

// A cycle range read from its text, or nothing with `why` set ("the first
// cycle comes after the last").
std::optional<CycleRange> ReadCycleRange(std::string_view text, std::string& why);

// The cycles a range covers among `count` cycles; nothing when it names a
// cycle that is not among them (a record without cycles has none to cover).
std::optional<CycleSpan> Resolve(const CycleRange& range, std::size_t count);

// What each cycle's value is compared with.
enum class ReferenceKind { Cycle, Mean, Design };
struct Reference {
  ReferenceKind Kind = ReferenceKind::Cycle;
  std::size_t Cycle = 0;  // "cycle N"
  CycleRange Range;       // "mean" (all cycles) or "mean N..M"
  double Design = 0.0;    // "design": the design value, in the record's units
  std::string Text;       // as written
};

// One [[criterion]]: a per-cycle value of the cycles it covers, judged either
// against a reference (|value - reference| <= limit x |reference|) or against
// bounds on the value itself (min <= value <= max); with strict, < instead of
// <=. With a level, only the cycles of that amplitude level count, numbered
// 1, 2, ... within it.
struct CycleCriterion {
  std::string Name;
  const LoopQuantity* Quantity = nullptr;
  CycleRange Cycles;
  std::optional<Reference> Against;  // with Limit
  double Limit = 0.0;
  std::optional<double> Min, Max;  // instead of a reference
  bool Strict = false;
  std::optional<std::size_t> Level;
};

// The value a lot criterion takes from each device.
enum class DeviceValueKind { Cycle, Mean, Run };

// The run's own values that a lot criterion can take with of = "run", as the
// JSON names them.
inline constexpr std::string_view kRunQuantities[] = {"keq", "heq", "Vmax"};

// One [[lot]]: each device's value within `Individual` of the design, and the
// mean of the devices within `Mean` of it (fractions of |design|).
struct LotCriterion {
  std::string Name;
  std::string Quantity;  // a loop quantity, or with Run one of kRunQuantities
  DeviceValueKind Of = DeviceValueKind::Mean;
  std::size_t Cycle = 0;  // "cycle N"
  CycleRange Range;       // "mean" or "mean N..M"
  std::string OfText;     // as written
  double Design = 0.0;
  double Individual = 0.0;
  double Mean = 0.0;
  bool Strict = false;
};

// A criteria file as read: what it cites, and its criteria in their order.
struct CriteriaSet {
  std::string Path;  // the file it was read from
  std::optional<std::string> Title, Standard, DecisionRule;
  std::vector<CycleCriterion> Criteria;
  std::vector<LotCriterion> Lots;

  // a criterion counts the cycles of a level, so the run must find the levels
  bool NeedsLevels() const;
};

// A criteria file read and checked, or why it cannot be used: the file, the
// line and the column, then what is wrong and what would be right
// ("crit.toml:7:12: criterion \"keff\": unknown quantity \"kef\"; the
// quantities are ...").
struct CriteriaReading {
  std::optional<CriteriaSet> Criteria;
  std::string Error;
};

// Reads criteria from a TOML text; `sourceName` names it in the errors.
CriteriaReading ReadCriteria(std::string_view text, const std::string& sourceName);

// Reads the criteria file at `path`: a regular file of at most a megabyte.
CriteriaReading ReadCriteriaFile(const std::string& path);

}  // namespace hystrel
