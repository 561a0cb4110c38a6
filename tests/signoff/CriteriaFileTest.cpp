/*
 * Tests reading of criteria files. Whole TOML texts are read into a CriteriaSet of criteria and
 * lots, and cycle-range texts are read and then resolved against a record's cycle count. Every
 * text that cannot be used must give its exact message, led by the path and, where known, the line
 * and column. The files shipped with the sources must read, and missing, unreadable or oversized
 * files must be refused with a reason. ReadCriteria works on text with a path used only in
 * messages; ReadCriteriaFile reads the file first.
 */
#include "signoff/CriteriaFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace hystrel {
namespace {

TEST(ReadCriteria, ReadsEveryKeyOfAFileIntoItsCriteria) {
  // The text holds every top-level key, three criteria, and two lots of different kinds.
  const CriteriaReading reading = ReadCriteria(R"(
title = "Stability over cycles"
standard = "NTC 2018, 11.9.5"
decision_rule = "A value on the limit passes."

[[criterion]]
name = "keff within 10 % of cycle 3"
quantity = "keff"
cycles = "2.."
reference = "cycle 3"
limit = 0.10

[[criterion]]
name = "damping below 15 %"
quantity = "xi_eff"
max = 0.15
strict = true
level = 2

[[criterion]]
name = "edc near design"
quantity = "edc"
reference = "design"
design = 900
limit = 0

[[lot]]
name = "keff of the lot"
quantity = "keff"
of = "mean 2..4"
design = 1.25
individual = 0.20
mean = 0.10

[[lot]]
name = "keq of the runs"
quantity = "keq"
of = "run"
design = 7
individual = 1
mean = 0.5
strict = true
)",
                                               "c.toml");
  ASSERT_TRUE(reading.Criteria) << reading.Error;
  const CriteriaSet& set = *reading.Criteria;
  EXPECT_EQ(set.Path, "c.toml");
  EXPECT_EQ(set.Title, "Stability over cycles");
  EXPECT_EQ(set.Standard, "NTC 2018, 11.9.5");
  EXPECT_EQ(set.DecisionRule, "A value on the limit passes.");
  ASSERT_EQ(set.Criteria.size(), 3u);

  const CycleCriterion& keff = set.Criteria[0];
  EXPECT_EQ(keff.Name, "keff within 10 % of cycle 3");
  EXPECT_STREQ(keff.Quantity->Name, "keff");
  // "2.." gives a first cycle and no last, so it is open-ended until resolved against a record.
  EXPECT_EQ(keff.Cycles.First, 2u);
  EXPECT_FALSE(keff.Cycles.Last);
  ASSERT_TRUE(keff.Against);
  EXPECT_EQ(keff.Against->Kind, ReferenceKind::Cycle);
  EXPECT_EQ(keff.Against->Cycle, 3u);
  EXPECT_EQ(keff.Limit, 0.10);
  EXPECT_FALSE(keff.Strict);
  EXPECT_FALSE(keff.Level);

  const CycleCriterion& damping = set.Criteria[1];
  EXPECT_EQ(damping.Cycles.Text, "all");  // the default
  EXPECT_FALSE(damping.Against);
  EXPECT_FALSE(damping.Min);
  EXPECT_EQ(damping.Max, 0.15);
  EXPECT_TRUE(damping.Strict);
  EXPECT_EQ(damping.Level, 2u);
  // A single criterion with a level makes the set need levels.
  EXPECT_TRUE(set.NeedsLevels());

  // a whole number where a number is asked for
  EXPECT_EQ(set.Criteria[2].Against->Kind, ReferenceKind::Design);
  // 900 is a TOML integer, yet it is read as a double.
  EXPECT_EQ(set.Criteria[2].Against->Design, 900.0);
  EXPECT_EQ(set.Criteria[2].Limit, 0.0);

  ASSERT_EQ(set.Lots.size(), 2u);
  // "mean 2..4" reads as a mean over cycles 2 to 4.
  EXPECT_EQ(set.Lots[0].Of, DeviceValueKind::Mean);
  EXPECT_EQ(set.Lots[0].Range.First, 2u);
  EXPECT_EQ(set.Lots[0].Range.Last, 4u);
  EXPECT_EQ(set.Lots[0].Design, 1.25);
  EXPECT_EQ(set.Lots[0].Individual, 0.20);
  EXPECT_EQ(set.Lots[0].Mean, 0.10);
  // "run" takes the run's own value and so has no cycle range to check.
  EXPECT_EQ(set.Lots[1].Of, DeviceValueKind::Run);
  EXPECT_TRUE(set.Lots[1].Strict);
}

