/*
 * Draws check box groups and radio groups, lets the user pick lines in them by key or mouse, and
 * edits a one-line text field in place. CheckDraw and RadioDraw lay a group out through Draw and
 * keep it, and CheckRun and RadioRun then work on the group kept last, so drawing comes before
 * running. Both run methods go through PickLoop, which moves a Bar and hands back a 1-based line
 * with the key that ended it. EditLine stands apart: it shows the field, waits for a key and lets
 * Act change the text and cursor, until a key ends editing.
 */
#include "toolkit/choices.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "services/keyboard.h"
#include "toolkit/focus.h"

namespace toolkit {
namespace {

constexpr uint8_t CheckMark = 'X';
constexpr int MaskBits = 16;
constexpr int ItemTextColumn = 5;  // of a group line: after the mark's brackets and a blank

uint16_t Bit(int line) { return line < MaskBits ? static_cast<uint16_t>(1u << line) : 0; }

bool Ticked(int16_t mask, int line) { return (static_cast<uint16_t>(mask) & Bit(line)) != 0; }

void ShowCursor(services::Screen& screen) {
  int flag = 1;
  if (screen.host().cursor) screen.host().cursor(flag);
}

// The selection bar on one line of a group, with the cells it covers kept.
class Bar {
 public:
  // Nothing is drawn or kept yet, so Show must come before Hide or MoveTo. The buffer has two
  // bytes for each cell, character and attribute.
  Bar(Windows& windows, services::Screen& screen, int row, int col, int width, int markColumn, uint8_t colour)
      : windows_(windows), screen_(screen), row_(row), col_(col), width_(width), markColumn_(markColumn),
        colour_(colour), under_(static_cast<size_t>(width) * 2) {}

  int line() const { return line_; }
  void Show(int line) {
    line_ = line;
    // The cells are kept before the bar is painted; the other way round Hide would put the bar's
    // own colour back.
    windows_.GetRect(row_ + line, col_, 1, width_, under_);
    screen_.Locate(row_ + line, col_ + markColumn_);
    windows_.PaintRect(row_ + line, col_, 1, width_, colour_);
  }
  // Puts back the cells as they were when Show ran, so anything printed on the line in between is
  // lost.
  void Hide() { windows_.PutRect(row_ + line_, col_, 1, width_, {under_.data(), under_.size()}); }
  void MoveTo(int line) {
    Hide();
    Show(line);
  }

 private:
  Windows& windows_;
  services::Screen& screen_;
  int row_, col_, width_, markColumn_;
  uint8_t colour_;
  std::vector<char> under_;
  int line_ = 0;
};

// While the left button is held the bar follows the pointer over the lines
// of the zone; true when the button was let go on them.
bool FollowPointer(services::Mouse& mouse, const services::Zone& lines, Bar& bar) {
  mouse.MouseShow();
  bool inside = false;
  for (bool held = true; held;) {
    // The button is read before the position, so the pass that finds it released still reads where
    // the pointer is, and that last position decides the result.
    held = mouse.MouseLeft() != 0;
    const services::Cell at = mouse.MousePos();
    inside = lines.Contains(at.row, at.col);
    if (inside && at.row - lines.row != bar.line()) {
      // The pointer is hidden while the bar moves, so that it is not among the cells the bar keeps
      // and puts back.
      mouse.MouseHide();
      bar.MoveTo(at.row - lines.row);
      mouse.MouseShow();
    }
  }
  mouse.MouseHide();
  return inside;
}

// The editor's state: the field's text, the cursor p and the first
// character shown s (both 0-based), and whether the first key typed
// replaces the whole text.
struct Field {
  std::string& text;
  int p = 0;
  int s = 0;
  bool replace = true;

