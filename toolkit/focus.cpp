/*
 * Keeps the focus ring in one table of stops, hot keys, colours and the cells under the highlight,
 * and works on the screen cells directly. Stops are numbered from 1, and each takes one mouse zone
 * in the order of adding, so HotReset must run after all earlier zones exist and before the first
 * stop is added. FocusKey and FocusSet only record where the focus should go; FocusMove then wraps
 * that number into the ring, moves the highlight and decides whether a push button waits. The
 * chosen flag passes from FocusKey to the next FocusMove so that a button picked by hot key or
 * click acts without waiting.
 */
#include "toolkit/focus.h"

#include <algorithm>

#include "platform/pc/cp437.h"
#include "services/keyboard.h"

namespace toolkit {
namespace {

constexpr std::string_view HotLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890\xE1";
constexpr std::array<uint8_t, 37> HotScanCodes = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
    0x78, 0x79, 0x7A, 0x7B, 0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81,                    // 1-0
    0x82,                                                                          // the key left of Backspace
};
// AltCode uses a position in one table as the index into the other, so both must keep the same
// order as well as the same length.
static_assert(HotLetters.size() == HotScanCodes.size());

// The roles of the table's eight colours.
enum Colour { ButtonText, ButtonHot, ButtonFocused, ButtonDisabled, CaptionText, CaptionHot, CaptionFocused, CaptionDisabled };

constexpr uint8_t Grey = 0x08;  // dark grey, and the bright bit of a colour

uint8_t Background(uint8_t attr) { return attr & 0xF0; }
uint8_t BackgroundColour(uint8_t attr) { return static_cast<uint8_t>(attr >> 4); }

}  // namespace

// For "a" the upper-case letter is at position 0, giving 0x1E; "1" is at position 26, giving 0x78.
uint8_t AltCode(uint8_t letter) {
  const size_t at = HotLetters.find(pc::UpperChar(static_cast<char>(letter)));
  return at == std::string_view::npos ? 0 : HotScanCodes[at];
}

// The unsigned comparison keeps characters from 0x80 up above "9" even where char is signed. "K"
// (0x4B) becomes "k" (0x6B).
char HotChar(char ch) { return static_cast<uint8_t>(ch) > '9' ? static_cast<char>(ch | 0x20) : ch; }

std::array<uint8_t, 8> ButtonColours(const Settings& settings) {
  return {settings.ButtonColour1, settings.ButtonColour2, settings.ButtonColour3, settings.ButtonColour4,
          settings.ButtonColour5, settings.ButtonColour6, settings.ButtonColour7, settings.ButtonColour8};
}

Focus::Focus(services::Library& lib, const Settings& settings)
    : lib_(lib), screen_(lib.screen), settings_(settings) {
  table_.colours = ButtonColours(settings);
}

// Old stops stay in the arrays, hidden by the zero count. The highlight is forgotten without
// putting its cells back, and the colours are kept as they are.
void Focus::HotReset() {
  table_.count = 0;
  table_.focus = 1;
  table_.highlight.cells = 0;
  table_.chosen = false;
  table_.framed = false;
  table_.firstZone = lib_.mouse.ZoneCount() + 1;
  lib_.settings.ButtonAttr = table_.colours[ButtonText];
  lib_.settings.ButtonHotAttr = table_.colours[ButtonHot];
}

void Focus::HotColours(const std::array<uint8_t, 8>& colours) {
  for (size_t i = 0; i < colours.size(); ++i) {
    if (colours[i] != 0) table_.colours[i] = colours[i];
  }
}

uint16_t Focus::AddHotButton(int row, int col, std::string_view caption) {
  return AddStop(row, col, caption, true, {0, 0});
}

uint16_t Focus::AddHotText(int row, int col, int height, int width, std::string_view caption) {
  return AddStop(row, col, caption, false, {height, width});
}

