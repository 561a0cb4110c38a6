/*
 * Turns a TOML criteria text into a CriteriaSet, or into one located error message.
 * ReadCriteriaFile loads the file and hands its text to ReadCriteria. ReadCriteria parses the
 * TOML, and SetOf walks the top-level keys. Each [[criterion]] table goes to CriterionOf and each
 * [[lot]] table to LotOf, both through ForEachTable, which numbers the tables from 1. Every table
 * is read through a TableReader that throws a Refusal at the first problem, and ReadCriteria turns
 * that Refusal, or a TOML parse error, into "path:line:column: text". ReadCycleRange parses the
 * cycle-range notation used by cycles, reference and of, and Resolve maps a parsed range onto a
 * record's actual cycle count.
 */
#include "signoff/CriteriaFile.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "common/NumberText.h"
#include "files/SettingsFile.h"
#include "signoff/Toml.h"

namespace hystrel {
namespace {

// What is wrong, and where: the first problem found ends the reading.
struct Refusal {
  // Position of the node at fault, or of the table when the key is absent; Located prints its line
  // and column.
  toml::source_position Where;
  std::string Text;
};

// A whole number of cycles or a level, from 1, digits only.
std::optional<std::size_t> CountFrom(std::string_view text) {
  // At most 9 digits keeps the value below 10^9, so from_chars cannot overflow size_t. "0" passes
  // here, and each caller rejects zero itself.
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes no sign or blank, and the end check rejects trailing text, so "3x", "+3" and
  // " 3" all give nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The words of a reference, "mean 2..4": the first and the rest after the
// blanks between them.
std::pair<std::string_view, std::string_view> FirstWord(std::string_view text) {
  // Splits at the first space only and then drops any further spaces: "mean  2..4" gives {"mean",
  // "2..4"}. Tabs are not blanks here, and text without a space is all first word.
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return {text, {}};
  std::string_view rest = text.substr(blank);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return {text.substr(0, blank), rest};
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// Every loop quantity name, comma separated, for the "unknown quantity" messages.
std::string QuantityNames() {
  std::string names;
  for (const LoopQuantity& quantity : LoopQuantities()) {
    if (!names.empty()) names += ", ";
    names += quantity.Name;
  }
  return names;
}

// The keys a table may hold, as a message lists them: "a, b and c".
std::string KeyList(const std::vector<std::string_view>& keys) {
  std::string list;
  std::size_t k = 0;
  for (const std::string_view key : keys) {
    // The separator goes before every key but the first, and " and " comes before the last: three
    // keys give "a, b and c", and a single key stands alone.
    if (k > 0) list += k + 1 == keys.size() ? " and " : ", ";
    list += key;
    ++k;
  }
  return list;
}

// Used only to word the message for an unknown top-level key; SetOf matches the bare names itself.
const std::vector<std::string_view> kTopKeys = {"title", "standard", "decision_rule",
                                                "[[criterion]]", "[[lot]]"};
const std::vector<std::string_view> kCriterionKeys = {
    "name", "quantity", "cycles", "reference", "design", "limit", "min", "max", "strict", "level"};
const std::vector<std::string_view> kLotKeys = {"name",       "quantity", "of",    "design",
                                                "individual", "mean",     "strict"};

// Reads the keys of one table, each checked for its type; every problem is
// a Refusal naming the table ("criterion \"keff\": ...").
class TableReader {
 public:
  TableReader(const toml::table& table, std::string label)
      : table_(table), label_(std::move(label)) {}

  // Refuses the first key not in `known`, located at the key itself rather than at its value.
  void OnlyKeys(const std::vector<std::string_view>& known, const char* kind) const {
    for (const auto& [key, node] : table_) {
      bool found = false;
      for (const std::string_view each : known) found = found || key.str() == each;
      if (!found) {
        Refuse(key.source().begin, "unknown key " + Quoted(key.str()) + "; the keys of a " + kind +
                                       " are " + KeyList(known));
      }
    }
  }

  // Falls back to the table's start when the key is absent, so a message always has a position.
  toml::source_position Where(std::string_view key) const {
    const toml::node* node = table_.get(key);
    return node != nullptr ? node->source().begin : table_.source().begin;
  }

  std::optional<std::string> Text(std::string_view key) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) return std::nullopt;
    // Refuse never returns, so as_string is reached only for a string node.
    if (!node->is_string()) Refuse(node->source().begin, std::string(key) + " must be a text");
    return node->as_string()->get();
  }

  std::string RequiredText(std::string_view key, const std::string& what) const {
    std::optional<std::string> text = Text(key);
    // The key is missing, so the message points at the table's start; `what` tells how to write
    // the key.
    if (!text) Refuse(table_.source().begin, "it has no " + std::string(key) + ": " + what);
    return *text;
  }

  std::optional<double> Number(std::string_view key) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) return std::nullopt;
    double value = 0.0;
    // Integers are accepted and widened, so limit = 1 reads as 1.0.
    if (node->is_integer()) {
      value = static_cast<double>(node->as_integer()->get());
    } else if (node->is_floating_point()) {
      value = node->as_floating_point()->get();
    } else {
      Refuse(node->source().begin, std::string(key) + " must be a number");
    }
    // TOML allows inf and nan as floats; refusing them keeps every comparison and DoubleText
    // meaningful.
    if (!std::isfinite(value)) {
      Refuse(node->source().begin, std::string(key) + " must be a finite number");
    }
    return value;
  }

