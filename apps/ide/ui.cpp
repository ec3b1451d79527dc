/*
 * Runs the IDE's modal boxes: a menu, an input line, a message or a question draws itself, then
 * loops on Next until an input answers or closes it. Next takes both keys and button changes for
 * them, and hides the mouse pointer again before they draw. Menus and questions repaint the
 * background and themselves on every turn, while an input line paints its box once and then only
 * its field. The background procedure must be set before a box opens, and the menus before
 * RunMenu, since both are used without a test.
 */
#include "apps/ide/ui.h"

#include <algorithm>
#include <utility>

#include "apps/ide/keys.h"
#include "apps/ide/layout.h"
#include "platform/pc/cp437.h"

namespace ide {
namespace {

constexpr int DropTop = TopBorderRow;  // a menu's frame lies over the window's top border
// The least width of an input box; DrawBox widens it for a longer label, hint or title.
constexpr int AskWidth = 64;
struct Button {
  std::string_view text;  // its first letter is its key
  Answer answer;
};
// Drawing and click test walk this list in the same order with the same gap, so a change here
// moves both: "Yes" lies 2 to 4 columns right of the frame's left edge, "No" 9 to 10, "Cancel" 15
// to 20. First letters must differ and be upper case, as typed keys are compared in upper case.
constexpr Button Buttons[] = {{"Yes", Answer::Yes}, {"No", Answer::No}, {"Cancel", Answer::Cancel}};
constexpr std::string_view ButtonGap = "    ";

// The pointer shows only while the program waits: a mouse driver of a real
// PC draws it into video memory, and the screen's cells under it are its own
// until it is hidden again.
class ShownPointer {
 public:
  explicit ShownPointer(pc::MouseDriver& mouse) : mouse_(mouse) { mouse_.ShowPointer(); }
  // Each show is paired with one hide; a copy would add a hide without its show.
  ShownPointer(const ShownPointer&) = delete;
  ShownPointer& operator=(const ShownPointer&) = delete;
  ~ShownPointer() { mouse_.HidePointer(); }

