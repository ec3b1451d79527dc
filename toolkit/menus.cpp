/*
 * Walks the user through a menu tree held in one text, a level at a time. PopMenu keeps its own
 * stack of open levels in step with the window stack and loops: ShowLevel parses a level, opens or
 * redraws its window, and hands over to PickInLevel, which repeats MenuPick until a pick counts.
 * Choices are written back into the text, so one text must serve until its last level is closed.
 * MenuPick reports how it ended through the library's last key, and PopMenu reads that key to go
 * deeper, go back or return. Closing takes the top window, so the menu windows must be uppermost
 * then.
 */
#include "toolkit/menus.h"

#include <algorithm>
#include <vector>

#include "services/keyboard.h"
#include "toolkit/focus.h"

namespace toolkit {
namespace {

using services::DynString;

constexpr size_t npos = std::string_view::npos;
constexpr size_t HeaderBytes = 3;  // the flags word and the current item, "dh[" until first shown
constexpr size_t CurrentItem = 3;  // its place after the "{"
constexpr std::string_view Unshown = "dh[";
constexpr uint8_t SeparatorChar = 0xC4;
constexpr char SeparatorHot = 0x1B;  // no typed letter matches it
constexpr int CursorOffset = 1;

// Standard, Blue, Purple, Windows, Monochrome, for MenuColour1-12.
constexpr std::array<std::array<uint8_t, MenuColourCount>, 5> BuiltInMenuPalettes = {{
    {0x70, 0x47, 0x70, 0x74, 0x20, 0x78, 0x70, 0x78, 0x74, 0x20, 0x7F, 0x0A},
    {0x30, 0x17, 0x30, 0x3F, 0x0F, 0x38, 0x30, 0x38, 0x3F, 0x0F, 0x17, 0x0E},
    {0x50, 0x17, 0x57, 0x5E, 0x0F, 0x50, 0x57, 0x58, 0x5E, 0x0F, 0x5F, 0x0A},
    {0xF0, 0x5F, 0xF8, 0xF0, 0x0F, 0xF8, 0xF8, 0xF1, 0xF0, 0x0F, 0x07, 0x0A},
    {0x70, 0x07, 0x70, 0x7F, 0x0F, 0x78, 0x70, 0x78, 0x7F, 0x0F, 0x07, 0x0A},
}};

struct MenuItem {
  std::string_view text;
  size_t submenu = npos;  // its "{" in the menu text
};

struct MenuLevel {
  bool valid = false;
  std::string_view title;
  std::array<MenuItem, MaxMenuItems> items{};
  int count = 0;  // may pass MaxMenuItems, though only that many are kept
  int longest = 0;
  int Height() const { return count + 2; }
  int Width() const { return longest + 3; }  // frames the longest item less its caret, with a blank each side
};

// Just past the "}" that closes the level whose "{" is at start.
size_t LevelEnd(std::string_view text, size_t start) {
  // Depth rises at a "{" and falls at a "}". In "{dh[T]A:}" from 0 the title's "]" is at 5, the
  // scan goes on at 6 and the answer is 9. A level that is never closed ends with the text.
  int depth = 0;
  size_t at = start;
  while (at < text.size()) {
    if (text[at] == '{') {
      ++depth;
      // The header may hold any byte: the title begins after it.
      at = text.find(']', at + 1 + HeaderBytes);
      if (at == npos) return text.size();
      ++at;
    } else if (text[at++] == '}' && --depth == 0) {
      return at;
    }
  }
  return text.size();
}

MenuLevel ParseLevel(std::string_view text, size_t start) {
  MenuLevel level;
  // The level stays invalid when its header or title is cut short. The title and items are views
  // into text, so a parse is good only while the text keeps its storage.
  if (start + 1 + HeaderBytes > text.size() || text[start] != '{') return level;
  const size_t titleStart = start + 1 + HeaderBytes;
  const size_t titleEnd = text.find(']', titleStart);
  if (titleEnd == npos) return level;
  level.title = text.substr(titleStart, titleEnd - titleStart);
  size_t at = titleEnd + 1;
  while (at < text.size() && text[at] != '}') {
    const size_t colon = text.find_first_of(":}", at);
    // An item counts only once its ":" is found; loose characters before the "}" are dropped.
    if (colon == npos || text[colon] == '}') break;
    MenuItem item{text.substr(at, colon - at)};
    at = colon + 1;
    if (at < text.size() && text[at] == '{') {
      item.submenu = at;
      at = LevelEnd(text, at);
    }
    if (level.count < MaxMenuItems) level.items[static_cast<size_t>(level.count)] = item;
    // Counting goes on past the array's end so that ShowLevel can see the excess and refuse the
    // level.
    ++level.count;
    level.longest = std::max(level.longest, static_cast<int>(item.text.size()));
  }
  level.valid = true;
  return level;
}

// Items count from 1 and bits from 0: item 3 is greyed by flags 0x0004, item 16 by the top bit.
bool Greyed(uint16_t flags, int item) { return ((flags >> (item - 1)) & 1) != 0; }

}  // namespace

Menus::Menus(services::Library& lib, Settings& settings, Windows& windows)
    : lib_(lib), screen_(lib.screen), settings_(settings), windows_(windows) {}

int Menus::PopMenu(int row, int col, std::string& text) {
  Level pending{row, col, 0};
  // With levels still open from an earlier call, row and col are not used: the innermost level is
  // shown again where it stands.
  bool newWindow = levels_ == 0;
  for (;;) {
    const int choice = ShowLevel(text, newWindow ? pending : open_[static_cast<size_t>(levels_ - 1)], newWindow);
    // A submenu that cannot be shown has not been pushed yet, so its parents stay open for the
    // caller to close.
    if (choice == 0) return 0;
    // Pushed only after showing, since ShowLevel may have moved pending to fit the screen and the
    // stack must hold the real position.
    if (newWindow) open_[static_cast<size_t>(levels_++)] = pending;
    const Level& level = open_[static_cast<size_t>(levels_ - 1)];
    // Remembered in the text, so that the bar starts on this item when the level is shown again.
    text[level.start + CurrentItem] = static_cast<char>(choice);
    if (static_cast<size_t>(levels_) <= results_.size()) results_[static_cast<size_t>(levels_ - 1)] = static_cast<int16_t>(choice);

    const uint16_t key = lib_.keys.LastKey();
    // A key with no character code, or a click outside the rows, goes back to the caller with the
    // levels left open.
    if ((key & 0xFF) == 0) return choice;
    if (key == services::KeyEsc) {
      windows_.CloseWindow();
      if (--levels_ == 0) return choice;
      // The parent is now innermost and its window still stands, so the next round redraws it
      // instead of opening one.
      newWindow = false;
      continue;
    }
    const MenuLevel parsed = ParseLevel(text, level.start);
    const size_t submenu = parsed.items[static_cast<size_t>(choice - 1)].submenu;
    if (key != services::KeyEnter || submenu == npos || levels_ == MaxMenuLevels) return choice;
    // The chosen item is on row level.row + choice, and the submenu opens one row lower. For a
    // level at (2, 5) and choice 3 that is row 6, and column 7 without cascading.
    const int submenuCol = settings_.MenuCascade != 0 ? level.col + parsed.Width() : level.col + 2;
    pending = {level.row + choice + 1, submenuCol, submenu};
    newWindow = true;
  }
}

// Shows the level, in a new window or in the one it has, and lets the user
// pick; answers the item, 0 when the level cannot be shown.
int Menus::ShowLevel(std::string& text, Level& level, bool newWindow) {
  screen_.CursorOff();
  const MenuLevel parsed = ParseLevel(text, level.start);
  if (!parsed.valid || parsed.count == 0 || parsed.count > MaxMenuItems) return 0;
  const size_t header = level.start + 1;
  const bool firstShowing = text.compare(header, HeaderBytes, Unshown) == 0;
  const uint8_t current = static_cast<uint8_t>(text[level.start + CurrentItem]);
  // A header that has been shown must hold an item from 1 to 16; any other value means the text is
  // damaged, and nothing is drawn.
  if (!firstShowing && (current < 1 || current > MaxMenuItems)) return 0;

  const int height = parsed.Height(), width = parsed.Width();
  const int shadowCols = settings_.MenuShadow == 2 ? 2 : settings_.MenuShadow == 4 ? 1 : 0;
  const int lastCol = settings_.MenuLastCol - shadowCols;
  // Moved up just enough to fit: with last row 24, a window 7 high asked for at row 20 goes to row
  // 18. One too tall for that starts at row 1.
  if (level.row + height - 1 > settings_.MenuLastRow) level.row = std::max(1, settings_.MenuLastRow - height + 1);
  if (level.col + width - 1 > lastCol) level.col = std::max(1, lastCol - width + 1);
  if (newWindow) {
    if (windows_.OpenWindow(level.row, level.col, height, width, settings_.MenuColour6, settings_.MenuFrameStyle,
                            settings_.MenuShadow) == 0) {
      return 0;
    }
    windows_.WindowDragZone();
    if (!parsed.title.empty()) windows_.WindowTitle(settings_.MenuTitlePos, parsed.title, settings_.MenuColour11);
  }
  // Left until the window is open, so a failed opening keeps the unshown mark. The replacement has
  // the same length, which keeps the positions of items and submenus right; the braces keep its
  // zero bytes, where a plain literal would end at the first.
  if (firstShowing) text.replace(header, HeaderBytes, std::string{'\0', '\0', '\1'});
  // Low byte first. The casts to unsigned keep a byte above 7Fh from spreading its sign into the
  // other half.
  const uint16_t flags = static_cast<uint16_t>(static_cast<uint8_t>(text[header]) | static_cast<uint8_t>(text[header + 1]) << 8);

  // A level shown again is drawn afresh, without the bar its last pick left.
  windows_.PaintRect(level.row + 1, level.col + 1, height - 2, width - 2, settings_.MenuColour7);
  std::string hot(static_cast<size_t>(parsed.count), '\0');
  for (int k = 0; k < parsed.count; ++k) {
    const std::string_view item = parsed.items[static_cast<size_t>(k)].text;
    const int row = level.row + 1 + k;
    if (!item.empty() && item[0] == '-') {
      windows_.FillRect(row, level.col + 1, 1, width - 2, SeparatorChar, settings_.MenuColour6);
      hot[static_cast<size_t>(k)] = SeparatorHot;
      continue;
    }
    const bool greyed = Greyed(flags, k + 1);
    screen_.PrintHot(row, level.col + 2, item, greyed ? settings_.MenuColour8 : settings_.MenuColour7,
                     greyed ? settings_.MenuColour8 : settings_.MenuColour9);
    if (const size_t caret = item.find('^'); caret != npos && caret + 1 < item.size()) {
      // Both this letter and the typed one in MenuPick pass through HotChar, so they compare
      // alike. A caret at the very end leaves the item without one.
      hot[static_cast<size_t>(k)] = HotChar(item[caret + 1]);
    }
  }
  return PickInLevel(level, parsed.count, width, firstShowing ? 1 : current, flags, hot);
}

// Picks until an ending that returns from the level: Enter on a greyed item
// picks again, and so does a drag of the window by its top border.
int Menus::PickInLevel(Level& level, int count, int width, int current, uint16_t greyed, std::string_view hot) {
  const int interiorWidth = width - 2;
  // MenuPick is told to leave its bar, so this image without a bar is put back before each further
  // pick. It carries no position and therefore fits after a drag too.
  const DynString clean = windows_.SaveRect(level.row + 1, level.col + 1, count, interiorWidth);
  for (int choice = current;;) {
    choice = MenuPick(level.row + 1, level.col + 1, count, interiorWidth, CursorOffset, choice, settings_.MenuColour10,
                      hot, 1);
    const uint16_t key = lib_.keys.LastKey();
    // The tests run left to right: WindowDrag moves the window and updates level, so it must be
    // tried only for a click. A greyed item's hot letter also arrives here as Enter.
    const bool again = (key == services::KeyEnter && Greyed(greyed, choice)) ||
                       (key == 0 && lib_.input.ZoneClicked() != 0 && windows_.WindowDrag(level.row, level.col) != 0);
    if (!again) return choice;
    windows_.RestoreRect(level.row + 1, level.col + 1, clean.view());
  }
}

void Menus::MenuClose(int n) {
  if (n < 0 || n > levels_) n = levels_;
  for (; n > 0; --n, --levels_) windows_.CloseWindow();
}

void Menus::MenuPalette(int n) {
  if (!paletteCaptured_) {
    // Taken before anything is overwritten, so palette 0 is whatever the program had set by the
    // first call.
    for (size_t i = 0; i < MenuColours.size(); ++i) palette0_[i] = settings_.*MenuColours[i];
    paletteCaptured_ = true;
  }
  if (n < 0 || n > static_cast<int>(BuiltInMenuPalettes.size())) n = static_cast<int>(BuiltInMenuPalettes.size());
  const std::array<uint8_t, MenuColourCount>& palette = n == 0 ? palette0_ : BuiltInMenuPalettes[static_cast<size_t>(n - 1)];
  // A palette whose first two colours are both zero counts as empty, and the present colours stay.
  if (palette[0] == 0 && palette[1] == 0) return;
  for (size_t i = 0; i < MenuColours.size(); ++i) settings_.*MenuColours[i] = palette[i];
}

// Separators are known by the first cell of their row on the screen, so MenuPick needs no item
// list but does need the rows drawn beforehand.
bool Menus::Separator(int row, int col) const { return screen_.CharAt(row, col) == SeparatorChar; }

int Menus::MenuPick(int row, int col, int count, int width, int offset, int start, uint8_t bar, std::string_view hot,
                    int keep) {
  // Leaves before the zone is added, so there is none to drop on this path.
  if (count < 1 || width < 1) return 0;
  const int zone = lib_.mouse.ZoneAdd(row, col, count, width, 0);
  int current = start < 1 || start > count ? 0 : start - 1;
  int step = 1;  // the last movement: separators are passed in its direction
  std::vector<char> under(static_cast<size_t>(width) * 2);

  auto highlight = [&] {
    // Passes separators in the direction of travel and wraps: from item 0 of 5 a step of -1 gives
    // 4. The limit on tries ends the search when all rows are separators.
    for (int tries = 0; tries < count && Separator(row + current, col); ++tries) current = (current + step + count) % count;
    // Read before painting, or the bar's own colour would be saved as the row's.
    windows_.GetRect(row + current, col, 1, width, under);
    windows_.PaintRect(row + current, col, 1, width, bar);
    screen_.Locate(row + current, col + offset);
  };
  auto moveTo = [&](int item, int direction) {
    // The saved cells belong to the row the bar is on now, so they go back before current changes.
    windows_.PutRect(row + current, col, 1, width, {under.data(), under.size()});
    current = item;
    step = direction;
    highlight();
  };
  // The bar follows the pointer over the rows while the button is held;
  // true when it was let go over them.
  auto follow = [&] {
    const services::Zone rows = lib_.mouse.zone(zone);
    for (;;) {
      // The button is read before the position, so the pass that finds it released still takes the
      // bar to the pointer's last row.
      const bool held = lib_.mouse.MouseLeft() != 0;
      const services::Cell at = lib_.mouse.MousePos();
      if (!rows.Contains(at.row, at.col)) return false;
      const int item = at.row - row;
      if (item != current && !Separator(at.row, col)) moveTo(item, item < current ? -1 : 1);
      if (!held) return true;
    }
  };

  highlight();
  for (bool picking = true; picking;) {
    const uint16_t key = lib_.input.WaitKey(-1);
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    switch (key) {
      case services::KeyDown: moveTo((current + 1) % count, 1); continue;
      case services::KeyUp: moveTo((current + count - 1) % count, -1); continue;
      case services::KeyHome: moveTo(0, 1); continue;
      // Backwards, so a separator in the last row sends the bar up rather than round to the top.
      case services::KeyEnd: moveTo(count - 1, -1); continue;
      case services::KeyEnter:
      case services::KeyEsc:
      case services::KeyTab: picking = false; continue;
      default: break;
    }
    if (key == 0 && lib_.input.ZoneClicked() == zone) {
      // Letting go outside the rows chooses nothing: the bar stays where it was and picking goes
      // on.
      if (follow()) {
        lib_.keys.SetLastKey(services::KeyEnter);
        picking = false;
      }
    } else if (ch == 0) {
      // Other keys without a character code, and clicks in other zones, end the pick with the last
      // key untouched for the caller to judge.
      picking = false;
    } else if (ch >= ' ') {
      // Only the first count letters are searched. Items without a letter hold 0 and separators
      // 1Bh, both below the blank, so no typed character reaches them.
      const size_t item = hot.substr(0, static_cast<size_t>(count)).find(HotChar(static_cast<char>(ch)));
      if (item == npos) continue;
      moveTo(static_cast<int>(item), 1);
      lib_.keys.SetLastKey(services::KeyEnter);
      picking = false;
    }
  }
  if (keep == 0) windows_.PutRect(row + current, col, 1, width, {under.data(), under.size()});
  lib_.mouse.ZoneDrop(1);
  return current + 1;
}

}  // namespace toolkit
