/*
 * Paints the program's icon at 16, 32, 64 and 128 pixels into one QIcon, so that the platform can
 * take the size that fits. The drawing is a grey rounded frame, green axes, a blue loop and a red
 * line through the loop's ends.
 */
#include "ui/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace hystrel::ui {

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 16 pixels the scale is 0.25, so the frame's 60 units become 15 pixels.
    painter.scale(size / 64.0, size / 64.0);  // drawn on the SVG's 64 x 64 grid
    painter.setPen(QPen(QColor(0x60, 0x60, 0x60), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
    painter.setPen(QPen(QColor(0, 0xb0, 0), 2));
    painter.drawLine(QPointF(8, 32), QPointF(56, 32));
    painter.drawLine(QPointF(32, 8), QPointF(32, 56));
    QPainterPath loop(QPointF(10, 50));
    loop.cubicTo(QPointF(20, 44), QPointF(30, 36), QPointF(54, 14));
    loop.cubicTo(QPointF(48, 24), QPointF(36, 32), QPointF(10, 50));
    painter.setPen(QPen(Qt::blue, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(loop);
    painter.setPen(QPen(Qt::red, 1.5));
    painter.drawLine(QPointF(10, 50), QPointF(54, 14));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace hystrel::ui
