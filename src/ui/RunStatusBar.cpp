/*
 * Builds the status bar from a text label, a verdict label and a flat warnings button, the last
 * two hidden until they have something to show, and refills them as the window's state changes.
 * ShowSettings and ShowNoFile clear the verdict and the warnings; ShowOutcome sets the text and
 * warnings but leaves the verdict, which only ShowVerdict sets. The warnings last shown are kept
 * in warningsShown_ so that ShowVerdict can shorten them again to the room the verdict leaves.
 */
#include "ui/RunStatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/StatusTexts.h"

namespace hystrel::ui {

RunStatusBar::RunStatusBar(QWidget* parent)
    : QWidget(parent),
      text_(new QLabel(this)),
      verdict_(new QLabel(this)),
      warnings_(new QPushButton(this)) {
  setObjectName(QStringLiteral("statusBar"));
  setFixedHeight(kStatusBarHeight);
  text_->setObjectName(QStringLiteral("statusText"));
  verdict_->setObjectName(QStringLiteral("statusVerdict"));
  verdict_->hide();
  warnings_->setObjectName(QStringLiteral("statusWarnings"));
  warnings_->setFlat(true);
  warnings_->setCursor(Qt::PointingHandCursor);
  warnings_->setStyleSheet(
      QStringLiteral("QPushButton { color: #c00000; text-align: left; "
                     "border: none; padding: 0; }"));
  warnings_->setToolTip(QStringLiteral("Open the Cycles window (Ctrl+Shift+L)"));
  warnings_->setFocusPolicy(Qt::NoFocus);
  warnings_->hide();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 0, 6, 0);
  layout->setSpacing(12);
  layout->addWidget(text_);
  layout->addWidget(verdict_);
  // Stretch 1 gives the warnings button all the spare width, while the text and the verdict keep
  // their own sizes.
  layout->addWidget(warnings_, 1);
  // The bar only passes the click on as WarningsClicked; what it opens is up to whatever is
  // connected to that signal.
  connect(warnings_, &QPushButton::clicked, this, &RunStatusBar::WarningsClicked);
}

void RunStatusBar::ShowSettings(const AnalysisSettings& settings) {
  text_->setText(QString::fromStdString(ReadingSettingsText(settings)));
  verdict_->clear();
  verdict_->hide();
  ShowWarnings({});
}

void RunStatusBar::ShowNoFile() {
  text_->setText(QStringLiteral("Choose a data file first: File > Open... (Ctrl+O) or File Open."));
  verdict_->clear();
  verdict_->hide();
  ShowWarnings({});
}

void RunStatusBar::ShowOutcome(const RunOutcome& outcome) {
  text_->setText(QString::fromStdString(RunSummaryText(outcome)));
  ShowWarnings(outcome.Warnings);
}

void RunStatusBar::ShowWarnings(const std::vector<RunWarning>& warnings) {
  // The copy is skipped when ShowVerdict passes warningsShown_ itself, which would otherwise be
  // assigned to itself.
  if (&warnings != &warningsShown_) warningsShown_ = warnings;
  if (warnings.empty()) {
    warnings_->hide();
    // The text is emptied too, so that WarningsText gives nothing once the warnings are gone.
    warnings_->setText(QString());
    return;
  }
  const QString count = warnings.size() == 1 ? QStringLiteral("1 warning: ")
                                             : QStringLiteral("%1 warnings: ").arg(warnings.size());
  const QString full = count + QString::fromStdString(warnings.front().Text);
  // the first warning as far as the bar holds it; the Cycles window has all
  const QFontMetrics metrics(warnings_->font());
  // The verdict's width plus the layout's 12-pixel spacing, counted only while the verdict shows.
  const int verdict = verdict_->isVisible() ? verdict_->sizeHint().width() + 12 : 0;
  // What the bar's width leaves after the text, the verdict and 40 pixels of margins, never under
  // 120: a 900-pixel bar with 500 pixels of text and a 100-pixel verdict (112 with spacing) leaves
  // 248 pixels for the warning.
  const int room = std::max(120, width() - text_->sizeHint().width() - verdict - 40);
  warnings_->setText(metrics.elidedText(full, Qt::ElideRight, room));
  warnings_->setToolTip(full + QStringLiteral("\n\nClick, or Ctrl+Shift+L: the Cycles window"));
  warnings_->show();
}

void RunStatusBar::ShowVerdict(const QString& text, const QColor& colour, const QString& source) {
  verdict_->setText(text);
  verdict_->setToolTip(source.isEmpty()
                           ? QString()
                           : source + QStringLiteral("\n\nThe Criteria page of the "
                                                     "Cycles window has each verdict"));
  verdict_->setStyleSheet(
      QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(colour.name()));
  // Set before ShowWarnings, so that its room already counts the verdict as shown or hidden.
  verdict_->setVisible(!text.isEmpty());
  ShowWarnings(warningsShown_);  // in the room the verdict leaves
}

QString RunStatusBar::VerdictText() const {
  return verdict_->text();
}

QString RunStatusBar::Text() const {
  return text_->text();
}

QString RunStatusBar::WarningsText() const {
  return warnings_->isVisible() || !warnings_->text().isEmpty() ? warnings_->text() : QString();
}

}  // namespace hystrel::ui
