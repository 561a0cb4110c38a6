#include "ui/CommandLine.h"

#include <gtest/gtest.h>

#include "UiDriving.h"

namespace hystrel::ui {
namespace {

TEST(ReadCommandLine, AnswersOrTakesTheDataFile) {
  const struct {
    QStringList arguments;
    std::optional<int> exitWith;
    QString output;  // a start of it
    QString error;   // a start of it
    QString file;
  } cases[] = {
      {{"hystrel"}, std::nullopt, "", "", ""},
      {{"hystrel", "run1.csv"}, std::nullopt, "", "", "run1.csv"},
      {{"hystrel", "--version"}, 0, "hystrel 1.00\n", "", ""},
      {{"hystrel", "-h"}, 0, "Usage: ", "", ""},  // the name is the running program's
      {{"hystrel", "a.csv", "b.csv"}, 2, "", "Give one data file, not 2.", ""},
      {{"hystrel", "--bogus"}, 2, "", "Unknown option 'bogus'.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const ProgramRequest request = ReadCommandLine(c.arguments, true);
    EXPECT_EQ(request.ExitWith, c.exitWith);
    EXPECT_EQ(request.Output.left(c.output.size()), c.output);
    EXPECT_EQ(request.Error.left(c.error.size()), c.error);
    EXPECT_EQ(request.DataFile, c.file);
  }
  // before the application has taken out Qt's own options, only --help and
  // --version are answered
  EXPECT_FALSE(ReadCommandLine({"hystrel", "-platform", "offscreen"}, false).ExitWith);
  EXPECT_EQ(ReadCommandLine({"hystrel", "-platform", "offscreen", "--version"}, false).ExitWith, 0);
}

}  // namespace
}  // namespace hystrel::ui
