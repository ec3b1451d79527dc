// Message boxes: two ready-made dialogs centred on the screen and sized to
// their two lines of text, which return only when the user has answered: a
// message with one Ok button (the program's error and warning messages),
// and a question with the buttons Yes, No and Cancel. Each is one dialog
// level over whatever dialog is showing, which it leaves as it was.
#pragma once

#include <string_view>

#include "services/libinit.h"
#include "toolkit/dialogs.h"
#include "toolkit/settings.h"
#include "toolkit/windows.h"

namespace toolkit {

// YesNoCancel's answers.
constexpr int AnswerCancel = 0;  // also Esc, a click on the close box, and a box that could not open
constexpr int AnswerYes = 1;
constexpr int AnswerNo = 2;

constexpr int MaxBoxWidth = 76;  // a box wider than this is not shown: lines of more than 70 characters

class MsgBoxes {
 public:
  MsgBoxes(services::Library& lib, Settings& settings, Windows& windows, Dialogs& dialogs);

  // Shows the two lines (either may be empty) under the title MsgTitle,
  // placed and coloured as MsgTitleStyle and MsgTitleColour say, until Enter
  // or Esc. Lines too long for the screen, or a box that cannot open, show
  // nothing and return at once.
  void MsgOk(std::string_view line1, std::string_view line2);
  // Asks the question of the two lines under title: AnswerYes, AnswerNo or
  // AnswerCancel. Lines too long for the screen show nothing: the answer is
  // then the box's width, which is none of those.
  int YesNoCancel(std::string_view title, std::string_view line1, std::string_view line2);

 private:
  int Width(std::string_view line1, std::string_view line2, int least) const;
  int TopRow();
  int RunButtons();

  services::Library& lib_;
  Settings& settings_;
  Windows& windows_;
  Dialogs& dialogs_;
};

}  // namespace toolkit