  double RequiredNumber(std::string_view key, const std::string& what) const {
    const std::optional<double> value = Number(key);
    if (!value) Refuse(table_.source().begin, "it has no " + std::string(key) + ": " + what);
    return *value;
  }

  // A fraction of the reference: 0 or more.
  std::optional<double> Fraction(std::string_view key) const {
    const std::optional<double> value = Number(key);
    // Zero is allowed and means the value must equal the reference exactly (or differ by less than
    // nothing with strict). Only negatives are refused.
    if (value && *value < 0.0) {
      Refuse(Where(key), std::string(key) + " = " + DoubleText(*value) +
                             " is below 0: it is the fraction of |reference| that a value may "
                             "differ by");
    }
    return value;
  }

  double RequiredFraction(std::string_view key, const std::string& what) const {
    const std::optional<double> value = Fraction(key);
    if (!value) Refuse(table_.source().begin, "it has no " + std::string(key) + ": " + what);
    return *value;
  }

  bool Flag(std::string_view key) const {
    const toml::node* node = table_.get(key);
    // An absent flag is false, so strict is off unless written.
    if (node == nullptr) return false;
    if (!node->is_boolean())
      Refuse(node->source().begin, std::string(key) + " must be true or false");
    return node->as_boolean()->get();
  }

  std::optional<std::size_t> Count(std::string_view key) const {
    const toml::node* node = table_.get(key);
    if (node == nullptr) return std::nullopt;
    // A float is refused even when it is whole (level = 2.0), as are 0 and negatives.
    if (!node->is_integer() || node->as_integer()->get() < 1) {
      Refuse(node->source().begin, std::string(key) + " must be a whole number from 1");
    }
    return static_cast<std::size_t>(node->as_integer()->get());
  }

  [[noreturn]] void Refuse(toml::source_position where, const std::string& text) const {
    // Every refusal carries the table's label, so the message names which criterion or lot is
    // wrong.
    throw Refusal{where, label_ + ": " + text};
  }

 private:
  const toml::table& table_;
  std::string label_;
};

// "criterion \"keff stable\"", or "[[criterion]] number 2" before its name is
// known.
std::string LabelOf(const toml::table& table, const char* kind, std::size_t number) {
  // The name is used only when it is already a string; a name of the wrong type falls back to the
  // ordinal, and RequiredText reports that type later.
  if (const toml::node* name = table.get("name"); name != nullptr && name->is_string()) {
    return std::string(kind) + " " + Quoted(name->as_string()->get());
  }
  return std::string("[[") + kind + "]] number " + std::to_string(number);
}

const char* const kRangeForms =
    "write \"all\", \"N\", \"N..M\", \"N..\", \"..M\" or \"last\", counting cycles from 1";

// The cycle range `range`, the whole or the end of the key's text.
CycleRange RangeOf(const TableReader& reader, std::string_view key, const std::string& text,
                   std::string_view range) {
  std::string why;
  std::optional<CycleRange> read = ReadCycleRange(range, why);
  if (!read) {
    reader.Refuse(reader.Where(key), std::string(key) + " = " + Quoted(text) +
                                         " is not a cycle range (" + why + "); " + kRangeForms);
  }
  return *read;
}

