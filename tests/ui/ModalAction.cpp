/*
 * A zero-delay timer starts a chain of polls of the application's active modal widget. The first
 * visible one whose class inherits the watched name, or whose object name equals it, gets the
 * action once, from inside that window's own event loop. The chain shares two flags with
 * ModalAction: seen, which Seen reads, and alive, which the destructor clears so that a pending
 * poll stops. The catchers build actions that fill their shared fields, and TypePathAndOpen drives
 * Qt's file dialog by keyboard.
 */
#include "ModalAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <memory>

namespace hystrel::testing {
namespace {

constexpr int kPollMs = 5;
// A thousand polls 5 ms apart give up after at least five seconds.
constexpr int kGiveUpPolls = 1000;

struct Watch {
  const char* className;
  std::function<void(QWidget&)> action;
};

void Poll(std::shared_ptr<bool> alive, std::shared_ptr<bool> seen, std::shared_ptr<Watch> watch,
          int left) {
  // Left counts down from kGiveUpPolls, so 1000 checks are made before the chain ends.
  if (!*alive || left == 0) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() &&
      (modal->inherits(watch->className) || modal->objectName() == watch->className)) {
    *seen = true;
    watch->action(*modal);
    return;
  }
  // The lambda copies the shared pointers, so the flags outlive the ModalAction that made them.
  QTimer::singleShot(kPollMs, [=] { Poll(alive, seen, watch, left - 1); });
}

}  // namespace

ModalAction::ModalAction(const char* className, std::function<void(QWidget&)> action)
    : seen_(std::make_shared<bool>(false)), alive_(std::make_shared<bool>(true)) {
  auto watch = std::make_shared<Watch>(Watch{className, std::move(action)});
  // With a delay of 0, the first poll waits for the next pass of an event loop, normally the exec
  // of the dialog that the test opens after construction.
  QTimer::singleShot(
      0, [seen = seen_, alive = alive_, watch] { Poll(alive, seen, watch, kGiveUpPolls); });
}

ModalAction::~ModalAction() {
  *alive_ = false;
}

// The shared fields are declared before action, so they already exist when this lambda captures
// them.
MessageCatcher::MessageCatcher()
    : action("QMessageBox", [caption = caption, text = text, detail = detail](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (box == nullptr) return;
        *caption = box->windowTitle();
        *text = box->text();
        *detail = box->informativeText();
        box->button(QMessageBox::Ok)->click();
      }) {}

FileDialogCatcher::FileDialogCatcher(std::function<void(QFileDialog&)> then)
    : action("QDialog", [fileDialog = fileDialog, folder = folder, filters = filters,
                         selectedFilter = selectedFilter, then](QWidget& modal) {
        auto* dialog = qobject_cast<QFileDialog*>(&modal);
        if (dialog == nullptr) {
          modal.close();
          return;
        }
        *fileDialog = true;
        *folder = dialog->directory().absolutePath();
        *filters = dialog->nameFilters();
        *selectedFilter = dialog->selectedNameFilter();
        if (then) {
          then(*dialog);
        } else {
          dialog->reject();
        }
      }) {}

void TypePathAndOpen(QFileDialog& dialog, const QString& path) {
  auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  // the dialog reads the box as typed only while the box has the focus;
  // without it, the files its list selects on the way replace the text
  dialog.activateWindow();
  // The box is typed into only once the dialog is active; qWaitForWindowActive returns false if
  // that does not happen in time.
  if (name != nullptr && QTest::qWaitForWindowActive(&dialog)) {
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, path);
    QTest::keyClick(name, Qt::Key_Return);
  }
  // a path the dialog did not take fails the test's checks rather than hanging it
  if (dialog.isVisible()) dialog.reject();
}

}  // namespace hystrel::testing
