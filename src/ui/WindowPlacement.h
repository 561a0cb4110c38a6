#pragma once

class QWidget;

namespace hystrel::ui {

// Gives a window of a fixed form its size in twips (and pixels above the
// form, for a menu bar), a border that cannot be resized, and centres it on
// the primary screen.
void PlaceFixedForm(QWidget& window, int widthTwips, int heightTwips, int extraPixelsAbove = 0);

}  // namespace hystrel::ui
