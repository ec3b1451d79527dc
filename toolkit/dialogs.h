// Dialogs: a window with numbered controls (push buttons, radio and check
// groups, input lines, pick lists), each bound to a variable of the program
// that the dialog reads to draw the control and writes when the user changes
// it. The program runs a dialog a step at a time and decides after each step
// what the key that ended it means. A dialog opened over another keeps the
// whole state of the one below and gives it back when it closes.
//
// Rows and columns given to the control operations are relative to the
// dialog's origin, its top-left cell (0, 0); with a frame, (1, 1) is the first
// cell inside it. A control's number is its place in the order of adding,
// which is also the number of its focus stop. The variables a dialog is given
// (its position, the controls' values and texts, a list's array) stay bound
// to it until it closes.
//
// Every DialogOpen is paired with a DialogClose, whether it opened or not. A
// dialog that cannot open (ten already open, no room in the string space for
// the state of the one below, or its window refused) changes nothing: its
// control operations add nothing, each DialogRun answers 0 at once with
// LastKey reading Esc, and its DialogClose puts back nothing but the count.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/libinit.h"
#include "toolkit/choices.h"
#include "toolkit/focus.h"
#include "toolkit/lists.h"
#include "toolkit/settings.h"
#include "toolkit/windows.h"

namespace toolkit {

constexpr int MaxControls = 50;
constexpr int MaxDialogs = 10;  // open at once

// The control kinds by their type codes; 4 to 6 are kinds the program does not use.
enum class ControlKind : uint8_t { PushButton = 0, Radio = 1, Check = 2, Input = 3, List = 7 };

class Dialogs {
 public:
  Dialogs(services::Library& lib, Settings& settings, Windows& windows, Focus& focus, Lists& lists,
          Choices& choices);

  // Opens a dialog of height x width cells at (row, col); a row or column of
  // 0 asks for the centre of the screen, and the position used is written
  // back. framed 0 draws the controls straight onto the screen; any other
  // value gives a window with frame, title, shadow, close box and drag zone.
  // Answers -1, or 0 when the dialog could not open (see above).
  int DialogOpen(int16_t& row, int16_t& col, int height, int width, std::string_view title, int framed);

  // The control operations answer the control's number, 0 when nothing was
  // added: no dialog open, 50 controls already, or a caption longer than
  // MaxCaption, which could not be the control's focus stop.
  int DialogButton(int row, int col, std::string_view caption);
  // The caption at (row, col), the group's first line at (itemRow, itemCol).
  int DialogRadio(int row, int col, std::string_view caption, int itemRow, int itemCol, std::string_view items,
                  int16_t& choice);
  int DialogCheck(int row, int col, std::string_view caption, int boxRow, int boxCol, std::string_view items,
                  int16_t& mask);
  // A field of width characters (its low byte counts) at (fieldRow, fieldCol)
  // over the program's string; at most FieldWidthMax of them show.
  int DialogInput(int row, int col, std::string_view caption, int fieldRow, int fieldCol, int width,
                  std::string& text);
  // A pick list over the program's array, its first line at (listRow,
  // listCol); dropDown other than 0 (its low byte counts) for a drop-down list.
  int DialogList(int row, int col, std::string_view caption, int listRow, int listCol, int width,
                 std::span<const std::string> items, int16_t& selection, int dropDown);

  // One step: draws the controls from their variables, moves the focus (a
  // push button waits for a key), follows a drag of the window, and runs the
  // focused control when the focus came with Enter. Answers the number of
  // the control with the focus. LastKey then tells how the step ended:
  // Enter also when a control was left by Tab, Shift-Tab or a cursor key,
  // which set where the next step's focus goes; DialogKey holds the key that
  // ended the control's run.
  int DialogRun();
  // Closes the dialog and brings back the state of the one below it.
  void DialogClose();

  // Keeps a copy of every bound value, once per dialog.
  void DialogSaveValues();
  // Writes the copy back into control n's variable, or every control's for
  // -1; nothing when the values were not saved.
  void DialogRestoreValues(int n);
  // State 0 greys control n and takes it out of the focus ring; any other
  // value puts it back.
  void DialogEnable(int n, int state);
  // Gives control n the focus; the next step starts on it without moving on.
  void DialogFocus(int n);

  int Depth() const { return static_cast<int>(below_.size()) + refused_; }  // dialogs open, those refused counted
  int ControlCount() const { return static_cast<int>(state_.controls.size()); }

 private:
  struct Control {
    ControlKind kind = ControlKind::PushButton;
    int fieldRow = 0, fieldCol = 0;  // relative; 0, 0 for push buttons
    int width = 0;                   // of an input line's text, or of a list's lines
    std::string items{};             // a group's own copy of its items text
    int16_t* value = nullptr;        // groups and lists
    std::string* text = nullptr;     // input lines
    int16_t backup = 0;
    std::string backupText{};
    int dropDown = 0;
    std::span<const std::string> list{};
  };
  struct State {
    std::vector<Control> controls;
    int row = 0, col = 0;  // the origin
    int16_t* rowVar = nullptr;
    int16_t* colVar = nullptr;
    bool framed = false;
    int direction = 0;     // where the next step moves the focus: -1, 0, +1
    int firstZone = 0;     // the zone count before the dialog's zones inside its window
    bool valuesSaved = false;
  };
  // What a dialog keeps of the one below it.
  struct Below {
    State state;
    HotTable hot;
    int fieldWidthMax = 0, listRows = 0;
    std::array<uint8_t, 6> choiceColours{};
    services::DynString stateBytes, hotBytes;  // what keeping them costs the string space
  };
  struct Extent {
    int height, width;
  };

  void KeepBelow(Below below);
  int Refuse();
  bool OpenFramed(int row, int col, int height, int width, std::string_view title);
  void SetEditorSettings();
  bool CanAdd(std::string_view caption) const;
  int AddCaptioned(Control control, int row, int col, std::string_view caption, Extent field);
  void DrawControls();
  void ShowInput(const Control& control);
  void RunControl(Control& control);
  void EndControlRun();
  bool FollowDrag();
  bool AnyEnabled() const;
  int StepWithoutFocus();

  services::Library& lib_;
  services::Screen& screen_;
  Settings& settings_;
  Windows& windows_;
  Focus& focus_;
  Lists& lists_;
  Choices& choices_;
  State state_;
  std::vector<Below> below_;
  int refused_ = 0;
};

}  // namespace toolkit
