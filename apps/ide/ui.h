// The IDE's input and its boxes: keys and button changes waited for through
// the PC's idle, drop-down menus from the menu bar, input lines, messages
// and questions. Each box runs until it is answered, drawn over the screen
// the background procedure draws; Esc closes it and answers nothing. Boxes
// start right of column 1 and below the menu bar.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apps/ide/screen.h"
#include "platform/pc/machine.h"

namespace ide {

// What the user did: a key, or the left button pressed or released over a cell.
struct Input {
  enum class Kind { Key, Press, Release };
  Kind kind = Kind::Key;
  uint16_t key = 0;
  int row = 0, col = 0;  // 1-based
};

struct MenuItem {
  std::string caption;   // the hot letter after "^": "^Find..."
  std::string shortcut;  // shown at the right: "F3"
  int command = 0;       // what choosing the item answers
};

struct Menu {
  std::string title;  // as the menu bar shows it; its first letter is its hot letter
  uint16_t altKey = 0;
  std::vector<MenuItem> items;
};

enum class Answer { Yes, No, Cancel };

// Turns a typed character into the one an input line takes, or 0 to refuse it.
using CharFilter = std::function<char(char)>;

class Ui {
 public:
  static constexpr size_t MaxInput = 127;

  Ui(pc::Machine& machine, TextScreen& screen, const Colours& colours);

  void SetBackground(std::function<void()> draw) { background_ = std::move(draw); }
  void SetMenus(std::vector<Menu> menus) { menus_ = std::move(menus); }
  const std::vector<Menu>& menus() const { return menus_; }

  // Waits for the next key or change of the left button.
  Input Next();

  void DrawMenuBar(std::optional<size_t> open);
  // The menu whose title is under a column of the menu bar.
  std::optional<size_t> MenuAt(int col) const;
  // Drops a menu down until an item is chosen (its command), or Esc or a
  // click elsewhere closes it. Left and Right, Alt+letter and clicks on the
  // bar go to other menus.
  std::optional<int> RunMenu(size_t open);

  // An input line after a label; Enter answers its text. The initial text is
  // replaced by the first character typed.
  std::optional<std::string> Ask(std::string_view title, std::string_view label, std::string initial,
                                 const CharFilter& accept = {}, std::string_view hint = {});
  // Lines until a key is pressed or the button clicked.
  void Tell(std::string_view title, const std::vector<std::string>& lines);
  // Y, N, or Esc for Cancel; Enter is Yes.
  Answer AskYesNo(std::string_view title, const std::vector<std::string>& lines);

 private:
  struct Frame {
    int top, left, height, width;
    bool Contains(int row, int col) const {
      return row >= top && row < top + height && col >= left && col < left + width;
    }
  };
  int MenuColumn(size_t index) const;
  Frame DropFrame(size_t open) const;
  void DrawDrop(size_t open, size_t item);
  std::optional<size_t> ItemAt(size_t open, int row, int col) const;
  // A centred box with a title and lines, drawn over the background.
  Frame DrawBox(std::string_view title, const std::vector<std::string>& lines, int width = 0);
  void PutHot(int row, int col, std::string_view caption, uint8_t attr, uint8_t hot);

  pc::Machine& machine_;
  TextScreen& screen_;
  Colours colours_;
  std::function<void()> background_;
  std::vector<Menu> menus_;
};

// A caption without its "^", and its hot letter in upper case (0 for none).
std::string PlainCaption(std::string_view caption);
char HotLetter(std::string_view caption);

}  // namespace ide
