#include <gtest/gtest.h>
#include <utime.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <filesystem>

#include "ModalAction.h"
#include "UiDriving.h"
#include "WindowDriver.h"
#include "analysis/OurOutputs.h"
#include "signoff/ReportInfo.h"
#include "support/TempDir.h"
#include "ui/CriteriaView.h"
#include "ui/CyclesWindow.h"
#include "ui/MainWindow.h"

namespace hystrel::ui {
namespace {

using namespace hystrel::testing;

// The text of a PDF as a reader's tool finds it, without the line that
// names the program that made it.
QString PdfText(const std::string& path) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), QString::fromStdString(path), QStringLiteral("-")});
  if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0) return {};
  QStringList lines = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\n'));
  lines.removeIf(
      [](const QString& line) { return line.contains(QStringLiteral("Hystrel 1.00 (")); });
  return lines.join(QLatin1Char('\n'));
}

// Presses Write report in the report dialog; when the dialog comes back
// (after a failure, or a "no" to replacing a report), cancels it.
struct WriteOnce {
  explicit WriteOnce(std::function<void(QWidget&)> fill = {})
      : write("ReportDialog", [fill, cancel = cancel](QWidget& dialog) {
          if (fill) fill(dialog);
          *cancel = std::make_unique<ModalAction>(
              "ReportDialog", [](QWidget& again) { static_cast<QDialog&>(again).reject(); });
          dialog.findChild<QPushButton*>(QStringLiteral("writeReport"))->click();
        }) {}
  bool Seen() const { return write.Seen(); }
  // (held here: the action that makes it ends before the dialog comes back)
  std::shared_ptr<std::unique_ptr<ModalAction>> cancel =
      std::make_shared<std::unique_ptr<ModalAction>>();
  ModalAction write;
};

// A window after a run on a copy of the fixture (four cycles).
class ReportExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.show();
    data = dir.Write("cycles.csv", ReadFile(HYSTREL_UI_FIXTURES "/cycles.csv"));
    file = window.findChild<QMenuBar*>(QStringLiteral("menuBar"))->actions()[0]->menu();
    action = window.findChild<QAction*>(QStringLiteral("exportReport"));
    ASSERT_NE(action, nullptr);
    emit file->aboutToShow();
    EXPECT_FALSE(action->isEnabled());  // no run yet
    RunThroughWindow(window, QString::fromStdString(data), 1);
    emit file->aboutToShow();
    EXPECT_TRUE(action->isEnabled());
  }

  CurrentDirectoryGuard guard;
  TempDir dir;
  std::string data;
  MainWindow window;
  QMenu* file = nullptr;
  QAction* action = nullptr;
};

TEST_F(ReportExportTest, WritesTheReportAndTheInformationFileThatTheBatchToolReads) {
  // judged on the Criteria page, as the batch tool judges with --criteria
  const std::string criteria = dir.Write("criteria.toml", R"(
title = "Stability"
decision_rule = "A value on the limit passes."
[[criterion]]
name = "keff within 15 % of the mean"
quantity = "keff"
reference = "mean"
limit = 0.15
)");
  QString error;
  ASSERT_TRUE(window.Cycles().Criteria().UseFile(QString::fromStdString(criteria), error))
      << error.toStdString();
  {
    const WriteOnce fill([](QWidget& dialog) {
      dialog.findChild<QLineEdit*>(QStringLiteral("laboratory.name"))
          ->setText(QStringLiteral("Hall"));
      dialog.findChild<QLineEdit*>(QStringLiteral("report.number"))->setText(QStringLiteral("R-9"));
      auto* signatures = dialog.findChild<QTableWidget*>(QStringLiteral("signatures"));
      signatures->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Tested by")));
      signatures->setItem(0, 1, new QTableWidgetItem(QStringLiteral("A. Tester")));
    });
    action->trigger();
    ASSERT_TRUE(fill.Seen());
  }
  const std::string pdf = dir.File("cycles.pdf");
  const std::string info = dir.File("report-info.toml");
  EXPECT_TRUE(IsOurOutput(OutputKind::Report, pdf));
  ReportInfo expected;
  expected.LaboratoryName = "Hall";
  expected.ReportNumber = "R-9";
  expected.Signatories = {{"Tested by", "A. Tester"}};
  EXPECT_EQ(ReadReportInfo(info), expected);

  // the batch tool, given the same file and information, writes the same
  // report: the window and the tool never disagree
  std::filesystem::create_directory(dir.Path() / "batch");
  QProcess cli;
  cli.start(
      QStringLiteral(HYSTREL_CLI_PATH),
      {QStringLiteral("--skip-lines"), QStringLiteral("1"), QStringLiteral("--report"),
       QString::fromStdString((dir.Path() / "batch").string()), QStringLiteral("--report-info"),
       QString::fromStdString(info), QStringLiteral("--criteria"), QString::fromStdString(criteria),
       QString::fromStdString(std::filesystem::absolute(data).string())});
  ASSERT_TRUE(cli.waitForFinished(60000));
  ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  const QString shown = PdfText(pdf);
  ASSERT_TRUE(shown.contains(QStringLiteral("Report number: R-9"))) << "pdftotext failed";
  EXPECT_TRUE(shown.contains(QStringLiteral("Acceptance criteria")));
  EXPECT_EQ(PdfText((dir.Path() / "batch" / "cycles.pdf").string()), shown);

  // again: the dialog starts from the information file, and the report is
  // replaced only when the user says so
  TempDir::WriteAt(pdf, "an earlier report");
  for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
    auto laboratory = std::make_shared<QString>();
    const WriteOnce again([laboratory](QWidget& dialog) {
      *laboratory = dialog.findChild<QLineEdit*>(QStringLiteral("laboratory.name"))->text();
    });
    ModalAction question("QMessageBox", [answer](QWidget& box) {
      static_cast<QMessageBox&>(box).button(answer)->click();
    });
    action->trigger();
    ASSERT_TRUE(question.Seen());
    EXPECT_EQ(*laboratory, QStringLiteral("Hall"));
    EXPECT_EQ(ReadFile(pdf) == "an earlier report", answer == QMessageBox::No);
  }
}

