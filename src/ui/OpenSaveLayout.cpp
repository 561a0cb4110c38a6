/*
 * Lists the file dialog's controls for BuildForm, built once into a function-local static so that
 * each call returns the same table. Each entry gives a name, a kind, four placement numbers, a
 * text, a look and an empty last field.
 */
#include "ui/OpenSaveLayout.h"

namespace hystrel::ui {

const FormTable& OpenSaveTable() {
  // The look shared by the three caption labels.
  const ControlLook caption{kTransparent, std::nullopt, std::nullopt};
  // The folder label (index 2) starts empty and the dialog fills it in; OK starts disabled as the
  // default button until a typed name enables it.
  static const FormTable table = {
      {ArrayMember("lblOpenSave", 0),
       ControlKind::Label,
       {120, 120, 1455, 315},
       "File Name:",
       caption,
       {}},
      {ArrayMember("lblOpenSave", 3),
       ControlKind::Label,
       {2280, 120, 1455, 255},
       "Drive:",
       caption,
       {}},
      {ArrayMember("lblOpenSave", 2),
       ControlKind::Label,
       {2280, 480, 3375, 315},
       "",
       {kTransparent, std::nullopt, std::nullopt, FontFace::PGothic, 9.0},
       {}},
      {ArrayMember("lblOpenSave", 1),
       ControlKind::Label,
       {2280, 720, 1455, 315},
       "Folder:",
       caption,
       {}},
      {"txtOpenSave", ControlKind::TextBox, {120, 360, 2055, 315}, "*.csv", {}, {}},
      {"filOpenSave", ControlKind::FileList, {120, 720, 2055, 2985}, "", {}, {}},
      {"drvOpenSave", ControlKind::DriveList, {2280, 360, 3375, 315}, "", {}, {}},
      {"dirOpenSave", ControlKind::FolderList, {2280, 960, 3375, 2280}, "", {}, {}},
      {ArrayMember("cmdOpenSave", 0),
       ControlKind::Button,
       {2640, 3360, 1095, 375},
       "OK",
       {kDisabled | kDefaultButton, std::nullopt, std::nullopt},
       {}},
      {ArrayMember("cmdOpenSave", 1),
       ControlKind::Button,
       {4200, 3360, 1095, 375},
       "Cancel",
       {kCancelButton, std::nullopt, std::nullopt},
       {}},
  };
  return table;
}

}  // namespace hystrel::ui
