#pragma once

#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <ostream>

// Shows a QString as text in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace hystrel::testing {

// The item of a list whose text, without the folder list's indent, is `text`.
inline QListWidgetItem* ItemNamed(QListWidget& list, const QString& text) {
  for (int row = 0; row < list.count(); ++row) {
    if (list.item(row)->text().trimmed() == text) return list.item(row);
  }
  return nullptr;
}

inline QStringList ItemTexts(const QListWidget& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts.append(list.item(row)->text().trimmed());
  return texts;
}

// Double-clicks an item with the mouse; false when there is no such item.
inline bool DoubleClickItem(QListWidget& list, const QString& text) {
  QListWidgetItem* item = ItemNamed(list, text);
  if (item == nullptr) return false;
  list.scrollToItem(item);
  const QPoint centre = list.visualItemRect(item).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, centre);
  return true;
}

// The item of a window's menu bar with this text ("&Start"), or null.
inline QAction* MenuItem(QWidget& window, const QString& text) {
  auto* bar = window.findChild<QMenuBar*>(QStringLiteral("menuBar"));
  if (bar == nullptr) return nullptr;
  for (QAction* menu : bar->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->text() == text) return item;
    }
  }
  return nullptr;
}

// Restores the process's current directory when it goes.
class CurrentDirectoryGuard {
 public:
  CurrentDirectoryGuard() : saved_(QDir::currentPath()) {}
  ~CurrentDirectoryGuard() { QDir::setCurrent(saved_); }
  CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
  CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

 private:
  QString saved_;
};

}  // namespace hystrel::testing
