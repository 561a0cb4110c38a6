#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "ui/Twips.h"

namespace hystrel::ui {

void PlaceFixedForm(QWidget& window, int widthTwips, int heightTwips, int extraPixelsAbove) {
  const int width = TwipsToPixels(widthTwips);
  const int height = TwipsToPixels(heightTwips) + extraPixelsAbove;
  window.setFixedSize(width, height);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    window.move(area.left() + (area.width() - width) / 2,
                area.top() + (area.height() - height) / 2);
  }
}

}  // namespace hystrel::ui
