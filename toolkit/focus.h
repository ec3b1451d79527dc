// Hot letters, push buttons and focus: the ring of focus stops of the
// current dialog (hot captions and push buttons, each with a hot letter), the
// highlight of the stop with the focus, and moving the focus with Tab and
// Shift-Tab, Alt plus a hot letter and the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "services/libinit.h"
#include "toolkit/settings.h"

namespace toolkit {

constexpr int MaxFocusStops = 50;
constexpr int MaxCaption = 29;  // displayed characters of a caption

// The bits of a focus stop's flags byte besides the displayed length.
constexpr uint8_t StopLength = 0x1F;
constexpr uint8_t StopPushButton = 0x20;
constexpr uint8_t StopEnabled = 0x40;
constexpr uint8_t StopWaits = 0x80;

// The scan code of Alt plus the letter, after upper-casing (also of ä, ö
// and ü); 0 for a character without one.
uint8_t AltCode(uint8_t letter);

// The form in which typed characters and the hot letters of group items and
// menu items are compared: above "9" bit 5 is set (letters in lower case);
// digits and what lies below them stay.
char HotChar(char ch);

struct FocusStop {
  uint8_t row = 0, col = 0;  // the first displayed character
  uint8_t flags = 0;
  uint8_t hotIndex = 0;  // the hot letter's place in the displayed text
  uint8_t zone = 0;
};

// The state of one dialog's focus stops; a dialog opened over another saves
// it whole and puts it back when it closes.
struct HotTable {
  std::array<FocusStop, MaxFocusStops> stops{};
  std::array<uint8_t, MaxFocusStops> hotKeys{};  // the Alt scan codes, 0 for none
  int count = 0;
  int focus = 1;
  int firstZone = 1;    // the zone number of entry 1's zone
  bool chosen = false;  // the focus was set by a hot key or a click
  bool framed = false;  // a push button was drawn framed
  // ButtonColour1-8: push button, its hot letter, focused, disabled; the same for hot captions.
  std::array<uint8_t, 8> colours{};
  struct Highlight {
    int row = 0, col = 0;
    int cells = 0;  // 0: nothing highlighted
    std::array<uint8_t, MaxCaption * 2> under{};
  } highlight;
};

// The eight colours a dialog loads into its table.
std::array<uint8_t, 8> ButtonColours(const Settings& settings);

class Focus {
 public:
  Focus(services::Library& lib, const Settings& settings);

  // Empties the table for a new dialog; the next zone added is entry 1's.
  // Hands the push-button colours to the button drawing.
  void HotReset();
  // Each colour that is not 0 replaces the table's.
  void HotColours(const std::array<uint8_t, 8>& colours);

  // Add and draw a focus stop; answer its hot key (Alt scan code high, 0
  // low), 0 when the caption is longer than MaxCaption or the table is full.
  uint16_t AddHotButton(int row, int col, std::string_view caption);
  // A hot caption whose zone covers height x width cells at (row, col).
  uint16_t AddHotText(int row, int col, int height, int width, std::string_view caption);

  // Steps the focus by direction (-1, 0, +1) past disabled entries and
  // highlights it; a push button then waits for Enter, Tab, Shift-Tab, a
  // hot key or a click. Answers the entry with the focus; LastKey reads
  // Enter when it is to act.
  int FocusMove(int direction);
  // Lets LastKey move the focus: the key for Tab and Shift-Tab, -1 for a hot
  // key or a click on an enabled entry (the next FocusMove acts at once), else 0.
  int FocusKey();
  // Entry n gets the focus; the highlight comes back at the next FocusMove.
  void FocusSet(int n);
  // State 0 greys entry n and switches its zone off; any other enables it.
  // Also the program's DialogEnable, entry n being control n.
  void HotEnable(int n, int state);
  // Moves every entry and the highlight by a packed displacement (rows high, columns low).
  void ShiftFocusStops(uint16_t displacement);
  // Drops one zone per entry.
  void HotDropZones();

  HotTable& table() { return table_; }
  const HotTable& table() const { return table_; }

 private:
  struct ZoneSize {
    int height, width;  // 0: one row, as wide as the text
  };
  uint16_t AddStop(int row, int col, std::string_view caption, bool pushButton, ZoneSize zone);
  bool Enabled(int n) const;
  bool PushButton(int n) const;
  int NextEnabled(int index, int step) const;
  int EntryOfZone(int zone) const;
  int EntryOfHotKey(uint16_t key, bool enabledOnly) const;
  void Highlight(int n);
  void RemoveHighlight();
  int Choose(int n);
  int Finish();
  void Repaint(int n);

  services::Library& lib_;
  services::Screen& screen_;
  const Settings& settings_;
  HotTable table_;
};

}  // namespace toolkit
