#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

namespace hystrel::ui {

// Gives a window of a fixed form its size in twips (and pixels above the
// form, for a menu bar), a border that cannot be resized, and centres it on
// the primary screen's free area (at its top-left corner when it does not fit).
void PlaceFixedForm(QWidget& window, int widthTwips, int heightTwips, int extraPixelsAbove = 0);

// Where a window last seen at `remembered` opens, given the free areas of the
// screens present now, the primary first. A window whose title bar can still
// be taken with the mouse on one of them stays exactly where it was; any other
// moves onto the nearest screen (the first listed of equally near ones), as
// little as brings it whole onto that screen, or to its top-left corner along
// a side where it is larger than the screen. With no screen, nothing moves.
QRect WithinReach(const QRect& remembered, const QList<QRect>& screens);

// Moves a window to a remembered position, as WithinReach allows it on the
// screens present now.
void MoveWithinReach(QWidget& window, QPoint remembered);

}  // namespace hystrel::ui