TEST_F(ReportExportTest, ADataFileChangedSinceTheRunGivesNoReport) {
  // the same bytes, written later: its digest would be no proof of the data
  const utimbuf later{std::time(nullptr) + 60, std::time(nullptr) + 60};
  ASSERT_EQ(::utime(data.c_str(), &later), 0);
  const WriteOnce write(
      [](QWidget& dialog) { dialog.findChild<QLineEdit*>(QStringLiteral("infoPath"))->clear(); });
  MessageCatcher message;
  action->trigger();
  ASSERT_TRUE(message.Seen());
  EXPECT_TRUE(message.detail->contains(QStringLiteral("has changed since it was analysed")))
      << message.detail->toStdString();
  EXPECT_FALSE(std::filesystem::exists(dir.File("cycles.pdf")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("report-info.toml")));  // none was asked for
}

TEST_F(ReportExportTest, NoFileButAnInformationFileIsWrittenOverByTheInformation) {
  const std::string pdf = dir.File("cycles.pdf");
  // a lab's template beside the data, with a typo that makes it no
  // information file: said at once, and not proposed
  const std::string beside = dir.Write("report-info.toml", "[laboratory]\nadress = \"Hall\"\n");
  {
    auto proposed = std::make_shared<QString>(QStringLiteral("?"));
    const WriteOnce write([proposed](QWidget& dialog) {
      *proposed = dialog.findChild<QLineEdit*>(QStringLiteral("infoPath"))->text();
    });
    MessageCatcher message;
    action->trigger();
    ASSERT_TRUE(write.Seen() && message.Seen());
    EXPECT_TRUE(
        message.text->contains(QLatin1String("so the fields start empty and the file is "
                                             "left as it is")))
        << message.text->toStdString();
    EXPECT_TRUE(proposed->isEmpty()) << proposed->toStdString();
    EXPECT_TRUE(std::filesystem::exists(pdf));  // the report, without saving the information
    EXPECT_EQ(ReadFile(beside), "[laboratory]\nadress = \"Hall\"\n");
  }
  // an information file typed over a file of another kind, or over the report
  std::filesystem::remove(beside);
  const std::string other = dir.Write("notes.txt", "specimen cracked at cycle 3\n");
  const struct {
    const char* what;
    std::string infoPath;
    const char* message;
  } refused[] = {
      {"a file that is no information file", other,
       "is not a report information file, so it was left as it is"},
      {"the report's own name", pdf, "The information file and the report are both"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(pdf);
    const WriteOnce write([&c](QWidget& dialog) {
      dialog.findChild<QLineEdit*>(QStringLiteral("infoPath"))
          ->setText(QString::fromStdString(c.infoPath));
    });
    MessageCatcher message;
    action->trigger();
    ASSERT_TRUE(write.Seen() && message.Seen());
    EXPECT_TRUE(message.text->contains(QLatin1String(c.message))) << message.text->toStdString();
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(ReadFile(other), "specimen cracked at cycle 3\n");
  }
}

}  // namespace
}  // namespace hystrel::ui