  int length() const { return static_cast<int>(text.size()); }
  int Used() const { return static_cast<int>(pc::TrimRight(text).size()); }
  // Blanks come in at the end for what goes.
  void Delete(int at, int count) {
    // As many blanks are added as characters go, so the text keeps its length, which is the width
    // of the field.
    text.erase(static_cast<size_t>(at), static_cast<size_t>(count));
    text.append(static_cast<size_t>(count), ' ');
  }
  // The character at p goes. On a blank the next word moves back one
  // column, or, standing on a multiple of 8, back to the multiple of 8
  // before it (not before p); blanks up to the end stay.
  void Del() {
    const size_t next = text.find_first_not_of(' ', static_cast<size_t>(p));
    if (next == std::string::npos) return;
    const int q = static_cast<int>(next);
    // With p at 5 and the next word at 16, columns 8 to 15 go and the word lands on 8. With p at
    // 10 only 10 to 15 go. With the word at 13, a single blank goes.
    if (q > p && q % 8 == 0) {
      const int from = std::max(q - 8, p);
      Delete(from, q - from);
    } else {
      Delete(p, 1);
    }
  }
  // Past the rest of the word and the blanks after it; never further than
  // one past the text, and never back.
  void WordRight() {
    // In "ab cd" followed by blanks, Used is 5 and the limit 6: from 0 the cursor goes to 3, and
    // from 3 to 6, however many blanks follow.
    const int limit = Used() + 1;
    if (p >= limit) return;
    int i = p;
    while (i < length() && text[static_cast<size_t>(i)] != ' ') ++i;
    while (i < length() && text[static_cast<size_t>(i)] == ' ') ++i;
    p = std::min(i, limit);
  }
  // Back to the start of the word before p; from 0 or 1 to 0.
  void WordLeft() {
    // Starting one before p makes a cursor already on a word's start go to the word before: in "ab
    // cd", 5 gives 3 and 3 gives 0.
    int i = std::max(p - 1, 0);
    while (i > 0 && text[static_cast<size_t>(i)] == ' ') --i;
    while (i > 0 && text[static_cast<size_t>(i - 1)] != ' ') --i;
    p = i;
  }
  void Type(char ch, bool insert) {
    if (replace) {
      text.assign(text.size(), ' ');
      p = s = 0;
    }
    if (insert) {
      text.insert(static_cast<size_t>(p), 1, ch);
      // The last character drops off the end to keep the length. The cursor may then stand one
      // past the text, which EditLine corrects before the next key.
      text.pop_back();
    } else {
      text[static_cast<size_t>(p)] = ch;
    }
    ++p;
  }
};

// Acts on one key; true when the key ends editing.
bool Act(Field& field, uint16_t key, bool insert) {
  // The moves do not check the ends of the field; EditLine clamps p afterwards. Backspace at 0
  // makes p -1, deletes nothing and is brought back to 0 the same way.
  switch (key) {
    case services::KeyLeft: --field.p; return false;
    case services::KeyRight: ++field.p; return false;
    case services::KeyHome: field.p = 0; return false;
    case services::KeyEnd: field.p = field.Used(); return false;
    case services::KeyDel: field.Del(); return false;
    case KeyBackspace:
      if (--field.p >= 0) field.Delete(field.p, 1);
      return false;
    // Tab ends editing in the insert state and does nothing to the text otherwise.
    case services::KeyTab: return insert;
    case KeyClearLine:
      field.text.assign(field.text.size(), ' ');
      field.p = 0;
      return false;
    case KeyCtrlRight: field.WordRight(); return false;
    case KeyCtrlLeft: field.WordLeft(); return false;
    case services::KeyIns: return false;  // the keyboard switches the insert state itself
    default: break;
  }
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  const bool withScanCode = (key >> 8) != 0;
  // Keys without a character end editing, and so does a control character that comes with a scan
  // code: 0x1C0D, Enter, ends it, while 0x1E41 types an A. A control character without a scan code
  // is typed into the text.
  if (ch == 0 || (withScanCode && ch < ' ')) return true;
  field.Type(static_cast<char>(ch), insert);
  return false;
}

}  // namespace

// The parts are views into items, which must outlive them. A colon at the very end adds no item,
// so "a:b:" gives two, but "a::b" gives three, and an empty text gives one empty item.
std::vector<std::string_view> SplitItems(std::string_view items) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t colon = items.find(':');
    parts.push_back(items.substr(0, colon));
    if (colon == std::string_view::npos || colon + 1 == items.size()) return parts;
    items.remove_prefix(colon + 1);
  }
}

// The caret counts in an item's length: "^Red:Blue" gives 2 lines and a width of 4 + 5 = 9.
GroupSize ItemsSize(std::string_view items) {
  const std::vector<std::string_view> parts = SplitItems(items);
  size_t longest = 0;
  for (const std::string_view item : parts) longest = std::max(longest, item.size());
  return {static_cast<int>(parts.size()), static_cast<int>(longest) + ItemTextColumn};
}

std::string HotChars(std::string_view items) {
  std::string hot;
  for (const std::string_view item : SplitItems(items)) {
    const size_t caret = item.find('^');
    // A character's place in the result is its item's line, so the list stops at the first item
    // without one; going on would shift later characters to wrong lines. A caret at the end of an
    // item counts as none.
    if (caret == std::string_view::npos || caret + 1 == item.size()) break;
    hot += HotChar(item[caret + 1]);
  }
  return hot;
}