// "design" must stand alone, and bare "mean" keeps the default range "all". "cycle" needs a count
// from 1, so "cycle", "cycle 0" and "cycle x" are all refused.
Reference ReferenceOf(const TableReader& reader, const std::string& text) {
  Reference reference;
  reference.Text = text;
  const auto [word, rest] = FirstWord(text);
  const auto refuse = [&](const std::string& why) {
    reader.Refuse(reader.Where("reference"),
                  "reference = " + Quoted(text) + " is not a reference" + why +
                      "; write \"cycle N\", \"mean\", \"mean N..M\" or \"design\"");
  };
  if (word == "design" && rest.empty()) {
    reference.Kind = ReferenceKind::Design;
  } else if (word == "mean") {
    reference.Kind = ReferenceKind::Mean;
    if (!rest.empty()) reference.Range = RangeOf(reader, "reference", text, rest);
  } else if (word == "cycle") {
    reference.Kind = ReferenceKind::Cycle;
    const std::optional<std::size_t> cycle = CountFrom(rest);
    if (!cycle || *cycle == 0) refuse(" (cycles count from 1)");
    // refuse throws, so this line is reached only with a cycle present.
    reference.Cycle = *cycle;
  } else {
    refuse("");
  }
  return reference;
}

// Keys are vetted before any value. A criterion takes exactly one of two forms: min and/or max
// alone, or a reference with a limit, plus design exactly when the reference is "design".
// Everything that belongs to the other form is refused.
CycleCriterion CriterionOf(const toml::table& table, std::size_t number) {
  const TableReader reader(table, LabelOf(table, "criterion", number));
  reader.OnlyKeys(kCriterionKeys, "[[criterion]]");
  CycleCriterion criterion;
  criterion.Name = reader.RequiredText("name", "name it, name = \"...\"");
  const std::string quantity = reader.RequiredText(
      "quantity", "name the per-cycle value to judge, quantity = \"keff\" for one");
  criterion.Quantity = FindLoopQuantity(quantity);
  if (criterion.Quantity == nullptr) {
    reader.Refuse(reader.Where("quantity"), "unknown quantity " + Quoted(quantity) +
                                                "; the quantities are " + QuantityNames());
  }
  if (const std::optional<std::string> cycles = reader.Text("cycles")) {
    criterion.Cycles = RangeOf(reader, "cycles", *cycles, *cycles);
  }
  criterion.Strict = reader.Flag("strict");
  criterion.Level = reader.Count("level");
  criterion.Min = reader.Number("min");
  criterion.Max = reader.Number("max");
  const std::optional<double> limit = reader.Fraction("limit");
  const std::optional<double> design = reader.Number("design");
  const std::optional<std::string> reference = reader.Text("reference");
  // Either bound alone is enough for the bounds form; the other side stays open.
  const bool bounds = criterion.Min || criterion.Max;
  if (reference && bounds) {
    // Points at min when present, otherwise at max, since one of them must be.
    reader.Refuse(reader.Where(criterion.Min ? "min" : "max"),
                  "it has both a reference and min or max: judge the value either against a "
                  "reference with a limit, or by min and max");
  }
  if (!reference && !bounds) {
    reader.Refuse(table.source().begin,
                  "it has neither reference and limit nor min or max: give one of the two to "
                  "judge the value by");
  }
  if (bounds) {
    if (limit) {
      reader.Refuse(reader.Where("limit"),
                    "limit is a fraction of a reference, and this criterion has none: bound the "
                    "value by min and max alone");
    }
    if (design) {
      reader.Refuse(reader.Where("design"),
                    "design is the value of reference = \"design\", and this criterion has no "
                    "reference");
    }
    // Equal bounds are accepted and pin the value to one number.
    if (criterion.Min && criterion.Max && *criterion.Min > *criterion.Max) {
      reader.Refuse(reader.Where("min"), "min = " + DoubleText(*criterion.Min) +
                                             " is above max = " + DoubleText(*criterion.Max));
    }
    return criterion;
  }
  // The reference text is checked before the limit, so a malformed reference is reported ahead of
  // a missing limit.
  criterion.Against = ReferenceOf(reader, *reference);
  if (!limit) {
    reader.Refuse(reader.Where("reference"),
                  "reference = " + Quoted(*reference) +
                      " needs a limit: limit = 0.10 lets a value differ from it by 10 %");
  }
  criterion.Limit = *limit;
  if (criterion.Against->Kind == ReferenceKind::Design) {
    if (!design) {
      reader.Refuse(reader.Where("reference"),
                    "reference = \"design\" needs design = ..., the design value in the record's "
                    "units");
    }
    criterion.Against->Design = *design;
  } else if (design) {
    reader.Refuse(reader.Where("design"), "design is given, but the reference is " +
                                              Quoted(*reference) +
                                              ": write reference = \"design\" to judge against "
                                              "it, or remove design");
  }
  return criterion;
}

