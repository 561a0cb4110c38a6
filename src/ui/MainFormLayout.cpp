/*
 * Describes the main window as a table of controls. Each entry gives a name, a kind, a rectangle
 * in twips, a caption, a look and, for two labels, the name of a chart. BuildTable writes the
 * fixed entries in the order shown, then appends the numbered preview rows, and adds the credit
 * line last. MainFormTable builds the table on its first call and returns that same table on every
 * later call. The entries keep the order they are written in, so moving an entry changes its place
 * in that order as well as in the list.
 */
#include "ui/MainFormLayout.h"

#include <array>

namespace hystrel::ui {
namespace {

// Colours as RGB channels from 0 to 255. kGrey at 128 sits midway between black and white, and
// kLightGrey at 192 sits nearer white.
constexpr QRgb kWhite = qRgb(255, 255, 255);
constexpr QRgb kGrey = qRgb(128, 128, 128);
constexpr QRgb kLightGrey = qRgb(192, 192, 192);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kLightRed = qRgb(255, 128, 128);

// White text on grey, centred, as every caption of the form but the credit.
ControlLook Caption(unsigned flags = kAlignCenter) {
  return {flags, kWhite, kGrey};
}

// Looks shared by many entries. Buttons set only a white back. Results are display-only, bold and
// right-aligned in blue. Parameters are right-aligned and editable. Paths are borderless, italic
// and display-only, white on grey. Preview rows are borderless and display-only in the Gothic
// face.
const ControlLook kButton{0, std::nullopt, kWhite};
const ControlLook kResult{kDisplayOnly | kBold | kAlignRight, kBlue, std::nullopt};
const ControlLook kParameter{kAlignRight, std::nullopt, std::nullopt};
const ControlLook kPath{kDisplayOnly | kBorderless | kItalic, kWhite, kGrey};
const ControlLook kPreviewRow{kDisplayOnly | kBorderless, std::nullopt, std::nullopt,
                              FontFace::Gothic};

// The four numbers of each rectangle read as left, top, width and height: Command2 at left 240
// with width 975 ends at 1215, before Command1 starts at 1320 on the same top of 120.
FormTable BuildTable() {
  // Shape3 comes before the column and coefficient labels and boxes that lie inside its area.
  // Label27 and Label28 are the only entries of this list that carry a chart's name in their last
  // field.
  FormTable table = {
      {"Command2", ControlKind::Button, {240, 120, 975, 495}, "File Open", kButton, {}},
      {"Command1",
       ControlKind::Button,
       {1320, 120, 975, 495},
       "Start",
       {kDisabled, std::nullopt, kWhite},
       {}},
      {"Text1",
       ControlKind::TextBox,
       {2400, 120, 1695, 495},
       "",
       {kDisplayOnly | kBold, kRed, std::nullopt},
       {}},
      {"Label24", ControlKind::Label, {4200, 120, 1215, 255}, "V max", Caption(), {}},
      {"Text9", ControlKind::TextBox, {4200, 330, 1215, 285}, "", kResult, {}},
      {"Label25", ControlKind::Label, {5520, 120, 1215, 255}, "keq", Caption(), {}},
      {"Text12", ControlKind::TextBox, {5520, 360, 1215, 285}, "", kResult, {}},
      {"Label26", ControlKind::Label, {6840, 120, 1215, 255}, "heq", Caption(), {}},
      {"Text13", ControlKind::TextBox, {6840, 360, 1215, 285}, "", kResult, {}},
      {"Label29", ControlKind::Label, {8160, 120, 1215, 255}, "Period", Caption(), {}},
      {"Text14", ControlKind::TextBox, {8160, 360, 1215, 285}, "", kResult, {}},
      {"Command4", ControlKind::Button, {9600, 120, 1095, 495}, "Exit", kButton, {}},

      {"Shape3", ControlKind::Shape, {240, 720, 2055, 3495}, "", {0, std::nullopt, kLightGrey}, {}},
      {"Label5",
       ControlKind::Label,
       {360, 840, 1815, 255},
       "Time-axis",
       Caption(kAlignCenter | kBold),
       {}},
      {"Label4", ControlKind::Label, {360, 1080, 735, 255}, "column", Caption(), {}},
      {"Label8", ControlKind::Label, {1080, 1080, 1095, 255}, "coeficient", Caption(), {}},
      {"Text3", ControlKind::TextBox, {360, 1320, 735, 285}, "", kParameter, {}},
      {"Text6", ControlKind::TextBox, {1080, 1320, 1095, 285}, "", kParameter, {}},
      {"Label6",
       ControlKind::Label,
       {360, 1680, 1815, 255},
       "Load-axis",
       Caption(kAlignCenter | kBold),
       {}},
      {"Label7", ControlKind::Label, {360, 1920, 735, 255}, "column", Caption(), {}},
      {"Label9", ControlKind::Label, {1080, 1920, 1095, 255}, "coeficient", Caption(), {}},
      {"Text4", ControlKind::TextBox, {360, 2160, 735, 285}, "", kParameter, {}},
      {"Text7", ControlKind::TextBox, {1080, 2160, 1095, 285}, "", kParameter, {}},
      {"Label13",
       ControlKind::Label,
       {360, 2520, 1815, 255},
       "Disp-axis",
       Caption(kAlignCenter | kBold),
       {}},
      {"Label11", ControlKind::Label, {360, 2760, 735, 255}, "column", Caption(), {}},
      {"Label10", ControlKind::Label, {1080, 2760, 1095, 255}, "coeficient", Caption(), {}},
      {"Text5", ControlKind::TextBox, {360, 3000, 735, 285}, "", kParameter, {}},
      {"Text8", ControlKind::TextBox, {1080, 3000, 1095, 285}, "", kParameter, {}},
      {"Label12",
       ControlKind::Label,
       {360, 3480, 1815, 255},
       "Skip line",
       Caption(kAlignCenter | kBold),
       {}},
      {"Text10", ControlKind::TextBox, {360, 3720, 1815, 285}, "", kParameter, {}},

      {"Picture2", ControlKind::Chart, {2520, 720, 8175, 1695}, "", {}, {}},
      {"Label27", ControlKind::Label, {7560, 0, 615, 255}, "Load", Caption(), "Picture2"},
      {"Picture3", ControlKind::Chart, {2520, 2520, 8175, 1695}, "", {}, {}},
      {"Label28", ControlKind::Label, {7560, 0, 615, 255}, "Disp", Caption(), "Picture3"},
      {"Picture1", ControlKind::Chart, {6600, 4320, 4095, 3015}, "", {}, {}},

      {"Label14",
       ControlKind::Label,
       {240, 4320, 6255, 2775},
       "Data file",
       Caption(kAlignLeft),
       {}},
      {"Label1",
       ControlKind::Label,
       {1080, 4320, 855, 255},
       "input file",
       Caption(kAlignRight),
       {}},
      {ArrayMember("Text2", 0), ControlKind::TextBox, {2040, 4320, 4455, 225}, "", kPath, {}},
      {"Label3",
       ControlKind::Label,
       {840, 4560, 1095, 255},
       "ounput file",
       Caption(kAlignRight),
       {}},
      {ArrayMember("Text2", 1), ControlKind::TextBox, {2040, 4560, 4455, 225}, "", kPath, {}},
  };

  // The preview rows and their numbers, one row every 240 twips.
  const std::array<const char*, kPreviewRowCount> rowNumberNames = {
      "Label2",  "Label15", "Label16", "Label17", "Label18",
      "Label19", "Label20", "Label21", "Label23"};
  // There are nine rows, each a number label at left 240 and a text box at left 480, stepping down
  // 240 twips from 4800. For k = 8 the top is 4800 + 1920 = 6720, and the bottom at 6975 stays
  // above the credit line at 7200.
  for (int k = 0; k < kPreviewRowCount; ++k) {
    const int top = 4800 + 240 * k;
    // The label text is k + 1, so the rows read 1 to 9 while the Text11 members are indexed 0 to
    // 8.
    table.push_back({rowNumberNames[static_cast<std::size_t>(k)],
                     ControlKind::Label,
                     {240, top, 255, 255},
                     std::to_string(k + 1),
                     Caption(),
                     {}});
    table.push_back({ArrayMember("Text11", k),
                     ControlKind::TextBox,
                     {480, top, 5895, 255},
                     "",
                     kPreviewRow,
                     {}});
  }

  // The credit is appended after the preview rows, so it is the last entry. It is transparent,
  // bold and light red with no back colour, and it is the only entry that sets both a face and a
  // size (Arial, 8.25).
  table.push_back(
      {"Label22",
       ControlKind::Label,
       {120, 7200, 6495, 255},
       "Hystrel Version " HYSTREL_VERSION,
       {kAlignCenter | kTransparent | kBold, kLightRed, std::nullopt, FontFace::Arial, 8.25},
       {}});
  return table;
}

}  // namespace

// A function-local static is initialised once, even when first reached from several threads. Every
// later call returns a reference to that same table, which lives until the program ends.
const FormTable& MainFormTable() {
  static const FormTable table = BuildTable();
  return table;
}

}  // namespace hystrel::ui
