/*
 * Turns a table of control rows into Qt widgets on a form. BuildForm walks the rows in order and
 * creates each through CreateControl. It places each widget by its twips rectangle inside its
 * parent's contents, sets its font from FormFont and its enabled state from the look flags, and
 * records it by name. A row's parent must be built by an earlier row, because Get throws
 * otherwise. CreateControl applies each kind's colours, alignment and border.
 */
#include "ui/FormBuilder.h"

#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>

#include "ui/ChartWidget.h"
#include "ui/DriveListBox.h"
#include "ui/FileListBox.h"
#include "ui/FolderListBox.h"

namespace hystrel::ui {
namespace {

bool Has(const ControlLook& look, LookFlag flag) {
  return (look.Flags & flag) != 0;
}

Qt::Alignment HorizontalAlignment(const ControlLook& look) {
  // Right wins over centre when both flags are set; with neither the text is left-aligned,
  // whatever kAlignLeft says.
  if (Has(look, kAlignRight)) return Qt::AlignRight;
  if (Has(look, kAlignCenter)) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

// Colours apply in every state: a display-only box is disabled, yet shows
// its text in its own colour rather than greyed out.
void SetColour(QPalette& palette, QPalette::ColorRole role, QRgb colour) {
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, role, QColor(colour));
  }
}

void ApplyColours(QWidget& widget, const ControlLook& look, QPalette::ColorRole textRole,
                  QPalette::ColorRole backRole) {
  QPalette palette = widget.palette();
  // Without a foreground colour the text is black, not the style's colour.
  SetColour(palette, textRole, look.Fore.value_or(qRgb(0, 0, 0)));
  // A given background replaces every group; without one, only a text box needs its disabled
  // background matched to the active one.
  if (look.Back) {
    SetColour(palette, backRole, *look.Back);
  } else if (textRole == QPalette::Text) {
    // a disabled box keeps its normal background
    palette.setColor(QPalette::Disabled, backRole, palette.color(QPalette::Active, backRole));
  }
  widget.setPalette(palette);
}

QWidget* CreateControl(const ControlRow& row, QWidget* parent) {
  const QString text = QString::fromStdString(row.Text);
  const ControlLook& look = row.Look;
  switch (row.Kind) {
    case ControlKind::Button: {
      auto* button = new QPushButton(text, parent);
      ApplyColours(*button, look, QPalette::ButtonText, QPalette::Button);
      {
        // a button that cannot be pressed shows it, as desktop buttons do
        QPalette palette = button->palette();
        // ApplyColours made the disabled text match the enabled text; buttons alone get grey back
        // here, so the order of these two steps matters.
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
        button->setPalette(palette);
      }
      // No button turns default on gaining focus; only a row flagged kDefaultButton answers Enter.
      button->setAutoDefault(false);
      button->setDefault(Has(look, kDefaultButton));
      if (Has(look, kCancelButton)) {
        // The shortcut belongs to the button and fires anywhere in its window, clicking the button
        // as Escape does in a dialog.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), button);
        escape->setContext(Qt::WindowShortcut);
        QObject::connect(escape, &QShortcut::activated, button, &QPushButton::click);
      }
      return button;
    }
    case ControlKind::TextBox: {
      auto* box = new QLineEdit(text, parent);
      box->setAlignment(HorizontalAlignment(look) | Qt::AlignVCenter);
      box->setFrame(!Has(look, kBorderless));
      ApplyColours(*box, look, QPalette::Text, QPalette::Base);
      return box;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(text, parent);
      label->setAlignment(HorizontalAlignment(look) | Qt::AlignTop);
      ApplyColours(*label, look, QPalette::WindowText, QPalette::Window);
      // A label paints a background only when it has a colour of its own and is not flagged
      // transparent; otherwise the parent shows through.
      label->setAutoFillBackground(!Has(look, kTransparent) && look.Back.has_value());
      return label;
    }
    case ControlKind::Shape: {
      auto* shape = new QWidget(parent);
      ApplyColours(*shape, look, QPalette::WindowText, QPalette::Window);
      shape->setAutoFillBackground(true);
      return shape;
    }
    case ControlKind::Chart:
      return new ChartWidget(parent);
    case ControlKind::DriveList:
      return new DriveListBox(parent);
    case ControlKind::FolderList:
      return new FolderListBox(parent);
    case ControlKind::FileList:
      return new FileListBox(parent);
  }
  // Reached only for a kind value outside the enumerators; an empty widget keeps BuildForm going.
  return new QWidget(parent);
}

}  // namespace

QFont FormFont(FontFace face, double points, bool bold, bool italic) {
  QFont font;
  switch (face) {
    case FontFace::PGothic:
      font.setFamily(QStringLiteral("MS PGothic"));
      break;
    case FontFace::Gothic:
      font.setFamily(QStringLiteral("MS Gothic"));
      // Fixed pitch and the typewriter hint let the substitute still be monospaced.
      font.setFixedPitch(true);
      font.setStyleHint(QFont::TypeWriter);
      break;
    case FontFace::Arial:
      font.setFamily(QStringLiteral("Arial"));
      font.setStyleHint(QFont::SansSerif);
      break;
  }
  // The size is set in pixels, not points: 9.75 points on the 96-pixel inch give 13 pixels,
  // whatever the screen's own resolution.
  font.setPixelSize(PointsToPixels(points));
  font.setBold(bold);
  font.setItalic(italic);
  return font;
}

FormControls BuildForm(QWidget& form, const FormTable& table) {
  FormControls controls;
  for (const ControlRow& row : table) {
    // An empty parent name means the form itself; a named parent is looked up among controls
    // already built, and Get throws std::logic_error when it is not there yet.
    QWidget* parent = row.Parent.empty() ? &form : controls.Get<QWidget>(row.Parent);
    QWidget* widget = CreateControl(row, parent);
    widget->setObjectName(QString::fromStdString(row.Name));
    // The row's rectangle is relative to the parent's contents, so a parent's frame or margin
    // shifts the child by its top-left corner.
    widget->setGeometry(ToPixels(row.Rect).translated(parent->contentsRect().topLeft()));
    widget->setFont(
        FormFont(row.Look.Face, row.Look.Points, Has(row.Look, kBold), Has(row.Look, kItalic)));
    // Display-only controls are disabled and take no focus, yet keep their colours through the
    // palette set in CreateControl.
    if (Has(row.Look, kDisplayOnly)) {
      widget->setEnabled(false);
      widget->setFocusPolicy(Qt::NoFocus);
    }
    // kDisabled only disables; the control takes focus as usual once it is enabled.
    if (Has(row.Look, kDisabled)) widget->setEnabled(false);
    // Add overwrites, so with a duplicate name only the later widget can be reached.
    controls.Add(row.Name, widget);
  }
  return controls;
}

}  // namespace hystrel::ui
