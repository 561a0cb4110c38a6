/*
 * Checks the report's title-block information: ParseReportInfo maps fixed TOML tables and keys
 * onto ReportInfo fields and a list of signatories, ReportInfoToml writes such a struct back, and
 * ReadReportInfo reads a file before parsing it. Every refusal is thrown as ReportInfoError, whose
 * message begins with the file name, line and column. Misspelled keys, unknown tables, wrongly
 * typed values and text that is not TOML are all refused, so that no field is left blank without
 * notice.
 */
#include "signoff/ReportInfo.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace hystrel {
namespace {

TEST(ParseReportInfo, ReadsEveryFieldAndTheSignatures) {
  const ReportInfo info = ParseReportInfo(R"(
[laboratory]
name = "Structural Test Hall"
address = "1 Test Road\nSpringfield"
[report]
number = "STH-2026-042"
issued = 2026-12-18
[customer]
name = "Damper Works"
address = "2 Mill Lane"
[item]
name = "Damper D-7"
description = """
Viscous damper,
stroke 100 mm"""
received = 2026-12-01
[test]
method = "Internal method TM-3"
date = "2026-12-10 to 2026-12-11"
operator = "A. Tester"
[[signature]]
role = "Tested by"
name = "A. Tester"
[[signature]]
name = "B. Head"
)",
                                          "info.toml");
  EXPECT_EQ(info.LaboratoryName, "Structural Test Hall");
  EXPECT_EQ(info.LaboratoryAddress, "1 Test Road\nSpringfield");
  EXPECT_EQ(info.ReportNumber, "STH-2026-042");
  // A TOML date value is kept as its text.
  EXPECT_EQ(info.IssueDate, "2026-12-18");  // a TOML date
  EXPECT_EQ(info.CustomerName, "Damper Works");
  EXPECT_EQ(info.CustomerAddress, "2 Mill Lane");
  EXPECT_EQ(info.ItemName, "Damper D-7");
  // The multi-line string drops the newline that directly follows its opening quotes.
  EXPECT_EQ(info.ItemDescription, "Viscous damper,\nstroke 100 mm");
  EXPECT_EQ(info.ReceiptDate, "2026-12-01");
  EXPECT_EQ(info.Method, "Internal method TM-3");
  EXPECT_EQ(info.TestDate, "2026-12-10 to 2026-12-11");  // a text where a date may stand
  EXPECT_EQ(info.Operator, "A. Tester");
  // A signature without a role gets an empty role.
  EXPECT_EQ(info.Signatories,
            (std::vector<Signatory>{{"Tested by", "A. Tester"}, {"", "B. Head"}}));
}

TEST(ParseReportInfo, AFieldNotGivenStaysEmpty) {
  const ReportInfo info = ParseReportInfo("[report]\nnumber = \"R-1\"\n", "info.toml");
  ReportInfo expected;
  expected.ReportNumber = "R-1";
  // Comparing the whole struct also shows that no other field was filled.
  EXPECT_EQ(info, expected);
  EXPECT_EQ(ParseReportInfo("", "empty.toml"), ReportInfo{});
}

TEST(ParseReportInfo, RefusesWhatWouldLeaveAFieldBlankUnnoticed) {
  // Messages are compared by prefix only, since some continue with the parser's own detail.
  const struct {
    const char* text;
    const char* message;  // the start of what it says
  } cases[] = {
      {"[laboratory]\nadress = \"x\"\n",
       "info.toml:2:1: unknown key 'adress' in [laboratory] (it takes name, address)"},
      {"[labs]\nname = \"x\"\n", "info.toml:1:2: unknown entry 'labs'"},
      {"title = \"x\"\n", "info.toml:1:1: unknown entry 'title'"},
      {"[report]\nnumber = 42\n", "info.toml:2:10: report.number must be a text in quotes"},
      {"[item]\nreceived = 12.5\n",
       "info.toml:2:12: item.received must be a date (2026-12-15) or a text in quotes"},
      {"[test]\ndate = 2026-12-10T09:00:00\n", "info.toml:2:8: test.date must be a date"},
      {"[signature]\nname = \"x\"\n", "info.toml:1:1: signatures are written [[signature]]"},
      {"[[signature]]\nrank = \"x\"\n", "info.toml:2:1: unknown key 'rank' in [[signature]]"},
      {"[report]\nnumber = \"R-1\n", "info.toml:2:"},  // not TOML: where the parser stopped
      // text that led the parser into an abort or undefined behaviour
      {"[\n", "info.toml:1:2: Error while parsing key"},
      {"[report]\nnumber = \"R\" \u00e9\n", "info.toml:2:14: Error while parsing key-value pair"},
  };
  // Each case must throw ReportInfoError: no throw is reported as a failure, and any other
  // exception type escapes and fails the test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseReportInfo(c.text, "info.toml");
      ADD_FAILURE() << "accepted";
    } catch (const ReportInfoError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, std::string(c.message).size()), c.message);
    }
  }
}

TEST(ReportInfoToml, ReadsBackAsItWasWritten) {
  ReportInfo info;
  // Quotes, a backslash, a newline, a tab, a control character and non-Latin script must all
  // survive the escaping on the way out.
  info.LaboratoryName = "Lab \"North\" \\ East";
  info.LaboratoryAddress = "Line 1\nLine 2\twith a tab";
  info.ReportNumber =
      "R\x01"
      "7";                          // a control character
  info.IssueDate = "2026-12-15";    // a date: written bare
  // A string in date form that is not a real calendar date is written in quotes, so it reads back
  // as a text.
  info.ReceiptDate = "2026-02-30";  // no date: written as a text
  info.TestDate = "15 Dec 2026";
  info.CustomerName = "構造試験所";  // any script
  info.Signatories = {{"Tested by", "A. Tester"}, {"Approved by", ""}};
  const std::string text = ReportInfoToml(info);
  EXPECT_NE(text.find("issued = 2026-12-15\n"), std::string::npos) << text;
  EXPECT_NE(text.find("received = \"2026-02-30\"\n"), std::string::npos) << text;
  // every key is written, the empty ones too
  EXPECT_NE(text.find("operator = \"\"\n"), std::string::npos) << text;
  // The round trip must give back every field, the signatories included.
  EXPECT_EQ(ParseReportInfo(text, "written.toml"), info);
}

TEST(ReadReportInfo, OnlyARegularFileOfAtMostAMegabyteIsRead) {
  testing::TempDir dir;
  const std::string path = dir.Write("info.toml", "[test]\noperator = \"A. Tester\"\n");
  EXPECT_EQ(ReadReportInfo(path).Operator, "A. Tester");
  // a folder read as a stream gives an empty text: a title block left blank
  const std::string huge =
      dir.Write("huge.toml", "[test]\nmethod = \"" + std::string(1 << 20, 'x') + "\"\n");
  const struct {
    std::string path;
    std::string message;
  } refused[] = {
      {dir.File("missing.toml"), dir.File("missing.toml") + ": cannot be read ("},
      {dir.Path().string(), dir.Path().string() + ": cannot be read ("},
      {huge, huge + ": 1048595 bytes is too long for a report information file"},
  };
  for (const auto& c : refused) {
    try {
      ReadReportInfo(c.path);
      ADD_FAILURE() << c.path << " was read";
    } catch (const ReportInfoError& error) {
      // rfind with position 0 returns 0 only when the message starts with the expected text.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

}  // namespace
}  // namespace hystrel