 private:
  pc::MouseDriver& mouse_;
};

}  // namespace

std::string PlainCaption(std::string_view caption) {
  std::string plain(caption);
  if (const size_t caret = plain.find('^'); caret != std::string::npos) plain.erase(caret, 1);
  return plain;
}

// "Sa^ve" gives 'V'. Without a "^", or with one at the very end, the answer is 0, which RunMenu
// must not take for a match.
char HotLetter(std::string_view caption) {
  const size_t caret = caption.find('^');
  return caret == std::string_view::npos || caret + 1 == caption.size() ? '\0' : pc::AsciiUpperChar(caption[caret + 1]);
}

// The machine and the screen are kept by reference and must outlive this object; the colours are
// copied.
Ui::Ui(pc::Machine& machine, TextScreen& screen, const Colours& colours)
    : machine_(machine), screen_(screen), colours_(colours) {}

// Keys go before the mouse, and a press before a release, so a quick click whose two halves are
// both waiting still arrives in its order.
Input Ui::Next() {
  pc::Keyboard& keyboard = machine_.keyboard();
  pc::MouseDriver& mouse = machine_.mouse();
  const ShownPointer shown(mouse);
  for (;;) {
    if (keyboard.Check()) return {Input::Kind::Key, keyboard.Read()};
    if (!mouse.installed()) continue;
    for (const Input::Kind kind : {Input::Kind::Press, Input::Kind::Release}) {
      const pc::ButtonRecord record = kind == Input::Kind::Press ? mouse.PressInfo(0) : mouse.ReleaseInfo(0);
      if (record.count > 0) {
        // Mouse units become 1-based cells: were a cell 8 units high, y = 17 would give 17 / 8 + 1
        // = row 3.
        return {kind, 0, record.y / pc::MouseUnitsPerCell + 1, record.x / pc::MouseUnitsPerCell + 1};
      }
    }
  }
}

// The "^" stands right before its letter, so its index in the caption is the letter's index once
// it is removed: 2 in "Sa^ve" is the "v" of "Save". A "^" at the end points past the plain text
// and colours nothing.
void Ui::PutHot(int row, int col, std::string_view caption, uint8_t attr, uint8_t hot) {
  const std::string plain = PlainCaption(caption);
  screen_.Put(row, col, plain, attr);
  if (const size_t caret = caption.find('^'); caret != std::string_view::npos && caret < plain.size()) {
    screen_.Put(row, col + static_cast<int>(caret), plain.substr(caret, 1), hot);
  }
}

// The column comes from searching the bar's text, so a title must be spelled as it is there, and
// its first occurrence counts. A title not found falls back to column 1.
int Ui::MenuColumn(size_t index) const {
  const size_t at = MenuBarText.find(menus_[index].title);
  return at == std::string_view::npos ? 1 : static_cast<int>(at) + 1;
}

std::optional<size_t> Ui::MenuAt(int col) const {
  for (size_t i = 0; i < menus_.size(); ++i) {
    // A title owns the blank on either side too, the same cells DrawMenuBar highlights: "File" at
    // column 4 answers to columns 3 to 8.
    const int first = MenuColumn(i) - 1;
    if (col >= first && col <= first + static_cast<int>(menus_[i].title.size()) + 1) return i;
  }
  return std::nullopt;
}

void Ui::DrawMenuBar(std::optional<size_t> open) {
  // The whole bar is written first, which wipes the highlight of a menu open before.
  screen_.Put(MenuRow, 1, MenuBar(), colours_.menuBar);
  for (size_t i = 0; i < menus_.size(); ++i) {
    const int col = MenuColumn(i);
    const std::string& title = menus_[i].title;
    if (open == i) {
      screen_.Put(MenuRow, col - 1, " " + title + " ", colours_.menuSelected);
      screen_.Put(MenuRow, col, title.substr(0, 1), colours_.menuSelectedHot);
    } else {
      screen_.Put(MenuRow, col, title.substr(0, 1), colours_.menuHot);
    }
  }
}

Ui::Frame Ui::DropFrame(size_t open) const {
  size_t captions = 0, shortcuts = 0;
  for (const MenuItem& item : menus_[open].items) {
    captions = std::max(captions, PlainCaption(item.caption).size());
    shortcuts = std::max(shortcuts, item.shortcut.size());
  }
  // Two borders and a blank inside each make the 4, and 3 blanks part captions from shortcuts:
  // captions of 8 and shortcuts of 2 give 8 + 5 + 4 = 17.
  const int width = static_cast<int>(captions + (shortcuts > 0 ? shortcuts + 3 : 0)) + 4;
  // Two columns left of the title puts the captions right under it. The clamp keeps the right
  // border on the screen; it needs a width below ScreenColumns, or its lower bound would pass the
  // upper one.
  const int left = std::clamp(MenuColumn(open) - 2, 2, ScreenColumns - width + 1);
  return {DropTop, left, static_cast<int>(menus_[open].items.size()) + 2, width};
}

void Ui::DrawDrop(size_t open, size_t item) {
  const Frame frame = DropFrame(open);
  screen_.Box(frame.top, frame.left, frame.height, frame.width, colours_.menuBox);
  const std::vector<MenuItem>& items = menus_[open].items;
  for (size_t i = 0; i < items.size(); ++i) {
    const int row = frame.top + 1 + static_cast<int>(i);
    const bool selected = i == item;
    const uint8_t attr = selected ? colours_.menuSelected : colours_.menuBox;
    screen_.Fill(row, frame.left + 1, frame.width - 2, ' ', attr);
    PutHot(row, frame.left + 2, items[i].caption, attr, selected ? colours_.menuSelectedHot : colours_.menuHot);
    // Right-aligned with one blank before the border: in a frame at column 2 of width 17, "F3"
    // takes columns 15 and 16, and the border is at 18.
    const int shortcutCol = frame.left + frame.width - 2 - static_cast<int>(items[i].shortcut.size());
    screen_.Put(row, shortcutCol, items[i].shortcut, attr);
  }
}

std::optional<size_t> Ui::ItemAt(size_t open, int row, int col) const {
  const Frame frame = DropFrame(open);
  // The top and bottom borders hold no item; the side borders count as part of their row.
  if (!frame.Contains(row, col) || row == frame.top || row == frame.top + frame.height - 1) return std::nullopt;
  return static_cast<size_t>(row - frame.top - 1);
}

// The index must name an existing menu, and a menu opened here needs at least one item, since
// Enter and the arrows index the list directly.
std::optional<int> Ui::RunMenu(size_t open) {
  size_t item = 0;
  for (;;) {
    const std::vector<MenuItem>& items = menus_[open].items;
    // The screen behind is repainted first, or the frame of the menu just left would stay beside
    // the new one.
    background_();
    DrawMenuBar(open);
    DrawDrop(open, item);
    screen_.HideCursor();
    const Input input = Next();
    if (input.kind != Input::Kind::Key) {
      if (input.row == MenuRow) {
        const std::optional<size_t> menu = MenuAt(input.col);
        if (!menu) return std::nullopt;
        if (*menu != open) item = 0;
        open = *menu;
        continue;
      }
      const std::optional<size_t> at = ItemAt(open, input.row, input.col);
      if (at) return items[*at].command;
      // A release outside is ignored, so letting go of the button after opening a menu does not
      // close it. Over an item, press and release both choose, which lets a drag from the bar end
      // in a choice.
      if (input.kind == Input::Kind::Press) return std::nullopt;
      continue;
    }
    const uint16_t key = Normalised(input.key);
    switch (key) {
      case KeyEsc:
      case KeyF10: return std::nullopt;
      case KeyEnter: return items[item].command;
      // The size is added before 1 is taken off because the index is unsigned: from item 0 of 5
      // this gives 4 instead of wrapping.
      case KeyUp: item = (item + items.size() - 1) % items.size(); continue;
      case KeyDown: item = (item + 1) % items.size(); continue;
      case KeyLeft: open = (open + menus_.size() - 1) % menus_.size(); item = 0; continue;
      case KeyRight: open = (open + 1) % menus_.size(); item = 0; continue;
      default: break;
    }
    const auto other = std::find_if(menus_.begin(), menus_.end(), [key](const Menu& menu) { return menu.altKey == key; });
    if (other != menus_.end()) {
      open = static_cast<size_t>(other - menus_.begin());
      item = 0;
      continue;
    }
    const char typed = pc::AsciiUpperChar(static_cast<char>(KeyChar(key)));
    for (const MenuItem& candidate : items) {
      // Captions without a hot letter answer 0, so a key without a character must be kept from
      // matching them.
      if (typed != '\0' && HotLetter(candidate.caption) == typed) return candidate.command;
    }
  }
}

Ui::Frame Ui::DrawBox(std::string_view title, const std::vector<std::string>& lines, int width) {
  // The width grows to the longest line plus borders and blanks, and to the title plus 6, but
  // stops at ScreenColumns - 2; longer lines are cut when written.
  for (const std::string& line : lines) width = std::max(width, static_cast<int>(line.size()) + 4);
  width = std::clamp(std::max(width, static_cast<int>(title.size()) + 6), 6, ScreenColumns - 2);
  const int height = static_cast<int>(lines.size()) + 2;
  // Centred, but not above FirstTextRow, so a tall box leaves the menu bar visible.
  const Frame frame{std::max(FirstTextRow, (screen_.rows() - height) / 2 + 1), (ScreenColumns - width) / 2 + 1,
                    height, width};
  background_();
  screen_.Box(frame.top, frame.left, frame.height, frame.width, colours_.dialog);
  const std::string heading = " " + std::string(title) + " ";
  screen_.Put(frame.top, frame.left + (width - static_cast<int>(heading.size())) / 2, heading, colours_.dialog);
  for (size_t i = 0; i < lines.size(); ++i) {
    screen_.Put(frame.top + 1 + static_cast<int>(i), frame.left + 2, lines[i].substr(0, static_cast<size_t>(width - 4)),
                colours_.dialog);
  }
  return frame;
}

std::optional<std::string> Ui::Ask(std::string_view title, std::string_view label, std::string initial,
                                   const CharFilter& accept, std::string_view hint) {
  std::string text = std::move(initial);
  size_t cursor = text.size(), shown = 0;
  // While fresh, the initial text is replaced as a whole by the first character accepted, or
  // cleared by Backspace or Del.
  bool fresh = !text.empty();
  std::vector<std::string> lines{std::string(label)};
  if (!hint.empty()) lines.emplace_back(hint);
  // Nothing else draws while the question is open: after the box only the
  // field changes.
  const Frame frame = DrawBox(title, lines, AskWidth);
  // The label starts at left + 2 and one blank follows it. With the frame at 9, 64 wide, and a
  // label of 10, the field starts at column 22 and is 49 wide, leaving a blank before the border.
  // A label must leave room for at least one column, here at most 58 characters.
  const int fieldCol = frame.left + 3 + static_cast<int>(label.size());
  const auto fieldWidth = static_cast<size_t>(frame.left + frame.width - 2 - fieldCol);
  for (;;) {
    // Scrolls the field just far enough to hold the cursor: at index 49 of a field 49 wide, shown
    // becomes 1 and the cursor sits in the last cell.
    if (cursor < shown) shown = cursor;
    if (cursor >= shown + fieldWidth) shown = cursor - fieldWidth + 1;
    std::string field = text.substr(std::min(shown, text.size()), fieldWidth);
    field.resize(fieldWidth, ' ');
    screen_.Put(frame.top + 1, fieldCol, field, colours_.field);
    screen_.PlaceCursor(frame.top + 1, fieldCol + static_cast<int>(cursor - shown));
    screen_.ShowCursor(true);
    const Input input = Next();
    if (input.kind != Input::Kind::Key) continue;
    const uint16_t key = Normalised(input.key);
    // Any key ends the fresh state, even Left or End, so a user who moves first edits the initial
    // text; mouse input leaves it as it was.
    const bool wasFresh = std::exchange(fresh, false);
    switch (key) {
      case KeyEsc: return std::nullopt;
      case KeyEnter: return text;
      case KeyBackspace:
      case KeyDel:
        if (wasFresh) {
          text.clear();
          cursor = 0;
        } else if (key == KeyBackspace && cursor > 0) {
          text.erase(--cursor, 1);
        } else if (key == KeyDel && cursor < text.size()) {
          text.erase(cursor, 1);
        }
        continue;
      case KeyLeft: cursor -= cursor > 0 ? 1 : 0; continue;
      case KeyRight: cursor += cursor < text.size() ? 1 : 0; continue;
      case KeyHome: cursor = 0; continue;
      case KeyEnd: cursor = text.size(); continue;
      default: break;
    }
    if (!TypesCharacter(key)) continue;
    const char ch = accept ? accept(static_cast<char>(KeyChar(key))) : static_cast<char>(KeyChar(key));
    // Clearing comes before the length test, so an initial text of full length can still be typed
    // over. A refused character leaves the text alone.
    if (wasFresh && ch != '\0') {
      text.clear();
      cursor = 0;
    }
    if (ch == '\0' || text.size() >= MaxInput) {
      machine_.speaker().Beep();
      continue;
    }
    text.insert(cursor++, 1, ch);
  }
}

void Ui::Tell(std::string_view title, const std::vector<std::string>& lines) {
  DrawBox(title, lines);
  screen_.HideCursor();
  for (;;) {
    const Input input = Next();
    // The release of the click that led here may still be on its way and must not close the
    // message unread.
    if (input.kind != Input::Kind::Release) return;
  }
}

Answer Ui::AskYesNo(std::string_view title, const std::vector<std::string>& lines) {
  std::vector<std::string> shown = lines;
  std::string buttons;
  for (const Button& button : Buttons) {
    if (!buttons.empty()) buttons += ButtonGap;
    buttons += button.text;
  }
  shown.emplace_back();
  shown.push_back(buttons);
  for (;;) {
    const Frame frame = DrawBox(title, shown);
    // The buttons are the last of the lines, and line i lies at top + 1 + i, so their row is top
    // plus the number of lines.
    const int row = frame.top + static_cast<int>(shown.size());
    for (int col = frame.left + 2; const Button& button : Buttons) {
      screen_.Put(row, col, button.text.substr(0, 1), colours_.menuHot);
      col += static_cast<int>(button.text.size() + ButtonGap.size());
    }
    screen_.HideCursor();
    const Input input = Next();
    if (input.kind == Input::Kind::Key) {
      const uint16_t key = Normalised(input.key);
      if (key == KeyEnter) return Answer::Yes;
      if (key == KeyEsc) return Answer::Cancel;
      for (const Button& button : Buttons) {
        if (pc::AsciiUpperChar(static_cast<char>(KeyChar(key))) == button.text.front()) return button.answer;
      }
    } else if (input.kind == Input::Kind::Press && input.row == row) {
      // Only a press gets here, so the release of an earlier click cannot answer the question. The
      // gaps between buttons answer nothing.
      for (int col = frame.left + 2; const Button& button : Buttons) {
        if (input.col >= col && input.col < col + static_cast<int>(button.text.size())) return button.answer;
        col += static_cast<int>(button.text.size() + ButtonGap.size());
      }
    }
  }
}

}  // namespace ide
