/*
 * Lists the root folders of the mounted volumes in a combo box. Each item carries its root as
 * data, so Drive reads the root back whatever text is shown. The constructor lists the volumes and
 * selects the one holding the current directory. SetDriveRoots rebuilds the list but keeps the
 * selection, and ShowDriveOf adds a missing drive before selecting it. Only a user's choice,
 * through activated, emits DriveChosen; selections made from code go through setCurrentIndex and
 * emit nothing.
 */
#include "ui/DriveListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace hystrel::ui {

QStringList MountedVolumeRoots() {
  QStringList roots;
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    // a file mounted on its own (a container's hosts file, say) is no drive
    if (volume.isValid() && QFileInfo(volume.rootPath()).isDir()) roots.append(volume.rootPath());
  }
  // Two volumes can report one root, so duplicates go; the sort gives a stable order, e.g. "/"
  // before "/home".
  roots.removeDuplicates();
  std::sort(roots.begin(), roots.end());
  return roots;
}

QString DriveOf(const QString& path) {
  const QStorageInfo volume(path);
  // A path whose volume cannot be read falls back to the file system's root, so there is always a
  // drive to select.
  return volume.isValid() ? volume.rootPath() : QDir::rootPath();
}

bool IsDriveReady(const QString& root) {
  const QStorageInfo volume(root);
  return volume.isValid() && volume.isReady() && QFileInfo(root).isDir() &&
         QFileInfo(root).isReadable();
}

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
  SetDriveRoots(MountedVolumeRoots());
  ShowDriveOf(QDir::currentPath());
  connect(this, &QComboBox::activated, this,
          [this](int index) { emit DriveChosen(itemData(index).toString()); });
}

void DriveListBox::SetDriveRoots(const QStringList& roots) {
  // The selection is read before clear empties the box; an empty box has none, so nothing is
  // reselected then.
  const QString shown = Drive();
  clear();
  for (const QString& root : roots) AddDrive(root);
  // A drive that was shown but is not among the new roots is added back by ShowDriveOf rather than
  // lost.
  if (!shown.isEmpty()) ShowDriveOf(shown);
}

int DriveListBox::AddDrive(const QString& root) {
  const int found = findData(root);
  // A root already listed returns its row, so no drive appears twice.
  if (found >= 0) return found;
  const QString name = QStorageInfo(root).displayName();
  // Example: root "/media/usb" with display name "STICK" reads "/media/usb [STICK]"; a volume
  // without a name, or one named as its root, shows the bare root.
  const QString text =
      name.isEmpty() || name == root ? root : QStringLiteral("%1 [%2]").arg(root, name);
  addItem(text, root);
  return count() - 1;
}

QString DriveListBox::Drive() const {
  return currentData().toString();
}

void DriveListBox::ShowDriveOf(const QString& path) {
  setCurrentIndex(AddDrive(DriveOf(path)));
}

}  // namespace hystrel::ui
