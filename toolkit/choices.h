// Choice groups and input lines, the value controls of a dialog besides
// pick lists: check groups (a bit mask, one "[X]" box per item), radio
// groups (the 1-based number of the line with the bullet), the selection
// loop both run on, and the one-line editor of input fields.
//
// A group's items are one text: ":" separates them, "^" marks an item's hot
// letter ("^Alphabetical:^Logic"). A group is drawn, then run at once: the
// run works on the group of its kind drawn last.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"
#include "services/libinit.h"
#include "toolkit/settings.h"
#include "toolkit/windows.h"

namespace toolkit {

constexpr int MarkColumn = 2;        // of the mark in a group line, between "[" and "]" or "(" and ")"
constexpr uint8_t RadioMark = 0x07;  // the bullet
constexpr uint8_t SelectionColour = 0x0F;

// Keys the editor knows beside those of the keyboard unit.
using pc::KeyBackspace, pc::KeyCtrlLeft, pc::KeyCtrlRight;
constexpr uint16_t KeyClearLine = 0x2C19;  // Ctrl with the key that gives Y on a German keyboard

// The items of an items text; a ":" at the very end adds no empty item.
std::vector<std::string_view> SplitItems(std::string_view items);

struct GroupSize {
  int count = 0;  // lines
  int width = 0;  // the longest item, caret counted, plus 5
  bool operator==(const GroupSize&) const = default;
};
GroupSize ItemsSize(std::string_view items);

// Each item's hot letter in HotChar form (focus.h), up to the first item without one.
std::string HotChars(std::string_view items);

struct PickResult {
  int selection = 0;  // 1-based
  uint16_t key = 0;      // the key that ended the loop, also LastKey
  services::Cell place;  // the selected line's first cell
};

// What the editor reads, set by the dialog: the visible width and the
// field's attribute (0: the one its first cell has when editing starts).
struct EditorSettings {
  int visibleWidth = 25;
  uint8_t fieldColour = 0;
  uint8_t selectionColour = SelectionColour;  // marks the text the first key typed replaces
};

// The six group colours: check items, hot letters and bar, then the same for radio groups.
std::array<uint8_t, 6> ChoiceColours(const Settings& settings);
// FieldWidthMax and FieldColour.
EditorSettings EditorSettingsOf(const Settings& settings);

class Choices {
 public:
  Choices(services::Library& lib, const Settings& settings, Windows& windows);

  void SetChoiceColours(const std::array<uint8_t, 6>& colours);
  const std::array<uint8_t, 6>& choiceColours() const { return colours_; }
  void SetEditor(const EditorSettings& editor) { editor_ = editor; }

  // Draws a check group at (row, col), item i ticked when bit i of mask is
  // set. An empty items text is one box in the hot captions' colours.
  GroupSize CheckDraw(int row, int col, std::string_view items, int16_t mask);
  // Runs the check group drawn last: Space, a hot letter or a click toggles
  // a line and writes mask at once; any other key ends it. Answers mask.
  int16_t CheckRun(int16_t& mask);

  // Draws a radio group with the bullet on line choice (0 shows as 1, a
  // choice beyond the lines shows none). Items all empty draw nothing: {0, 0}.
  GroupSize RadioDraw(int row, int col, std::string_view items, int16_t choice);
  // Runs the radio group drawn last: Space, a hot letter or a click moves
  // the bullet and writes choice; Enter ends taking the line under the bar;
  // any other key ends leaving choice as it is. Answers choice.
  int16_t RadioRun(int16_t& choice);

  // The selection loop over count lines of width cells at (row, col), the
  // cursor on markColumn: the cursor keys move the bar with wrap-around, the
  // pointer drags it while the left button is held (let go on the lines it
  // hands on Space), a hot character from the first count of hotChars
  // selects its line; those and any other key end the loop. keep 0 takes
  // the bar away at the end.
  PickResult PickLoop(int row, int col, int count, int width, int markColumn, int selection, uint8_t barColour,
                      std::string_view hotChars, int keep);

  // Edits text (its length is the field's, which never changes) in place at
  // (row, col) until a key it does not handle, which LastKey then reads.
  void EditLine(int row, int col, std::string& text);

 private:
  struct Group {
    int row = 0, col = 0;
    GroupSize size;
    uint8_t items = 0, hot = 0, bar = 0;
    std::string hotChars;
  };
  struct Colours {
    uint8_t items, hot, bar;
  };
  Group Draw(int row, int col, std::string_view items, Colours colours, char open, char close);
  void PutMark(const Group& group, int line, uint8_t mark);

  services::Library& lib_;
  services::Screen& screen_;
  const Settings& settings_;
  Windows& windows_;
  std::array<uint8_t, 6> colours_{};
  EditorSettings editor_;
  Group check_, radio_;
};

}  // namespace toolkit
