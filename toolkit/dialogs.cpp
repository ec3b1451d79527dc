#include "toolkit/dialogs.h"

#include <algorithm>
#include <utility>

#include "platform/pc/cp437.h"
#include "services/keyboard.h"

namespace toolkit {
namespace {

constexpr int ScreenColumns = 80;

// What keeping the dialog below costs the string space: the bytes its
// records take. The state: the control records, the dialog's own record,
// FieldWidthMax and ListRows. HotTable: the stops and their hot keys, its
// counters and flags, its colours, and the highlight's place and cells.
constexpr size_t ControlRecordBytes = 18;
constexpr size_t DialogRecordBytes = 24;
constexpr size_t StateBytes = MaxControls * ControlRecordBytes + DialogRecordBytes + 2 * 2;
constexpr size_t StopBytes = 5 + 1;
constexpr size_t HotTableBytes = MaxFocusStops * StopBytes + 16 + 8 + 6 + 2 * MaxCaption;

// An input line's text made exactly width characters long for editing.
void Fit(std::string& text, int width) { text.resize(static_cast<size_t>(width), ' '); }

}  // namespace

Dialogs::Dialogs(services::Library& lib, Settings& settings, Windows& windows, Focus& focus, Lists& lists,
                 Choices& choices)
    : lib_(lib), screen_(lib.screen), settings_(settings), windows_(windows), focus_(focus), lists_(lists),
      choices_(choices) {
  below_.reserve(MaxDialogs);
}

int Dialogs::DialogOpen(int16_t& row, int16_t& col, int height, int width, std::string_view title, int framed) {
  if (refused_ > 0 || below_.size() >= MaxDialogs) return Refuse();
  Below below;
  below.stateBytes = services::StrAlloc(lib_.strings, StateBytes);
  below.hotBytes = services::StrAlloc(lib_.strings, HotTableBytes);
  if (below.stateBytes.empty() || below.hotBytes.empty()) return Refuse();
  const int top = row != 0 ? row : (screen_.ScreenRows() - height) / 2;
  const int left = col != 0 ? col : (ScreenColumns - width) / 2 + 1;
  if (framed != 0 && !OpenFramed(top, left, height, width, title)) return Refuse();
  row = static_cast<int16_t>(top);
  col = static_cast<int16_t>(left);
  KeepBelow(std::move(below));

  state_.row = top;
  state_.col = left;
  state_.rowVar = &row;
  state_.colVar = &col;
  state_.framed = framed != 0;
  state_.firstZone = lib_.mouse.ZoneCount();
  focus_.HotColours(ButtonColours(settings_));
  choices_.SetChoiceColours(ChoiceColours(settings_));
  SetEditorSettings();
  // A click inside the dialog that hits no control gives key 0.
  lib_.mouse.ZoneAdd(top + 1, left + 1, std::max(height - 2, 0), std::max(width - 2, 0), 0);
  focus_.HotReset();
  return -1;
}

void Dialogs::KeepBelow(Below below) {
  below.state = std::exchange(state_, State{});
  below.hot = focus_.table();
  below.fieldWidthMax = settings_.FieldWidthMax;
  below.listRows = settings_.ListRows;
  below.choiceColours = choices_.choiceColours();
  below_.push_back(std::move(below));
}

int Dialogs::Refuse() {
  ++refused_;
  return 0;
}

bool Dialogs::OpenFramed(int row, int col, int height, int width, std::string_view title) {
  if (windows_.OpenWindow(row, col, height, width, settings_.WindowColour, settings_.FrameStyle,
                          settings_.ShadowStyle) == 0) {
    return false;
  }
  // A blank frame gets a solid title row where the title sits on the top border.
  if (settings_.FrameStyle == 0 && settings_.TitleStyle < 4) {
    windows_.FillRect(row, col, 1, width, ' ', settings_.TitleColour);
  }
  windows_.WindowTitle(settings_.TitleStyle, title, settings_.TitleColour);
  windows_.WindowDragZone();
  return true;
}

void Dialogs::SetEditorSettings() {
  choices_.SetEditor(EditorSettingsOf(settings_));
  lib_.settings.ScrollTrackAttr = settings_.ScrollColour;
  lib_.settings.ScrollArrowAttr = settings_.ArrowColour;
}

void Dialogs::DialogClose() {
  if (refused_ > 0) {
    --refused_;
    return;
  }
  if (below_.empty()) return;
  // The interior zone, the focus stops' zones and whatever else came after them.
  lib_.mouse.ZoneDrop(lib_.mouse.ZoneCount() - state_.firstZone);
  if (state_.framed) windows_.CloseWindow();

  Below& below = below_.back();
  state_ = std::move(below.state);
  focus_.table() = below.hot;
  settings_.FieldWidthMax = below.fieldWidthMax;
  settings_.ListRows = below.listRows;
  choices_.SetChoiceColours(below.choiceColours);
  below_.pop_back();
  SetEditorSettings();
}

bool Dialogs::CanAdd(std::string_view caption) const {
  return refused_ == 0 && !below_.empty() && state_.controls.size() < MaxControls && caption.size() <= MaxCaption;
}

int Dialogs::DialogButton(int row, int col, std::string_view caption) {
  if (!CanAdd(caption)) return 0;
  state_.controls.push_back({});
  focus_.AddHotButton(state_.row + row, state_.col + col, caption);
  return ControlCount();
}

int Dialogs::DialogRadio(int row, int col, std::string_view caption, int itemRow, int itemCol,
                         std::string_view items, int16_t& choice) {
  if (!CanAdd(caption)) return 0;
  const GroupSize size = choices_.RadioDraw(state_.row + itemRow, state_.col + itemCol, items, choice);
  Control control{.kind = ControlKind::Radio, .fieldRow = itemRow, .fieldCol = itemCol,
                  .items = services::StrCopy(items), .value = &choice};
  return AddCaptioned(std::move(control), row, col, caption, {size.count, size.width});
}

int Dialogs::DialogCheck(int row, int col, std::string_view caption, int boxRow, int boxCol, std::string_view items,
                         int16_t& mask) {
  if (!CanAdd(caption)) return 0;
  const GroupSize size = choices_.CheckDraw(state_.row + boxRow, state_.col + boxCol, items, mask);
  Control control{.kind = ControlKind::Check, .fieldRow = boxRow, .fieldCol = boxCol,
                  .items = services::StrCopy(items), .value = &mask};
  return AddCaptioned(std::move(control), row, col, caption, {size.count, size.width});
}

int Dialogs::DialogInput(int row, int col, std::string_view caption, int fieldRow, int fieldCol, int width,
                         std::string& text) {
  if (!CanAdd(caption)) return 0;
  const Control control{
      .kind = ControlKind::Input, .fieldRow = fieldRow, .fieldCol = fieldCol, .width = width & 0xFF, .text = &text};
  ShowInput(control);
  const int visible = std::min(control.width, settings_.FieldWidthMax);
  return AddCaptioned(control, row, col, caption, {1, visible});
}

int Dialogs::DialogList(int row, int col, std::string_view caption, int listRow, int listCol, int width,
                        std::span<const std::string> items, int16_t& selection, int dropDown) {
  if (!CanAdd(caption)) return 0;
  const Control control{.kind = ControlKind::List, .fieldRow = listRow, .fieldCol = listCol, .width = width,
                        .value = &selection, .dropDown = dropDown & 0xFF, .list = items};
  const int lines = control.dropDown != 0 ? 1 : settings_.ListRows;
  // The list's zone reaches over the scroll bar beside its lines.
  return AddCaptioned(control, row, col, caption, {lines, width + 1});
}

// The caption becomes the control's focus stop, with a zone that covers it
// and the control: a click anywhere on the control reads as its hot key.
int Dialogs::AddCaptioned(Control control, int row, int col, std::string_view caption, Extent field) {
  const int height = std::max(0, control.fieldRow - row) + field.height;
  int width = std::max(0, control.fieldCol - col) + field.width;
  if (control.kind != ControlKind::List) width = std::max(width, static_cast<int>(caption.size()));
  state_.controls.push_back(std::move(control));
  focus_.AddHotText(state_.row + row, state_.col + col, height, width, caption);
  return ControlCount();
}

void Dialogs::ShowInput(const Control& control) {
  screen_.PrintField(state_.row + control.fieldRow, state_.col + control.fieldCol, *control.text, 1,
                     std::min(control.width, settings_.FieldWidthMax), settings_.FieldTextColour);
}

// From the last control to the first: where controls overlap, the earlier one shows.
void Dialogs::DrawControls() {
  for (auto control = state_.controls.rbegin(); control != state_.controls.rend(); ++control) {
    const int row = state_.row + control->fieldRow, col = state_.col + control->fieldCol;
    switch (control->kind) {
      case ControlKind::Radio: choices_.RadioDraw(row, col, control->items, *control->value); break;
      case ControlKind::Check: choices_.CheckDraw(row, col, control->items, *control->value); break;
      case ControlKind::Input: ShowInput(*control); break;
      case ControlKind::List:
        lists_.ListRun(row, col, settings_.ListRows, control->width, control->list, *control->value,
                       control->dropDown, 0);
        break;
      case ControlKind::PushButton: break;
    }
  }
}

int Dialogs::DialogRun() {
  if (refused_ > 0 || below_.empty()) {
    lib_.keys.SetLastKey(services::KeyEsc);
    return 0;
  }
  if (!AnyEnabled()) return StepWithoutFocus();
  for (;;) {
    DrawControls();
    screen_.CursorOff();
    const int n = focus_.FocusMove(state_.direction);
    state_.direction = 0;
    if (FollowDrag()) continue;
    // A stop added past the dialog's own operations has no control to run.
    if (lib_.keys.LastKey() != services::KeyEnter || n > ControlCount()) return n;
    Control& control = state_.controls[static_cast<size_t>(n - 1)];
    if (control.kind == ControlKind::PushButton) return n;
    if (screen_.host().cursor) {
      int visible = settings_.EditCursor;
      screen_.host().cursor(visible);
    }
    RunControl(control);
    EndControlRun();
    return focus_.table().focus;
  }
}

void Dialogs::RunControl(Control& control) {
  const int row = state_.row + control.fieldRow, col = state_.col + control.fieldCol;
  switch (control.kind) {
    case ControlKind::Radio:
      choices_.RadioDraw(row, col, control.items, *control.value);
      choices_.RadioRun(*control.value);
      break;
    case ControlKind::Check:
      choices_.CheckDraw(row, col, control.items, *control.value);
      choices_.CheckRun(*control.value);
      break;
    case ControlKind::Input:
      if (control.width != 0) Fit(*control.text, control.width);
      choices_.EditLine(row, col, *control.text);
      if (control.width != 0) *control.text = std::string(pc::Trim(*control.text));
      ShowInput(control);
      break;
    case ControlKind::List:
      *control.value = static_cast<int16_t>(lists_.ListRun(row, col, settings_.ListRows, control.width, control.list,
                                                           *control.value, control.dropDown, 1));
      break;
    case ControlKind::PushButton: break;
  }
}

// The keys that leave a control hand on Enter and say where the focus goes
// next; any other may drag the window or move the focus to another control.
void Dialogs::EndControlRun() {
  const uint16_t key = lib_.keys.LastKey();
  settings_.DialogKey = key;
  switch (key) {
    case services::KeyTab:
    case services::KeyEnter:
    case services::KeyDown:
    case services::KeyRight:
      lib_.keys.SetLastKey(services::KeyEnter);
      state_.direction = 1;
      return;
    case services::KeyShiftTab:
    case services::KeyUp:
    case services::KeyLeft:
      lib_.keys.SetLastKey(services::KeyEnter);
      state_.direction = -1;
      return;
    default: break;
  }
  if (FollowDrag() || key == services::KeyEsc) return;
  focus_.FocusKey();
}

// Lets the user drag the dialog's window by a click just given on its top
// border; the focus stops and the program's row and column follow it.
bool Dialogs::FollowDrag() {
  if (!state_.framed) return false;
  int row = state_.row, col = state_.col;
  const uint16_t displacement = windows_.WindowDrag(row, col);
  if (displacement == 0) return false;
  focus_.ShiftFocusStops(displacement);
  state_.row = row;
  state_.col = col;
  *state_.rowVar = static_cast<int16_t>(row);
  *state_.colVar = static_cast<int16_t>(col);
  return true;
}

bool Dialogs::AnyEnabled() const {
  const HotTable& table = focus_.table();
  return std::any_of(table.stops.begin(), table.stops.begin() + table.count,
                     [](const FocusStop& stop) { return (stop.flags & StopEnabled) != 0; });
}

// With no control to focus a step is one key or click, which LastKey then
// reads, so that the program's loop still sees Esc.
int Dialogs::StepWithoutFocus() {
  DrawControls();
  screen_.CursorOff();
  lib_.input.WaitKey(-1);
  FollowDrag();
  return 0;
}

void Dialogs::DialogSaveValues() {
  if (refused_ > 0 || state_.controls.empty() || state_.valuesSaved) return;
  state_.valuesSaved = true;
  for (Control& control : state_.controls) {
    if (control.value != nullptr) control.backup = *control.value;
    if (control.text != nullptr) control.backupText = *control.text;
  }
}

void Dialogs::DialogRestoreValues(int n) {
  if (refused_ > 0 || !state_.valuesSaved) return;
  auto restore = [](Control& control) {
    if (control.value != nullptr) *control.value = control.backup;
    if (control.text != nullptr) *control.text = control.backupText;
  };
  if (n == -1) {
    std::for_each(state_.controls.begin(), state_.controls.end(), restore);
  } else if (n >= 1 && n <= ControlCount()) {
    restore(state_.controls[static_cast<size_t>(n - 1)]);
  }
}

void Dialogs::DialogEnable(int n, int state) {
  if (refused_ == 0) focus_.HotEnable(n, state);
}

void Dialogs::DialogFocus(int n) {
  if (refused_ > 0 || n < 1 || n > ControlCount()) return;
  focus_.FocusSet(n);
  state_.direction = 0;
}

}  // namespace toolkit
