#pragma once

#include <QRgb>
#include <optional>
#include <string>
#include <vector>

#include "ui/Twips.h"

namespace hystrel::ui {

enum class ControlKind {
  Button,
  TextBox,
  Label,
  Shape,  // a filled rectangle
  Chart,
  DriveList,
  FolderList,
  FileList,
};

enum class FontFace {
  PGothic,  // proportional Japanese Gothic, the forms' own face
  Gothic,   // fixed-pitch Japanese Gothic
  Arial,
};

// Look flags of a control; combine with |.
enum LookFlag : unsigned {
  kBold = 1u << 0,
  kItalic = 1u << 1,
  kDisplayOnly = 1u << 2,  // disabled: neither typed into nor focused
  kBorderless = 1u << 3,
  kAlignLeft = 1u << 4,
  kAlignRight = 1u << 5,
  kAlignCenter = 1u << 6,
  kTransparent = 1u << 7,  // no background of its own
  kDisabled = 1u << 8,     // disabled at start, enabled later
  kDefaultButton = 1u << 9,
  kCancelButton = 1u << 10,
};

struct ControlLook {
  unsigned Flags = 0;
  std::optional<QRgb> Fore;
  std::optional<QRgb> Back;
  FontFace Face = FontFace::PGothic;
  double Points = 9.75;
};

// One control of a fixed form. Rows are created in table order, so a row
// lies above the rows before it; Parent names a control created earlier
// that holds this one (its rectangle is then inside the parent).
struct ControlRow {
  std::string Name;  // the form's control name, "Text11_3" for member 3 of Text11
  ControlKind Kind;
  TwipsRect Rect;
  std::string Text;
  ControlLook Look;
  std::string Parent;
};

using FormTable = std::vector<ControlRow>;

// The name of member `index` of a control array.
inline std::string ArrayMember(const std::string& array, int index) {
  return array + "_" + std::to_string(index);
}

}  // namespace hystrel::ui