uint16_t Focus::AddStop(int row, int col, std::string_view caption, bool pushButton, ZoneSize zone) {
  // The caret counts towards the limit. At most 29 characters fit both the five length bits of the
  // flags and the highlight's buffer.
  if (table_.count >= MaxFocusStops || caption.size() > MaxCaption) return 0;
  int length = static_cast<int>(caption.size());
  int hotIndex = length - 1;
  uint8_t hotKey = 0;
  // The caret is not displayed, so the hot letter moves into its place: "O^k" gives length 2, hot
  // index 1 and the scan code of K.
  if (const size_t caret = caption.find('^'); caret != std::string_view::npos) {
    if (caret + 1 < caption.size()) hotKey = AltCode(static_cast<uint8_t>(caption[caret + 1]));
    --length;
    hotIndex = static_cast<int>(caret);
  }
  const size_t entry = static_cast<size_t>(table_.count++);
  const uint8_t flags = static_cast<uint8_t>(length | StopEnabled | (pushButton ? StopWaits | StopPushButton : 0));
  // The zone number is read before the zone is added below, hence the + 1. A push button's text
  // begins one cell right of its column.
  table_.stops[entry] = {static_cast<uint8_t>(row), static_cast<uint8_t>(pushButton ? col + 1 : col), flags,
                         static_cast<uint8_t>(std::max(hotIndex, 0)), static_cast<uint8_t>(lib_.mouse.ZoneCount() + 1)};
  table_.hotKeys[entry] = hotKey;
  // Scan code high and 0 low is the form EntryOfHotKey looks for. A stop added without a hot
  // letter also answers 0, so 0 alone does not mean that nothing was added.
  const uint16_t key = static_cast<uint16_t>(hotKey << 8);

  if (!pushButton) {
    lib_.mouse.ZoneAdd(row, col, zone.height != 0 ? zone.height : 1, zone.width != 0 ? zone.width : length, key);
    // The caption takes the background it is written on, for the rest of the dialog.
    const uint8_t background = Background(screen_.AttrAt(row, col));
    uint8_t& text = table_.colours[CaptionText];
    uint8_t& hot = table_.colours[CaptionHot];
    // On background 0x70 a text colour of 0x1F becomes 0x7F. It is stored in the table so that
    // Repaint later uses the same colours.
    text = static_cast<uint8_t>(background | (text & 0x0F));
    hot = static_cast<uint8_t>(background | (hot & 0x0F));
    screen_.PrintHot(row, col, caption, text, hot);
  } else if (settings_.Buttons3D != 0) {
    // The frame starts one row and column earlier, leaving the text where the stop recorded it.
    lib_.buttons.FrameButton(row - 1, col - 1, caption, key);
    table_.framed = true;
  } else {
    lib_.buttons.Button(row, col, caption, key);
  }
  return key;
}

// The number must be from 1 to the count; it is not checked here.
bool Focus::Enabled(int n) const { return (table_.stops[static_cast<size_t>(n - 1)].flags & StopEnabled) != 0; }

bool Focus::PushButton(int n) const { return (table_.stops[static_cast<size_t>(n - 1)].flags & StopPushButton) != 0; }

// The index wrapped into the ring and stepped past disabled entries; 0 when none is enabled.
int Focus::NextEnabled(int index, int step) const {
  const int count = table_.count;
  // With three stops, index 4 wraps to 1 and index 0 to 3. Trying at most count entries ends the
  // search when all are disabled, and an empty table gives 0.
  for (int tries = 0; tries < count; ++tries, index += step) {
    if (index < 1) index = count;
    if (index > count) index = 1;
    if (Enabled(index)) return index;
  }
  return 0;
}

int Focus::EntryOfZone(int zone) const {
  // With the first zone at 5, zone 7 is entry 3. Zone 0 means no click.
  const int n = zone - table_.firstZone + 1;
  return zone != 0 && n >= 1 && n <= table_.count ? n : 0;
}