TEST(ReadCycleRange, EachFormAndWhatItCovers) {
  struct Case {
    const char* text;
    std::size_t count;                 // cycles of the record
    std::optional<CycleSpan> covered;  // nothing: beyond the record
  };
  // Each case is read on its own text and resolved against count. "all" of an empty record covers
  // nothing, and any end past the count, open or not, makes the whole range fall outside the
  // record.
  const Case cases[] = {
      {"all", 5, CycleSpan{1, 5}},  {"3", 5, CycleSpan{3, 3}},   {"2..4", 5, CycleSpan{2, 4}},
      {"2..", 5, CycleSpan{2, 5}},  {"..4", 5, CycleSpan{1, 4}}, {"last", 5, CycleSpan{5, 5}},
      {"5..5", 5, CycleSpan{5, 5}}, {"6", 5, std::nullopt},      {"2..6", 5, std::nullopt},
      {"6..", 5, std::nullopt},     {"..6", 5, std::nullopt},    {"all", 0, std::nullopt},
      {"last", 1, CycleSpan{1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " of " + std::to_string(c.count));
    std::string why;
    // Reading does not depend on the count; every text here must read.
    const std::optional<CycleRange> range = ReadCycleRange(c.text, why);
    ASSERT_TRUE(range) << why;
    // Resolve is where the count of cycles comes in.
    const std::optional<CycleSpan> span = Resolve(*range, c.count);
    ASSERT_EQ(span.has_value(), c.covered.has_value());
    if (span) {
      EXPECT_EQ(span->First, c.covered->First);
      EXPECT_EQ(span->Last, c.covered->Last);
    }
  }
}

TEST(ReadCycleRange, RangesThatCannotBeSayWhy) {
  // Each text must fail with its exact reason: cycle 0, a reversed order, no number at all, or a
  // token that is not plain digits. The last has 20 digits, more than a 64-bit unsigned value
  // holds.
  const std::pair<const char*, const char*> cases[] = {
      {"0", "cycles count from 1"},
      {"0..3", "cycles count from 1"},
      {"3..2", "the first cycle comes after the last"},
      {"..", "it names no cycle"},
      {"", "it names no cycle"},
      {"two", "a cycle is a whole number"},
      {"-1", "a cycle is a whole number"},
      {"2...4", "a cycle is a whole number"},
      {" 2", "a cycle is a whole number"},
      {"1.5", "a cycle is a whole number"},
      {"99999999999999999999", "a cycle is a whole number"},
  };
  for (const auto& [text, expected] : cases) {
    std::string why;
    EXPECT_FALSE(ReadCycleRange(text, why)) << text;
    EXPECT_EQ(why, expected) << text;
  }
}

// A criterion with the given lines; the file's lines 1 and 2 are the
// [[criterion]] header and its name.
std::string Criterion(const std::string& lines) {
  return "[[criterion]]\nname = \"k\"\n" + lines;
}

TEST(ReadCriteria, AFileThatCannotBeUsedSaysWhereAndWhy) {
  // The quantity names in the order the unknown-quantity message lists them.
  const std::string quantities =
      "load_max, load_min, disp_max, disp_min, keq, edc, heq, vmax, qd, kd, d_pos, d_neg, "
      "f_dpos, f_dneg, ksec_pos, ksec_neg, keff, xi_eff";
  // The help every cycle-range message ends with.
  const std::string forms =
      "; write \"all\", \"N\", \"N..M\", \"N..\", \"..M\" or \"last\", counting cycles from 1";
  // Each text must be refused with its whole message. A missing key points at 1:1, the table's
  // header; a bad value points at its own line and column.
  const std::pair<std::string, std::string> cases[] = {
      // TOML itself, with the parser's line and column
      {"title = \"open\n",
       "c.toml:1:14: not a TOML file: Error while parsing string: unescaped "
       "control characters other than TAB (U+0009) are explicitly prohibited"},
      {"[[criterion]]\nname = k\n",
       "c.toml:2:8: not a TOML file: Error while parsing value: could not determine value type"},
      // text that led the parser into an abort or undefined behaviour
      {"[\n",
       "c.toml:1:2: not a TOML file: Error while parsing key: expected bare key starting "
       "character or string delimiter, saw '\\n'"},
      {"[[[1]]]\n",
       "c.toml:1:3: not a TOML file: Error while parsing key: expected bare key starting "
       "character or string delimiter, saw '['"},
      {"title = \"x\" \u00e9\n",
       "c.toml:1:13: not a TOML file: Error while parsing key-value pair: expected a comment or "
       "whitespace, saw '\u00e9'"},
      // keys
      {"titel = \"x\"\n",
       "c.toml:1:1: unknown key \"titel\"; a criteria file holds title, "
       "standard, decision_rule, [[criterion]] and [[lot]]"},
      {Criterion("quantity = \"keff\"\nlimt = 0.1\n"),
       "c.toml:4:1: criterion \"k\": unknown key \"limt\"; the keys of a [[criterion]] are name, "
       "quantity, cycles, reference, design, limit, min, max, strict and level"},
      {"[[lot]]\nname = \"l\"\nindividuel = 1\n",
       "c.toml:3:1: lot \"l\": unknown key \"individuel\"; the keys of a [[lot]] are name, "
       "quantity, of, design, individual, mean and strict"},
      {"[criterion]\nname = \"k\"\n",
       "c.toml:1:1: write each criterion as a table of its own, [[criterion]] above its keys"},
      {"title = \"nothing\"\n",
       "c.toml:1:1: it holds no [[criterion]] and no [[lot]], so there is nothing to judge"},
      {"title = 3\n[[criterion]]\nname = \"k\"\nquantity = \"keff\"\nmax = 1\n",
       "c.toml:1:9: title must be a text"},
      // what a criterion is
      {"[[criterion]]\nquantity = \"keff\"\n",
       "c.toml:1:1: [[criterion]] number 1: it has no name: name it, name = \"...\""},
      {Criterion("max = 1\n"),
       "c.toml:1:1: criterion \"k\": it has no quantity: name the per-cycle value to judge, "
       "quantity = \"keff\" for one"},
      {Criterion("quantity = \"kef\"\nmax = 1\n"),
       "c.toml:3:12: criterion \"k\": unknown quantity \"kef\"; the quantities are " + quantities},
      {Criterion("quantity = \"keff\"\ncycles = \"3..2\"\nmax = 1\n"),
       "c.toml:4:10: criterion \"k\": cycles = \"3..2\" is not a cycle range (the first cycle "
       "comes after the last)" +
           forms},
      {Criterion("quantity = \"keff\"\ncycles = \"0\"\nmax = 1\n"),
       "c.toml:4:10: criterion \"k\": cycles = \"0\" is not a cycle range (cycles count from 1)" +
           forms},
      {Criterion("quantity = \"keff\"\nreference = \"mean 4..3\"\nlimit = 0.1\n"),
       "c.toml:4:13: criterion \"k\": reference = \"mean 4..3\" is not a cycle range (the first "
       "cycle comes after the last)" +
           forms},
      {Criterion("quantity = \"keff\"\nreference = \"cycle 0\"\nlimit = 0.1\n"),
       "c.toml:4:13: criterion \"k\": reference = \"cycle 0\" is not a reference (cycles count "
       "from 1); write \"cycle N\", \"mean\", \"mean N..M\" or \"design\""},
      {Criterion("quantity = \"keff\"\nreference = \"median\"\nlimit = 0.1\n"),
       "c.toml:4:13: criterion \"k\": reference = \"median\" is not a reference; write \"cycle "
       "N\", \"mean\", \"mean N..M\" or \"design\""},
      {Criterion("quantity = \"keff\"\nreference = \"design\"\nlimit = 0.1\n"),
       "c.toml:4:13: criterion \"k\": reference = \"design\" needs design = ..., the design "
       "value in the record's units"},
      {Criterion("quantity = \"keff\"\nreference = \"cycle 3\"\nlimit = 0.1\ndesign = 2\n"),
       "c.toml:6:10: criterion \"k\": design is given, but the reference is \"cycle 3\": write "
       "reference = \"design\" to judge against it, or remove design"},
      {Criterion("quantity = \"keff\"\nreference = \"cycle 3\"\n"),
       "c.toml:4:13: criterion \"k\": reference = \"cycle 3\" needs a limit: limit = 0.10 lets "
       "a value differ from it by 10 %"},
      {Criterion("quantity = \"keff\"\nreference = \"cycle 3\"\nlimit = 0.1\nmin = 0\n"),
       "c.toml:6:7: criterion \"k\": it has both a reference and min or max: judge the value "
       "either against a reference with a limit, or by min and max"},
      {Criterion("quantity = \"keff\"\n"),
       "c.toml:1:1: criterion \"k\": it has neither reference and limit nor min or max: give "
       "one of the two to judge the value by"},
      {Criterion("quantity = \"keff\"\nmax = 1\nlimit = 0.1\n"),
       "c.toml:5:9: criterion \"k\": limit is a fraction of a reference, and this criterion has "
       "none: bound the value by min and max alone"},
      {Criterion("quantity = \"keff\"\nmin = 2\nmax = 1\n"),
       "c.toml:4:7: criterion \"k\": min = 2 is above max = 1"},
      {Criterion("quantity = \"keff\"\nreference = \"mean\"\nlimit = -0.1\n"),
       "c.toml:5:9: criterion \"k\": limit = -0.1 is below 0: it is the fraction of |reference| "
       "that a value may differ by"},
      {Criterion("quantity = \"keff\"\nmax = \"1\"\n"),
       "c.toml:4:7: criterion \"k\": max must be a number"},
      {Criterion("quantity = \"keff\"\nmax = inf\n"),
       "c.toml:4:7: criterion \"k\": max must be a finite number"},
      {Criterion("quantity = \"keff\"\nmax = 1\nstrict = 1\n"),
       "c.toml:5:10: criterion \"k\": strict must be true or false"},
      {Criterion("quantity = \"keff\"\nmax = 1\nlevel = 0\n"),
       "c.toml:5:9: criterion \"k\": level must be a whole number from 1"},
      // what a lot is
      {"[[lot]]\nname = \"l\"\nquantity = \"keff\"\nof = \"run\"\n",
       "c.toml:3:12: lot \"l\": of = \"run\" takes the run's own value, and \"keff\" is none; "
       "the run's values are keq, heq and Vmax"},
      {"[[lot]]\nname = \"l\"\nquantity = \"keff\"\nof = \"cycle\"\n",
       "c.toml:4:6: lot \"l\": of = \"cycle\" is not a device's value; write \"cycle N\", "
       "\"mean\", \"mean N..M\" (the cycles counted from 1) or \"run\""},
      {"[[lot]]\nname = \"l\"\nquantity = \"keff\"\nof = \"mean\"\nindividual = 0.2\nmean = 0.1\n",
       "c.toml:1:1: lot \"l\": it has no design: the design value, in the record's units"},
      {"[[lot]]\nname = \"l\"\nquantity = \"keff\"\nof = \"mean\"\ndesign = 1\nmean = 0.1\n",
       "c.toml:1:1: lot \"l\": it has no individual: each device's limit, the fraction of "
       "|design| that it may differ by"},
  };
  // A refused text gives no criteria at all, only the error.
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    const CriteriaReading reading = ReadCriteria(text, "c.toml");
    EXPECT_FALSE(reading.Criteria);
    EXPECT_EQ(reading.Error, expected);
  }
}

