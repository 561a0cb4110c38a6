#include "ModalAction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <memory>

namespace hystrel::testing {
namespace {

constexpr int kPollMs = 5;
constexpr int kGiveUpPolls = 1000;

struct Watch {
  const char* className;
  std::function<void(QWidget&)> action;
};

void Poll(std::shared_ptr<bool> alive, std::shared_ptr<bool> seen, std::shared_ptr<Watch> watch,
          int left) {
  if (!*alive || left == 0) return;
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal->isVisible() &&
      (modal->inherits(watch->className) || modal->objectName() == watch->className)) {
    *seen = true;
    watch->action(*modal);
    return;
  }
  QTimer::singleShot(kPollMs, [=] { Poll(alive, seen, watch, left - 1); });
}

}  // namespace

ModalAction::ModalAction(const char* className, std::function<void(QWidget&)> action)
    : seen_(std::make_shared<bool>(false)), alive_(std::make_shared<bool>(true)) {
  auto watch = std::make_shared<Watch>(Watch{className, std::move(action)});
  QTimer::singleShot(
      0, [seen = seen_, alive = alive_, watch] { Poll(alive, seen, watch, kGiveUpPolls); });
}

ModalAction::~ModalAction() {
  *alive_ = false;
}

MessageCatcher::MessageCatcher()
    : action("QMessageBox", [caption = caption, text = text, detail = detail](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        if (box == nullptr) return;
        *caption = box->windowTitle();
        *text = box->text();
        *detail = box->informativeText();
        box->button(QMessageBox::Ok)->click();
      }) {}

}  // namespace hystrel::testing