// The first entry (enabled, if asked) whose hot key is this Alt key.
int Focus::EntryOfHotKey(uint16_t key, bool enabledOnly) const {
  const uint8_t scan = static_cast<uint8_t>(key >> 8);
  // A nonzero low byte is an ordinary character. Scan code 0 must be turned away because it would
  // match the stops without a hot key.
  if ((key & 0xFF) != 0 || scan == 0) return 0;
  for (int n = 1; n <= table_.count; ++n) {
    if (table_.hotKeys[static_cast<size_t>(n - 1)] == scan && (!enabledOnly || Enabled(n))) return n;
  }
  return 0;
}

// Call RemoveHighlight first: this overwrites the saved cells, and an older highlight could then
// no longer be taken off.
void Focus::Highlight(int n) {
  const FocusStop& stop = table_.stops[static_cast<size_t>(n - 1)];
  HotTable::Highlight& highlight = table_.highlight;
  highlight = {stop.row, stop.col, stop.flags & StopLength, {}};
  const bool button = PushButton(n);
  const uint8_t attr = table_.colours[button ? ButtonFocused : CaptionFocused];
  for (int i = 0; i < highlight.cells; ++i) {
    const int col = highlight.col + i;
    const uint8_t ch = screen_.CharAt(highlight.row, col);
    const uint8_t old = screen_.AttrAt(highlight.row, col);
    highlight.under[static_cast<size_t>(2 * i)] = ch;
    highlight.under[static_cast<size_t>(2 * i + 1)] = old;
    // A framed button shows the focus as bright text on its own background.
    const uint8_t framed = static_cast<uint8_t>(Background(old) | BackgroundColour(old) | Grey);
    screen_.PutCell(highlight.row, col, ch, button && table_.framed ? framed : attr);
  }
}

void Focus::RemoveHighlight() {
  HotTable::Highlight& highlight = table_.highlight;
  for (int i = 0; i < highlight.cells; ++i) {
    screen_.PutCell(highlight.row, highlight.col + i, highlight.under[static_cast<size_t>(2 * i)],
                    highlight.under[static_cast<size_t>(2 * i + 1)]);
  }
  // With no cells left, a second call does nothing.
  highlight.cells = 0;
}

int Focus::Finish() {
  // Enter is reported even when no key was pressed, since it tells the caller that the stop is to
  // act.
  lib_.keys.SetLastKey(services::KeyEnter);
  table_.chosen = false;
  return table_.focus;
}

int Focus::Choose(int n) {
  table_.focus = n;
  RemoveHighlight();
  Highlight(n);
  return Finish();
}

int Focus::FocusMove(int direction) {
  // Direction 0 starts at the current stop and searches forwards if that one is disabled.
  int step = direction < 0 ? -1 : 1;
  int index = table_.focus + direction;
  for (;;) {
    index = NextEnabled(index, step);
    // A dialog keeps one entry enabled; without one there is nothing to move to.
    if (index == 0) return table_.focus;
    table_.focus = index;
    RemoveHighlight();
    Highlight(index);
    if ((table_.stops[static_cast<size_t>(index - 1)].flags & StopWaits) == 0 || table_.chosen) return Finish();
    // A push button waits; Tab and Shift-Tab step on from it.
    for (;;) {
      const uint16_t key = lib_.input.WaitKey(-1);
      if (key == services::KeyEnter) return Finish();
      if (key == services::KeyTab || key == services::KeyShiftTab) {
        step = key == services::KeyTab ? 1 : -1;
        break;
      }
      const int zone = lib_.input.ZoneClicked();
      if (const int clicked = EntryOfZone(zone); clicked != 0) {
        // A click on a disabled stop is ignored and the button goes on waiting, as it does for a
        // disabled stop's hot key below.
        if (Enabled(clicked)) return Choose(clicked);
        continue;
      }
      // Leaving without Finish means no Enter is reported, so the caller can handle the key or the
      // foreign zone itself.
      if (zone != 0 || (key & 0xFF) != 0) return table_.focus;
      const int hot = EntryOfHotKey(key, false);
      if (hot == 0) return table_.focus;
      if (Enabled(hot)) return Choose(hot);
    }
    index = table_.focus + step;
  }
}