// The of text is read first because it decides which quantity names are allowed. design,
// individual and mean are always required, since every device and the lot mean are judged against
// the design.
LotCriterion LotOf(const toml::table& table, std::size_t number) {
  const TableReader reader(table, LabelOf(table, "lot", number));
  reader.OnlyKeys(kLotKeys, "[[lot]]");
  LotCriterion lot;
  lot.Name = reader.RequiredText("name", "name it, name = \"...\"");
  lot.Quantity = reader.RequiredText("quantity", "name the value to judge, quantity = \"keff\"");
  lot.OfText = reader.RequiredText(
      "of",
      "say which value of a device is judged: \"cycle N\", \"mean\", \"mean N..M\" or \"run\"");
  // Same word forms as a reference, but with "run" in place of "design".
  const auto [word, rest] = FirstWord(lot.OfText);
  if (word == "run" && rest.empty()) {
    lot.Of = DeviceValueKind::Run;
  } else if (word == "mean") {
    lot.Of = DeviceValueKind::Mean;
    if (!rest.empty()) lot.Range = RangeOf(reader, "of", lot.OfText, rest);
  } else if (word == "cycle" && CountFrom(rest).value_or(0) > 0) {
    lot.Of = DeviceValueKind::Cycle;
    lot.Cycle = *CountFrom(rest);
  } else {
    reader.Refuse(reader.Where("of"),
                  "of = " + Quoted(lot.OfText) +
                      " is not a device's value; write \"cycle N\", \"mean\", \"mean N..M\" (the "
                      "cycles counted from 1) or \"run\"");
  }
  // A run-valued lot must name keq, heq or Vmax; any other lot must name a loop quantity. The name
  // is kept as text, because run values are not loop quantities.
  if (lot.Of == DeviceValueKind::Run) {
    bool found = false;
    for (const std::string_view each : kRunQuantities) found = found || lot.Quantity == each;
    if (!found) {
      reader.Refuse(reader.Where("quantity"),
                    "of = \"run\" takes the run's own value, and " + Quoted(lot.Quantity) +
                        " is none; the run's values are keq, heq and Vmax");
    }
  } else if (FindLoopQuantity(lot.Quantity) == nullptr) {
    reader.Refuse(reader.Where("quantity"), "unknown quantity " + Quoted(lot.Quantity) +
                                                "; the quantities are " + QuantityNames());
  }
  lot.Design = reader.RequiredNumber("design", "the design value, in the record's units");
  // Shared tail of both messages, so individual and mean read alike.
  const std::string fraction = "the fraction of |design| that it may differ by";
  lot.Individual = reader.RequiredFraction("individual", "each device's limit, " + fraction);
  lot.Mean = reader.RequiredFraction("mean", "the limit of the devices' mean, " + fraction);
  lot.Strict = reader.Flag("strict");
  return lot;
}

// The tables of an array of tables: [[criterion]] or [[lot]].
template <typename Each>
void ForEachTable(const toml::node& node, std::string_view key, Each each) {
  // A single [criterion] table or a plain value under the key is refused at that node. Once the
  // array is known to hold only tables, each element's as_table is non-null.
  const toml::array* array = node.as_array();
  if (array == nullptr || !array->is_array_of_tables()) {
    throw Refusal{node.source().begin, "write each " + std::string(key) +
                                           " as a table of its own, [[" + std::string(key) +
                                           "]] above its keys"};
  }
  std::size_t number = 0;
  // Numbers run from 1 in file order and appear in LabelOf's fallback label.
  for (const toml::node& element : *array) each(*element.as_table(), ++number);
}

CriteriaSet SetOf(const toml::table& root, const std::string& path) {
  CriteriaSet set;
  set.Path = path;
  // Criteria and lots are appended in their array order. An unknown key ends the reading with a
  // refusal located at that key.
  for (const auto& [key, node] : root) {
    const std::string_view name = key.str();
    if (name == "criterion") {
      ForEachTable(node, name, [&](const toml::table& table, std::size_t number) {
        set.Criteria.push_back(CriterionOf(table, number));
      });
    } else if (name == "lot") {
      ForEachTable(node, name, [&](const toml::table& table, std::size_t number) {
        set.Lots.push_back(LotOf(table, number));
      });
    } else if (name != "title" && name != "standard" && name != "decision_rule") {
      throw Refusal{key.source().begin,
                    "unknown key " + Quoted(name) + "; a criteria file holds " + KeyList(kTopKeys)};
    }
  }
  // Top-level texts are optional, but when present they must be strings, refused at their own
  // node.
  const auto text = [&](std::string_view key) {
    const toml::node* node = root.get(key);
    if (node != nullptr && !node->is_string()) {
      throw Refusal{node->source().begin, std::string(key) + " must be a text"};
    }
    return node != nullptr ? std::optional(node->as_string()->get()) : std::nullopt;
  };
  set.Title = text("title");
  set.Standard = text("standard");
  set.DecisionRule = text("decision_rule");
  if (set.Criteria.empty() && set.Lots.empty()) {
    // There is no node to point at, so the position is the file's first line and column.
    throw Refusal{{1, 1}, "it holds no [[criterion]] and no [[lot]], so there is nothing to judge"};
  }
  return set;
}