// The first three are for check boxes and the last three for radio groups, each as items, hot
// character and bar.
std::array<uint8_t, 6> ChoiceColours(const Settings& settings) {
  return {settings.ChoiceColour1, settings.ChoiceColour2, settings.ChoiceColour3,
          settings.ChoiceColour4, settings.ChoiceColour5, settings.ChoiceColour6};
}

EditorSettings EditorSettingsOf(const Settings& settings) {
  return {settings.FieldWidthMax, settings.FieldColour, SelectionColour};
}

Choices::Choices(services::Library& lib, const Settings& settings, Windows& windows)
    : lib_(lib), screen_(lib.screen), settings_(settings), windows_(windows), colours_(ChoiceColours(settings)),
      editor_(EditorSettingsOf(settings)) {}

void Choices::SetChoiceColours(const std::array<uint8_t, 6>& colours) { colours_ = colours; }

Choices::Group Choices::Draw(int row, int col, std::string_view items, Colours colours, char open, char close) {
  Group group{row, col, ItemsSize(items), colours.items, colours.hot, colours.bar, HotChars(items)};
  // The whole block gets the item colour first, as the marks and texts are then printed over it.
  windows_.PaintRect(row, col, group.size.count, group.size.width, colours.items);
  const std::vector<std::string_view> parts = SplitItems(items);
  for (size_t i = 0; i < parts.size(); ++i) {
    const int line = row + static_cast<int>(i);
    const char frame[] = {open, ' ', close, ' '};
    screen_.PrintChars(line, col + 1, {frame, sizeof frame});
    screen_.PrintHot(line, col + ItemTextColumn, parts[i], 0, colours.hot);
  }
  return group;
}

void Choices::PutMark(const Group& group, int line, uint8_t mark) {
  const char cell = static_cast<char>(mark);
  screen_.PrintChars(group.row + line, group.col + MarkColumn, {&cell, 1});
}

GroupSize Choices::CheckDraw(int row, int col, std::string_view items, int16_t mask) {
  // Empty items still make one line, a lone box without text, which takes button colours for the
  // box and the bar.
  const Colours colours = items.empty() ? Colours{settings_.ButtonColour5, colours_[1], settings_.ButtonColour7}
                                        : Colours{colours_[0], colours_[1], colours_[2]};
  check_ = Draw(row, col, items, colours, '[', ']');
  for (int line = 0; line < check_.size.count; ++line) PutMark(check_, line, Ticked(mask, line) ? CheckMark : ' ');
  return check_.size;
}

int16_t Choices::CheckRun(int16_t& mask) {
  const Group& group = check_;
  for (int line = 1;;) {
    // With keep 0 the bar is gone on return, so the mark printed next is not overwritten by the
    // cells the bar had kept.
    const PickResult pick = PickLoop(group.row, group.col, group.size.count, group.size.width, MarkColumn, line,
                                     group.bar, group.hotChars, 0);
    if (pick.selection == 0 || (pick.key & 0xFF) < ' ') return mask;
    line = pick.selection;
    mask = static_cast<int16_t>(mask ^ Bit(line - 1));
    PutMark(group, line - 1, Ticked(mask, line - 1) ? CheckMark : ' ');
  }
}

GroupSize Choices::RadioDraw(int row, int col, std::string_view items, int16_t choice) {
  const std::vector<std::string_view> parts = SplitItems(items);
  if (std::all_of(parts.begin(), parts.end(), [](std::string_view item) { return item.empty(); })) {
    radio_ = Group{};
    return {};
  }
  radio_ = Draw(row, col, items, {colours_[3], colours_[4], colours_[5]}, '(', ')');
  // A choice of 0 shows the first line marked, the same line on which PickLoop starts the bar for
  // 0.
  const int shown = choice == 0 ? 1 : choice;
  for (int line = 0; line < radio_.size.count; ++line) PutMark(radio_, line, line + 1 == shown ? RadioMark : ' ');
  return radio_.size;
}

