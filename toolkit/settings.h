// The toolkit's settings kept among the program's variables: the 29 colour
// and style variables every widget reads (loaded from a palette by
// SetPalette), the window and field settings, and the colours and placement
// of pop-up menus. The toolkit reads them afresh at every use; the values
// here are those the program gives them at start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace toolkit {

struct Settings {
  // The colour variables, in palette order; palette 1 until SetPalette runs.
  uint8_t WindowColour = 0x7F;
  uint8_t TitleColour = 0x7E;
  uint8_t FieldColour = 0x1F;
  uint8_t FieldTextColour = 0x17;
  uint8_t ButtonColour1 = 0x20;  // push-button text
  uint8_t ButtonColour2 = 0x2E;  // push-button hot letter
  uint8_t ButtonColour3 = 0x2F;  // push button with the focus
  uint8_t ButtonColour4 = 0x27;  // disabled push button
  uint8_t ButtonColour5 = 0x70;  // hot-caption text (its foreground)
  uint8_t ButtonColour6 = 0x7E;  // hot-caption hot letter (its foreground)
  uint8_t ButtonColour7 = 0x7F;  // hot caption with the focus
  uint8_t ButtonColour8 = 0x78;  // disabled hot caption
  uint8_t ChoiceColour1 = 0x30;
  uint8_t ChoiceColour2 = 0x3E;
  uint8_t ChoiceColour3 = 0x3F;
  uint8_t ChoiceColour4 = 0x30;
  uint8_t ChoiceColour5 = 0x3E;
  uint8_t ChoiceColour6 = 0x3F;
  uint8_t TextColour = 0x30;
  uint8_t ArrowColour = 0x30;
  uint8_t ScrollColour = 0x31;
  uint8_t MsgTitleColour = 0x2F;
  uint8_t MsgColour = 0x70;
  uint8_t ListColour = 0x2F;
  uint8_t FrameStyle = 2;  // of dialog windows, 0-9
  uint8_t Buttons3D = 0;   // 1: framed three-row push buttons
  uint8_t Spare1 = 0x31;
  uint8_t Spare2 = 0x30;
  uint8_t Spare3 = 0x3F;

  int TitleStyle = 2;             // title placement of dialog windows
  uint8_t TitleBarColour = 0xF1;  // title row of frame styles 8 and 9; 0 = WindowColour
  int ShadowStyle = 2;            // of dialog windows
  int EditCursor = 1;             // cursor visibility while an input field is edited
  int FieldWidthMax = 25;         // largest visible width of input fields
  int ListRows = 10;              // visible rows of pick lists
  int MsgTitleStyle = 7;          // title placement of the one-button message box
  std::string MsgTitle = " ERROR! ";
  uint8_t BoxTitleColour = 0xF1;  // title row DrawBox gives frame styles above 7
  uint16_t DialogKey = 0;         // the key that ended the last control run

  // Pop-up menus. Colours 1-5 and 12 are menu-bar colours, carried in the palettes only.
  uint8_t MenuColour1 = 0x70;
  uint8_t MenuColour2 = 0x47;
  uint8_t MenuColour3 = 0x70;
  uint8_t MenuColour4 = 0x74;
  uint8_t MenuColour5 = 0x0F;
  uint8_t MenuColour6 = 0x78;   // frame and separator lines
  uint8_t MenuColour7 = 0x70;   // interior and item text
  uint8_t MenuColour8 = 0x78;   // greyed items
  uint8_t MenuColour9 = 0x74;   // hot letters
  uint8_t MenuColour10 = 0x0F;  // selection bar
  uint8_t MenuColour11 = 0x7F;  // title
  uint8_t MenuColour12 = 0x0A;
  int MenuFrameStyle = 1;
  int MenuTitlePos = 2;
  int MenuShadow = 0;
  int MenuCascade = 0;  // 0: a submenu opens two columns right of its parent's left edge; else beside it
  int MenuLastRow = 24;  // lowest row a menu window may use
  int MenuLastCol = 80;  // rightmost column a menu window may use
};

constexpr int ColourCount = 29;
constexpr int MenuColourCount = 12;

// The colour variables in palette order.
inline constexpr std::array<uint8_t Settings::*, ColourCount> ColourVars = {
    &Settings::WindowColour,   &Settings::TitleColour,   &Settings::FieldColour,   &Settings::FieldTextColour,
    &Settings::ButtonColour1,  &Settings::ButtonColour2, &Settings::ButtonColour3, &Settings::ButtonColour4,
    &Settings::ButtonColour5,  &Settings::ButtonColour6, &Settings::ButtonColour7, &Settings::ButtonColour8,
    &Settings::ChoiceColour1,  &Settings::ChoiceColour2, &Settings::ChoiceColour3, &Settings::ChoiceColour4,
    &Settings::ChoiceColour5,  &Settings::ChoiceColour6, &Settings::TextColour,    &Settings::ArrowColour,
    &Settings::ScrollColour,   &Settings::MsgTitleColour, &Settings::MsgColour,    &Settings::ListColour,
    &Settings::FrameStyle,     &Settings::Buttons3D,     &Settings::Spare1,        &Settings::Spare2,
    &Settings::Spare3,
};

inline constexpr std::array<uint8_t Settings::*, MenuColourCount> MenuColours = {
    &Settings::MenuColour1, &Settings::MenuColour2, &Settings::MenuColour3,  &Settings::MenuColour4,
    &Settings::MenuColour5, &Settings::MenuColour6, &Settings::MenuColour7,  &Settings::MenuColour8,
    &Settings::MenuColour9, &Settings::MenuColour10, &Settings::MenuColour11, &Settings::MenuColour12,
};

}  // namespace toolkit