int Focus::FocusKey() {
  const uint16_t key = lib_.keys.LastKey();
  if (key == services::KeyTab || key == services::KeyShiftTab) {
    // The number may leave the ring here, as from 1 to 0; the next FocusMove wraps it. Until then
    // it must not be used as an index.
    table_.focus += key == services::KeyTab ? 1 : -1;
    table_.chosen = false;
    return key;
  }
  // A click takes precedence over the key. The hot-key search then skips disabled stops, so of two
  // stops sharing a letter the first enabled one gets the focus.
  int n = EntryOfZone(lib_.input.ZoneClicked());
  if (n == 0) n = EntryOfHotKey(key, true);
  if (n == 0 || !Enabled(n)) return 0;
  table_.focus = n;
  table_.chosen = true;
  return -1;
}

void Focus::FocusSet(int n) {
  table_.focus = n;
  RemoveHighlight();
}

void Focus::HotEnable(int n, int state) {
  if (n < 1 || n > table_.count) return;
  FocusStop& stop = table_.stops[static_cast<size_t>(n - 1)];
  const bool enable = state != 0;
  // Only a real change repaints; the zone is set either way.
  if (enable != Enabled(n)) {
    stop.flags = static_cast<uint8_t>(enable ? stop.flags | StopEnabled : stop.flags & ~StopEnabled);
    Repaint(n);
  }
  lib_.mouse.ZoneDisable(stop.zone, enable ? 0 : 1);
}

// The entry's text cells in its enabled or disabled colours.
void Focus::Repaint(int n) {
  const FocusStop& stop = table_.stops[static_cast<size_t>(n - 1)];
  const bool button = PushButton(n);
  const bool framed = button && table_.framed;
  const bool enabled = Enabled(n);
  const int cells = stop.flags & StopLength;
  const uint8_t text = table_.colours[button ? (enabled ? ButtonText : ButtonDisabled) : (enabled ? CaptionText : CaptionDisabled)];
  auto paint = [&](int i, auto attrOf) {
    const int col = stop.col + i;
    // The character is read back from the screen, so the caption text need not be kept.
    screen_.PutCell(stop.row, col, screen_.CharAt(stop.row, col), attrOf(screen_.AttrAt(stop.row, col)));
  };
  for (int i = 0; i < cells; ++i) {
    // A framed button is greyed, or drawn again, in black or dark grey on its own background.
    paint(i, [&](uint8_t old) { return framed ? static_cast<uint8_t>(Background(old) | (enabled ? 0 : Grey)) : text; });
  }
  // A disabled stop shows no hot letter. The index equals the length when the caret ends the
  // caption, and there is then no cell to colour.
  if (!enabled || stop.hotIndex >= cells) return;
  const uint8_t hot = table_.colours[button ? ButtonHot : CaptionHot];
  paint(stop.hotIndex, [&](uint8_t old) {
    // Flipping the bright bit keeps the letter distinct from its background: 0x70 gives 0x7F, and
    // 0x80 gives 0x80 with black text.
    return framed ? static_cast<uint8_t>(Background(old) | (BackgroundColour(old) ^ Grey)) : hot;
  });
}

void Focus::ShiftFocusStops(uint16_t displacement) {
  // Each byte is signed by itself: 0xFF02 means one row up and two columns right.
  const int8_t rows = static_cast<int8_t>(displacement >> 8);
  const int8_t cols = static_cast<int8_t>(displacement & 0xFF);
  for (int n = 0; n < table_.count; ++n) {
    FocusStop& stop = table_.stops[static_cast<size_t>(n)];
    stop.row = static_cast<uint8_t>(stop.row + rows);
    stop.col = static_cast<uint8_t>(stop.col + cols);
  }
  // The highlight moves too, or RemoveHighlight would put the saved cells back at the old place.
  table_.highlight.row += rows;
  table_.highlight.col += cols;
}

void Focus::HotDropZones() { lib_.mouse.ZoneDrop(table_.count); }

}  // namespace toolkit
