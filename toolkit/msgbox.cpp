/*
 * Builds two modal boxes out of the dialog and window calls. Each sizes itself to its longer line,
 * opens a dialog, colours the interior, prints the lines, adds its buttons and then waits in
 * RunButtons, whose control number becomes the answer. Buttons must be added in the order of the
 * answer constants, and the colour set before the text.
 */
#include "toolkit/msgbox.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "services/keyboard.h"

namespace toolkit {
namespace {

constexpr int ScreenColumns = 80;
constexpr int LineMargin = 6;  // a box is this much wider than its longer line
constexpr int MessageLeast = 32, QuestionLeast = 39;
constexpr int MessageHeight = 10, QuestionHeight = 9;
constexpr int CancelButton = 3;  // Yes and No are controls 1 and 2, as their answers

// While the one-button box is open the dialog takes its title placement and colour.
class TitleExchange {
 public:
  // Swapping twice restores both pairs, so construction and destruction share one step. Copying is
  // barred because a copy's destructor would swap once more.
  explicit TitleExchange(Settings& settings) : settings_(settings) { Swap(); }
  ~TitleExchange() { Swap(); }
  TitleExchange(const TitleExchange&) = delete;
  TitleExchange& operator=(const TitleExchange&) = delete;

 private:
  void Swap() {
    std::swap(settings_.TitleStyle, settings_.MsgTitleStyle);
    std::swap(settings_.TitleColour, settings_.MsgTitleColour);
  }
  Settings& settings_;
};

}  // namespace

MsgBoxes::MsgBoxes(services::Library& lib, Settings& settings, Windows& windows, Dialogs& dialogs)
    : lib_(lib), settings_(settings), windows_(windows), dialogs_(dialogs) {}

int MsgBoxes::Width(std::string_view line1, std::string_view line2, int least) const {
  // The longer line decides, down to a least width: 20 characters give 26, raised to 32 for a
  // message, and 70 give 76, the widest shown.
  return std::max(static_cast<int>(std::max(line1.size(), line2.size())) + LineMargin, least);
}

// On a 25-row screen this is row 8.
int MsgBoxes::TopRow() { return lib_.screen.ScreenRows() / 2 - 4; }

// Dialog steps until Enter or Esc: the control with the focus for Enter, 0 for Esc.
int MsgBoxes::RunButtons() {
  for (;;) {
    const int n = dialogs_.DialogRun();
    const uint16_t key = lib_.keys.LastKey();
    // Tested first, so Esc answers 0 whichever button has the focus. Other keys just run the
    // dialog again.
    if (key == services::KeyEsc) return 0;
    if (key == services::KeyEnter) return n;
  }
}

void MsgBoxes::MsgOk(std::string_view line1, std::string_view line2) {
  const int width = Width(line1, line2, MessageLeast);
  if (width > MaxBoxWidth) return;
  int16_t row = static_cast<int16_t>(TopRow());
  int16_t col = static_cast<int16_t>((ScreenColumns - width) / 2);
  // Made after the width check and destroyed on leaving, so the dialog also closes under the
  // exchanged settings, and they return even when the box did not open.
  const TitleExchange exchange(settings_);
  if (dialogs_.DialogOpen(row, col, MessageHeight, width, settings_.MsgTitle, 1) != 0) {
    windows_.WinColour(settings_.MsgColour);
    windows_.WinCentre(3, line1);
    windows_.WinCentre(4, line2);
    dialogs_.DialogButton(7, width / 2 - 4, "  ^Ok  ");
    RunButtons();
  }
  dialogs_.DialogClose();
}

int MsgBoxes::YesNoCancel(std::string_view title, std::string_view line1, std::string_view line2) {
  const int width = Width(line1, line2, QuestionLeast);
  // At least 77 here, so it cannot be mistaken for an answer from 0 to 2.
  if (width > MaxBoxWidth) return width;
  int16_t row = static_cast<int16_t>(TopRow());
  int16_t col = static_cast<int16_t>((ScreenColumns - width) / 2);
  int answer = AnswerCancel;
  if (dialogs_.DialogOpen(row, col, QuestionHeight, width, title, 1) != 0) {
    windows_.WinColour(settings_.MsgColour);
    windows_.WinCentre(2, line1);
    windows_.WinCentre(3, line2);
    // In the narrowest box, 39 wide, the buttons start at columns 5, 15 and 26.
    const int x = width / 2 - 14;
    dialogs_.DialogButton(6, x, " ^Yes ");
    dialogs_.DialogButton(6, x + 10, "  ^No  ");
    dialogs_.DialogButton(6, x + 21, "^Cancel");
    const int button = RunButtons();
    // Control 3 becomes 0; 1, 2 and the 0 of Esc are already answers.
    answer = button == CancelButton ? AnswerCancel : button;
  }
  dialogs_.DialogClose();
  return answer;
}

}  // namespace toolkit