std::string Located(const std::string& path, toml::source_position where, const std::string& text) {
  // The compiler-style "path:line:column: text" shape of every error except a failed file read.
  return path + ":" + std::to_string(where.line) + ":" + std::to_string(where.column) + ": " + text;
}

}  // namespace

// Traces: "3" gives 3..3, "..5" gives 1..5, "4.." gives 4 to the open end, ".." and "" name no
// cycle, "2..1" is refused, and "1...3" fails because ".3" is not a number.
std::optional<CycleRange> ReadCycleRange(std::string_view text, std::string& why) {
  CycleRange range;
  range.Text = std::string(text);
  if (text == "all") return range;
  if (text == "last") {
    range.OnlyLast = true;
    return range;
  }
  const std::size_t dots = text.find("..");
  // Without "..", first and last are both the whole text, so "N" reads as N..N.
  const std::string_view first = dots == std::string_view::npos ? text : text.substr(0, dots);
  const std::string_view last = dots == std::string_view::npos ? text : text.substr(dots + 2);
  if (first.empty() && last.empty()) {
    why = "it names no cycle";
    return std::nullopt;
  }
  // An empty first means 1; an empty last leaves Last open, to be filled in by Resolve.
  const std::optional<std::size_t> from =
      first.empty() ? std::optional<std::size_t>(1) : CountFrom(first);
  const std::optional<std::size_t> to = last.empty() ? std::nullopt : CountFrom(last);
  if (!from || (!last.empty() && !to)) {
    why = "a cycle is a whole number";
    return std::nullopt;
  }
  if (*from == 0 || (to && *to == 0)) {
    why = "cycles count from 1";
    return std::nullopt;
  }
  if (to && *to < *from) {
    why = "the first cycle comes after the last";
    return std::nullopt;
  }
  range.First = *from;
  range.Last = to;
  return range;
}

// Traces with count 10: "4.." gives {4, 10}, "last" gives {10, 10}, and "2..12" gives nothing.
// With count 3, "4.." gives nothing because First exceeds the count.
std::optional<CycleSpan> Resolve(const CycleRange& range, std::size_t count) {
  if (count == 0) return std::nullopt;
  if (range.OnlyLast) return CycleSpan{count, count};
  const std::size_t last = range.Last.value_or(count);
  if (range.First > count || last > count) return std::nullopt;
  return CycleSpan{range.First, last};
}

bool CriteriaSet::NeedsLevels() const {
  // Only cycle criteria carry a level; lot criteria never ask for levels.
  for (const CycleCriterion& criterion : Criteria) {
    if (criterion.Level) return true;
  }
  return false;
}

// Exactly one of Criteria or Error is filled. Only parse errors and Refusals are caught here.
CriteriaReading ReadCriteria(std::string_view text, const std::string& sourceName) {
  CriteriaReading reading;
  try {
    // The source name is passed so that the parse error's position belongs to this file.
    const toml::table root = toml::parse(text, sourceName);
    reading.Criteria = SetOf(root, sourceName);
  } catch (const toml::parse_error& error) {
    reading.Error = Located(sourceName, error.source().begin,
                            "not a TOML file: " + std::string(error.description()));
  } catch (const Refusal& refusal) {
    reading.Error = Located(sourceName, refusal.Where, refusal.Text);
  }
  return reading;
}

CriteriaReading ReadCriteriaFile(const std::string& path) {
  std::string text;
  try {
    text = ReadSettingsFile(path, "a criteria file");
  } catch (const SettingsFileRefused& refused) {
    // A failed read is returned with the reader's own message, with no line or column.
    return {std::nullopt, refused.what()};
  }
  return ReadCriteria(text, path);
}

}  // namespace hystrel