TEST(ReadCriteriaFile, ReadsTheShippedFilesAndRefusesWhatIsNoCriteriaFile) {
  // Every file in the sources' criteria directory must read and name its title, standard and
  // decision rule.
  const std::filesystem::path shipped = std::filesystem::path(HYSTREL_SOURCE_DIR) / "criteria";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
    SCOPED_TRACE(entry.path().string());
    const CriteriaReading reading = ReadCriteriaFile(entry.path().string());
    ASSERT_TRUE(reading.Criteria) << reading.Error;
    EXPECT_TRUE(reading.Criteria->Title && reading.Criteria->Standard &&
                reading.Criteria->DecisionRule);
    ++files;
  }
  // At least four shipped files must be found, so an empty or moved directory fails.
  EXPECT_GE(files, 4u);

  const testing::TempDir dir;
  // The message repeats the path and adds the system's reason for the failed open.
  EXPECT_EQ(ReadCriteriaFile(dir.File("missing.toml")).Error,
            dir.File("missing.toml") + ": cannot be read (cannot open " + dir.File("missing.toml") +
                ": No such file or directory)");
  // A directory cannot be read either. Only the path and ": cannot be read (", 18 characters, are
  // compared, since the rest comes from the system.
  EXPECT_EQ(ReadCriteriaFile(dir.Path().string()).Error.substr(0, dir.Path().string().size() + 18),
            dir.Path().string() + ": cannot be read (");
  // 2^20 + 1 = 1048577 bytes, one byte more than a megabyte, must be refused with its size in the
  // message.
  const std::string big = dir.Write("big.toml", std::string((1 << 20) + 1, '#'));
  EXPECT_EQ(ReadCriteriaFile(big).Error,
            big + ": 1048577 bytes is too long for a criteria file (at most a megabyte)");
}

}  // namespace
}  // namespace hystrel