int16_t Choices::RadioRun(int16_t& choice) {
  const Group& group = radio_;
  // A group that drew nothing keeps the focus until a key moves it on.
  if (group.size.count == 0) {
    lib_.input.WaitKey(-1);
    return choice;
  }
  for (;;) {
    const PickResult pick = PickLoop(group.row, group.col, group.size.count, group.size.width, MarkColumn, choice,
                                     group.bar, group.hotChars, 0);
    // Leaving by a key other than Enter keeps the old choice, even if the bar has moved. Enter
    // takes the bar's line and leaves; a blank, a hot character or a click takes it and stays.
    if ((pick.key & 0xFF) < ' ' && pick.key != services::KeyEnter) return choice;
    choice = static_cast<int16_t>(pick.selection);
    for (int line = 0; line < group.size.count; ++line) PutMark(group, line, line + 1 == choice ? RadioMark : ' ');
    if (pick.key == services::KeyEnter) return choice;
  }
}

PickResult Choices::PickLoop(int row, int col, int count, int width, int markColumn, int selection,
                             uint8_t barColour, std::string_view hotChars, int keep) {
  if (count < 1 || width < 1) return {0, lib_.keys.LastKey(), {row, col}};
  // Hot characters past a NUL or past the number of lines are cut off, so a match is always a line
  // of the group. Of two equal ones the first wins.
  const std::string_view hot = hotChars.substr(0, std::min(hotChars.find('\0'), static_cast<size_t>(count)));
  const int zone = lib_.mouse.ZoneAdd(row, col, count, width, 0);
  Bar bar(windows_, screen_, row, col, width, markColumn, barColour);
  bar.Show(selection >= 1 && selection <= count ? selection - 1 : 0);
  uint16_t key = 0;
  for (bool picking = true; picking;) {
    key = lib_.input.WaitKey(-1);
    const int line = bar.line();
    switch (key) {
      case services::KeyDown: bar.MoveTo((line + 1) % count); continue;
      case services::KeyUp: bar.MoveTo((line + count - 1) % count); continue;
      case services::KeyHome: bar.MoveTo(0); continue;
      case services::KeyEnd: bar.MoveTo(count - 1); continue;
      default: break;
    }
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    if (key == 0 && zone != 0 && lib_.input.ZoneClicked() == zone) {
      if (FollowPointer(lib_.mouse, lib_.mouse.zone(zone), bar)) {
        // A click let go on the lines counts as a blank, and the last key is set to match, so
        // later readers see the same key as the result. Let go elsewhere, it picks nothing and the
        // loop goes on.
        key = services::KeySpace;
        lib_.keys.SetLastKey(key);
        picking = false;
      }
    } else if (ch > ' ') {
      const size_t item = hot.find(HotChar(static_cast<char>(ch)));
      if (item != std::string_view::npos) {
        bar.MoveTo(static_cast<int>(item));
        picking = false;
      }
    } else {
      // Blank, control and function keys end the loop on the bar's present line, as does a click
      // outside the zone; the caller tells them apart by the key.
      picking = false;
    }
  }
  if (keep == 0) bar.Hide();
  if (zone != 0) lib_.mouse.ZoneDrop(1);
  return {bar.line() + 1, key, {row + bar.line(), col}};
}

// Edits the caller's string directly, so changes stay whichever key ends it. The string's length
// is the most that can be typed, and an empty one returns without waiting.
void Choices::EditLine(int row, int col, std::string& text) {
  if (text.empty()) return;
  Field field{text};
  const int length = field.length();
  // A field shows at least the cell with the cursor.
  const int visible = std::max(editor_.visibleWidth, 1);
  const uint8_t attr = editor_.fieldColour != 0 ? editor_.fieldColour : screen_.AttrAt(row, col);
  field.p = field.Used();
  for (;;) {
    // Every key may leave p outside the field; the last cell is as far as it goes.
    field.p = std::clamp(field.p, 0, length - 1);
    field.s = std::min(field.s, field.p);
    // Scrolls so that the cursor stands in the last visible cell at most: with 20 visible and p at
    // 25, s becomes 25 - 19 = 6.
    if (field.p - field.s >= visible - 1) field.s = field.p - (visible - 1);
    ShowCursor(screen_);
    screen_.PrintField(row, col, text, field.s + 1, std::min(length, visible), attr);
    // The cells before the cursor are shown as selected while the next key typed would replace the
    // text.
    if (field.replace) windows_.PaintRect(row, col, 1, field.p - field.s, editor_.selectionColour);
    screen_.Locate(row, col + field.p - field.s);
    const uint16_t key = lib_.input.WaitKey(-1);
    const bool ends = Act(field, key, lib_.keys.InsertState() != 0);
    // Cleared after any key, so a cursor move or a deletion first keeps the text for editing.
    field.replace = false;
    screen_.CursorOff();
    if (ends) return;
  }
}

}  // namespace toolkit
