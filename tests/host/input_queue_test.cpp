#include "host/terminal/input_queue.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "services/keyboard.h"
#include "tests/toolkit/test_toolkit.h"

namespace host {
namespace {

// The terminal's input as the front-end paces it, all of it from one read.
class OneRead : public pc::FrontEnd {
 public:
  static constexpr int IdlePolls = 8;
  static constexpr int GiveUpPolls = 200000;

  OneRead(pc::Machine& machine, std::string_view bytes) {
    Decoder decoder("xterm-256color", pc::Layout::Us);
    decoder.Push(bytes);
    queue_.Add(decoder.Take(true));
    machine.SetFrontEnd(this);
  }

  void Poll(pc::Machine& machine, int quietPolls) override {
    if (queue_.Ready(machine, quietPolls >= IdlePolls)) {
      queue_.DeliverNext(machine, quietPolls >= IdlePolls);
      idle_ = 0;
    } else if (++idle_ > GiveUpPolls) {
      machine.RequestPowerOff();  // the program waits for input that never comes, or never takes it
    }
  }

 private:
  InputQueue queue_;
  int idle_ = 0;
};

// The column goes before the row in the sequence, the reverse of the parameters: Sgr(0, 7, 13,
// 'M') gives "\x1b[<0;13;7M". A final M is a press or drag, m a release.
std::string Sgr(int button, int row, int col, char final) {
  return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" + std::to_string(row) + final;
}
std::string Click(int row, int col) { return Sgr(0, row, col, 'M') + Sgr(0, row, col, 'm'); }

// A list on rows 5-14, columns 10-29, its scroll bar in column 30.
constexpr int Row = 5, Col = 10, Rows = 10, Width = 20, BarCol = 30;

TEST(InputQueue, APressAndItsReleaseFromOneReadAreBothSeen) {
  struct Case {
    const char* what;
    std::string bytes;
    int selection;
  };
  // Selections count from 1 and the list's first line is on Row, so a click on Row + 2 picks item
  // 3.
  const Case cases[] = {
      {"a click on a line, then Enter", Click(Row + 2, Col + 3) + "\r", 3},
      {"clicks on two lines, then Enter", Click(Row + 2, Col + 3) + Click(Row + 6, Col + 3) + "\r", 7},
      {"a double click on a line", Click(Row + 3, Col + 3) + Click(Row + 3, Col + 3), 4},
      {"the thumb dragged to the track's end, then Enter",
       Sgr(0, Row + 1, BarCol, 'M') + Sgr(32, Row + 3, BarCol, 'M') + Sgr(32, Row + Rows - 2, BarCol, 'M') +
           Sgr(0, Row + Rows - 2, BarCol, 'm') + "\r",
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    toolkit::TestToolkit pc;
    OneRead terminal(pc.machine, c.bytes);
    std::vector<std::string> items;
    for (int k = 1; k <= 30; ++k) items.push_back("Item " + std::to_string(k));
    items.emplace_back();
    int16_t selection = 1;
    EXPECT_EQ(pc.tk.lists.ListRun(Row, Col, Rows, Width, items, selection, 0, 1), c.selection);
    EXPECT_EQ(pc.lib.keys.LastKey(), services::KeyEnter);
  }
}

// A drop-down list opened by a key while the button is held waits for the
// release; keys typed meanwhile wait, and the release goes in past them.
TEST(InputQueue, AReleaseGoesPastKeysAProgramWaitingForTheButtonLeaves) {
  toolkit::TestToolkit pc;
  OneRead terminal(pc.machine, Sgr(0, 20, 60, 'M') + "\x1b\x1bx" + Sgr(0, 20, 60, 'm'));
  std::vector<std::string> items = {"Item 1", "Item 2", ""};
  int16_t selection = 2;
  pc.lib.mouse.MouseLeft();  // the press, before the key that opens the list
  int chosen = 0;
  EXPECT_NO_THROW(chosen = pc.tk.lists.ListRun(Row, Col, Rows, Width, items, selection, 1, 1));
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(pc.lib.keys.LastKey(), services::KeyEsc);
  EXPECT_EQ(pc.lib.keys.GetKey(), 0x2D00);  // Alt+X, for what comes after the list
  EXPECT_EQ(pc.machine.mouse().Status().buttons, 0);
}

// Moves and drags that follow one another in the queue take each other's
// place: a program behind the mouse sees where it is now, not where it went.
TEST(InputQueue, MotionComesOnlyWhereItEnds) {
  using Action = MouseInput::Action;
  services::TestPc pc;
  InputQueue queue;
  queue.Add({MouseInput{Action::Move, -1, 2, 2}, MouseInput{Action::Move, -1, 3, 3}});
  queue.Add({MouseInput{Action::Move, -1, 4, 4}, MouseInput{Action::Press, 0, 4, 4}, MouseInput{Action::Drag, 0, 5, 5},
             MouseInput{Action::Drag, 0, 6, 6}, MouseInput{Action::Release, 0, 6, 6}, MouseInput{Action::Move, -1, 7, 7}});
  std::vector<std::array<int, 3>> seen;  // row, column, buttons
  for (int polls = 0; !queue.empty() && polls < 1000; ++polls) {
    if (!queue.Ready(pc.machine, true)) {
      pc.machine.mouse().Status();  // a program that looks at the button, then waits
      continue;
    }
    queue.DeliverNext(pc.machine, true);
    const pc::MouseStatus status = pc.machine.mouse().Status();
    seen.push_back({status.y / pc::MouseUnitsPerCell + 1, status.x / pc::MouseUnitsPerCell + 1, status.buttons});
  }
  EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{{4, 4, 0}, {4, 4, 1}, {6, 6, 1}, {6, 6, 0}, {7, 7, 0}}));
}

// The buttons held after the terminal's reports, read from the bytes: a
// legacy report's release names no button and lets go of both, an SGR
// report's of the one it names.
TEST(InputQueue, AReleaseThatNamesNoButtonLetsGoOfBoth) {
  const auto legacy = [](int code) { return std::string("\x1b[M") + static_cast<char>(32 + code) + "+&"; };
  struct Case {
    const char* what;
    std::string bytes;
    int buttons;  // bit 0 left, bit 1 right
  };
  const Case cases[] = {
      {"left, legacy release", legacy(0) + legacy(3), 0},
      {"right, legacy release", legacy(2) + legacy(3), 0},
      {"both, legacy release", legacy(0) + legacy(2) + legacy(3), 0},
      {"both, the right released", Sgr(0, 6, 11, 'M') + Sgr(2, 6, 11, 'M') + Sgr(2, 6, 11, 'm'), 1},
      {"both, the left released", Sgr(0, 6, 11, 'M') + Sgr(2, 6, 11, 'M') + Sgr(0, 6, 11, 'm'), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    services::TestPc pc;
    Decoder decoder("xterm-256color", pc::Layout::Us);
    decoder.Push(c.bytes);
    InputQueue queue;
    queue.Add(decoder.Take(true));
    for (int polls = 0; !queue.empty() && polls < 1000; ++polls) {
      pc.machine.mouse().Status();  // a program that looks at the buttons
      if (queue.Ready(pc.machine, true)) queue.DeliverNext(pc.machine, true);
    }
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(pc.machine.mouse().Status().buttons, c.buttons);
  }
}

// The prompt never asks the mouse: a press lets what follows it go in after a tick.
TEST(InputQueue, AfterAPressNoProgramLooksAtKeysStillArrive) {
  services::TestPc pc;
  OneRead terminal(pc.machine, Click(3, 3) + "ab");
  const int64_t start = pc.machine.timer().TicksSincePowerOn();
  EXPECT_EQ(pc.lib.keys.GetKey(), 0x1E61);
  EXPECT_EQ(pc.lib.keys.GetKey(), 0x3062);
  EXPECT_GE(pc.machine.timer().TicksSincePowerOn() - start, InputQueue::LongestHold);
  EXPECT_EQ(pc.machine.mouse().Status().buttons, 0);
}

}  // namespace
}  // namespace host
