#include "apps/ide/ide.h"

#include <gtest/gtest.h>

#include <deque>

#include "apps/ide/keys.h"
#include "platform/pc/cp437.h"
#include "tests/dos/fixture.h"
#include "tests/services/test_user.h"

namespace ide {
namespace {

constexpr uint16_t KeyAltN = 0x3100;

// PB on a fresh PC, drive C: on a temporary directory, with a user at it.
struct TestIde {
  explicit TestIde(pc::MachineConfig config = {}) : machine(config), dos(machine), user(machine) {
    dos.drives().Mount('C', drive.path());
    dos.drives().SetCurrentDrive('C');
  }

  // Runs PB until it ends.
  void Run(std::string_view tail) { dos.Run(apps::IdeEntry().create(), "", tail); }

  // A row as the screen shows it, in code page 437.
  std::string Row(int row) {
    const pc::DisplayState display = machine.video().Display();
    std::string text;
    for (int col = 0; col < display.columns; ++col) {
      text += static_cast<char>(
          machine.video().Read(display.segment, static_cast<uint16_t>(display.start + ((row - 1) * 80 + col) * 2)));
    }
    return text;
  }
  int rows() { return machine.video().Display().rows; }
  std::vector<std::string> Screen() {
    std::vector<std::string> screen;
    for (int row = 1; row <= rows(); ++row) screen.push_back(Row(row));
    return screen;
  }
  bool ScreenShows(std::string_view text) {
    for (const std::string& row : Screen()) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }

  dos::TempDir drive;
  pc::Machine machine;
  dos::Dos dos;
  services::TestUser user;
};

// What the browser reads from the screen: the menu bar's signature, the
// editor window's bottom border (the first row from row 3 down starting
// with "╚" or "└", else the last row), its column 17, and the name in row 2.
struct Facts {
  bool signature = false;
  int bottomBorder = 0;
  char marker = 0;
  std::string name;
};

Facts Read(TestIde& t) {
  Facts facts;
  facts.signature = t.Row(1).substr(0, 29) == "     File     Edit     Search";
  facts.bottomBorder = t.rows();
  for (int row = 3; row <= t.rows(); ++row) {
    if (t.Row(row)[0] == '\xC8' || t.Row(row)[0] == '\xC0') {
      facts.bottomBorder = row;
      break;
    }
  }
  facts.marker = t.Row(facts.bottomBorder)[16];
  for (char ch : t.Row(2).substr(1, 70)) {
    if (std::string_view("\xC4\xCD\xBF\xDA").find(ch) == std::string_view::npos) facts.name += ch;
  }
  return facts;
}

const char* const Draw =
    "DECLARE SUB Draw (x AS INTEGER)\r\n"
    "CALL Draw(1)\r\n"
    "END\r\n"
    "Sub Draw (x AS INTEGER)\r\n"
    "END SUB\r\n"
    "SUB DrawAll\r\n"
    "END SUB\r\n";

TEST(Ide, TheScreenTheBrowserReadsOnEveryHeightAndAdapter) {
  const pc::MachineConfig configs[] = {
      {pc::Adapter::Vga, 25}, {pc::Adapter::Vga, 28}, {pc::Adapter::Ega, 43}, {pc::Adapter::Vga, 50},
      {pc::Adapter::Mda, 25},
  };
  for (const pc::MachineConfig& config : configs) {
    SCOPED_TRACE(testing::Message() << config.rows << " rows, adapter " << static_cast<int>(config.adapter));
    TestIde t(config);
    t.drive.Write("work/draw.bas", Draw);
    ASSERT_EQ(t.dos.drives().ChangeDirectory("WORK"), dos::DosError::None);
    auto expect = [&](char marker) {
      return [&t, marker](pc::Machine&) {
        const Facts facts = Read(t);
        EXPECT_TRUE(facts.signature);
        EXPECT_EQ(facts.bottomBorder, t.rows() - 1);
        EXPECT_EQ(facts.marker, marker);
        EXPECT_EQ(facts.name, "C:\\WORK\\DRAW.BAS");
      };
    };
    t.user.Then(expect('=')).Key(0x2D78).Then(expect('*'));   // typing "x" changes the text
    t.user.Key(KeyAltF).Then(expect('*')).Key(KeyEsc);        // a menu, and
    t.user.Key(KeyAltS).Key(0x2166).Then(expect('*')).Key(KeyEsc);  // a prompt are boxes right of column 1
    t.user.Key(KeyF2).Then(expect('='));
    t.user.Key(KeyAltX);
    t.Run(" DRAW.BAS");
    EXPECT_TRUE(t.user.done());
    EXPECT_EQ(t.drive.Read("work/draw.bas"), std::string("x") + Draw);
  }
}

// The keystroke feeding: at each timer tick as many keys as the BIOS ring
// takes, key words without a shift state and characters without a scan code.
void Feed(pc::Machine& machine, std::deque<uint16_t>& keys) {
  machine.AddTickHook([&machine, &keys] {
    while (!keys.empty() && machine.keyboard().Waiting() < 15) {
      machine.keyboard().Press({keys.front(), 0});
      keys.pop_front();
    }
  });
}

std::deque<uint16_t> GotoKeys(std::string_view text) {
  std::deque<uint16_t> keys{KeyEsc, KeyEsc, KeyCtrlPgDn, KeyHome, KeyAltS, 'f'};
  for (char ch : text) keys.push_back(static_cast<uint8_t>(ch));
  for (uint16_t key : {KeyEnter, uint16_t{'u'}, uint16_t{'w'}, uint16_t{'b'}, KeyEnter}) keys.push_back(key);
  return keys;
}

TEST(Ide, GotoKeysFedAllAtOnceFindTheDeclarationAndShowIt) {
  TestIde t;
  std::string source = "DECLARE SUB Draw (x AS INTEGER)\r\n";
  for (int i = 0; i < 1500; ++i) source += "CALL Draw(" + std::to_string(i) + ")\r\n";
  source += "Sub Draw (x AS INTEGER)\r\n";  // line 1502
  for (int i = 0; i < 1500; ++i) source += "  PRINT x\r\n";
  source += "END SUB\r\nSUB DrawAll\r\nEND SUB\r\n";
  t.drive.Write("draw.bas", source);
  std::deque<uint16_t> keys;
  Feed(t.machine, keys);
  t.user.Key(KeyAltF);  // a menu open when the keys come
  t.user.Then([&keys](pc::Machine&) { keys = GotoKeys("SUB Draw"); }).Wait(4);
  t.user.Then([&t](pc::Machine& machine) {
    EXPECT_NE(t.Row(t.rows() - 1).find(" 1502:1 "), std::string::npos);
    const pc::DisplayState display = machine.video().Display();
    ASSERT_GE(display.cursorRow + 1, 3);
    ASSERT_LE(display.cursorRow + 1, t.rows() - 2);
    EXPECT_EQ(display.cursorCol, 1);
    EXPECT_EQ(t.Row(display.cursorRow + 1).substr(1, 8), "Sub Draw");
  });
  t.user.Then([&keys](pc::Machine&) { keys = GotoKeys("SUB Nowhere"); }).Wait(4);
  t.user.Then([&t](pc::Machine&) {
    EXPECT_TRUE(t.ScreenShows("Match not found"));
    EXPECT_NE(t.Row(t.rows() - 1).find(" 3006:1 "), std::string::npos);  // the end line, where Ctrl+PgDn and Home left it
  });
  t.user.Key(KeyEsc).Key(KeyAltX);
  t.Run(" DRAW.BAS");
  EXPECT_TRUE(t.user.done());
}

// Ctrl+PgDn and Home reach the end line, after the last line of text, so the
// backward search finds a declaration on any line, the last one too, whether
// or not the file ends in a line break.
TEST(Ide, GotoFindsTheDeclarationOnEveryLine) {
  const std::vector<std::string> others{"' warns", "CALL Warn", "END"};
  for (size_t at = 0; at <= others.size(); ++at) {
    for (const bool finalBreak : {true, false}) {
      std::vector<std::string> lines = others;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "SUB Warn ()");
      std::string source;
      for (const std::string& line : lines) source += line + "\r\n";
      if (!finalBreak) source.resize(source.size() - 2);
      SCOPED_TRACE(testing::Message() << "line " << at + 1 << (finalBreak ? ", final break" : ", no final break"));
      TestIde t;
      t.drive.Write("warn.bas", source);
      std::deque<uint16_t> keys;
      Feed(t.machine, keys);
      t.user.Then([&keys](pc::Machine&) { keys = GotoKeys("SUB Warn"); }).Wait(4);
      t.user.Then([&t, at](pc::Machine&) {
        EXPECT_NE(t.Row(t.rows() - 1).find(" " + std::to_string(at + 1) + ":1 ="), std::string::npos)
            << t.Row(t.rows() - 1);
        EXPECT_FALSE(t.ScreenShows("Match not found"));
      });
      t.user.Key(KeyAltX);
      t.Run(" WARN.BAS");
      EXPECT_TRUE(t.user.done());
      EXPECT_EQ(t.drive.Read("warn.bas"), source);
    }
  }
}

TEST(Ide, EscWithNothingOpenChangesNothingAndClosingABoxGivesTheScreenBack) {
  TestIde t;
  t.drive.Write("draw.bas", Draw);
  std::vector<std::string> before;
  pc::DisplayState shown;
  uint64_t generation = 0;
  auto remember = [&](pc::Machine& machine) {
    before = t.Screen();
    shown = machine.video().Display();
    generation = machine.video().Generation();
  };
  auto same = [&](bool untouched) {
    return [&, untouched](pc::Machine& machine) {
      EXPECT_EQ(t.Screen(), before);
      const pc::DisplayState now = machine.video().Display();
      EXPECT_EQ(now.cursorRow, shown.cursorRow);
      EXPECT_EQ(now.cursorCol, shown.cursorCol);
      EXPECT_EQ(now.cursorVisible, shown.cursorVisible);
      if (untouched) {
        EXPECT_EQ(machine.video().Generation(), generation);
      }
    };
  };
  t.user.Key(KeyDown).Key(KeyEnd).Then(remember).Key(KeyEsc).Then(same(true));
  t.user.Key(KeyAltS).Key(KeyEsc).Then(same(false));
  t.user.Key(KeyF3).Key(KeyEsc).Then(same(false));
  t.user.Key(KeyAltX);
  t.Run(" DRAW.BAS");
  EXPECT_TRUE(t.user.done());
}

// A real PC's mouse driver draws the pointer into video memory: PB shows it
// while it waits for a key or a click (in the editor, a menu, a box) and
// writes the screen only while it is hidden, hidden again once PB has ended.
TEST(Ide, ThePointerShowsWhilePbWaitsAndNeverWhileItDraws) {
  TestIde t;
  t.drive.Write("draw.bas", Draw);
  // Between two polls, a change of the screen must come with the pointer
  // hidden and shown again.
  int drawnUnderThePointer = 0;
  uint64_t video = t.machine.video().Generation(), mouse = t.machine.mouse().Generation();
  t.machine.AddPollHook([&] {
    const uint64_t videoNow = t.machine.video().Generation(), mouseNow = t.machine.mouse().Generation();
    if (videoNow != video && mouseNow == mouse) ++drawnUnderThePointer;
    video = videoNow;
    mouse = mouseNow;
  });
  const auto shown = [](pc::Machine& machine) { EXPECT_TRUE(machine.mouse().PointerShown()); };
  t.user.Then(shown).Key(0x2D78).Key(KeyAltF).Then(shown).Key(KeyEsc).Key(KeyF3).Then(shown).Key(KeyEsc).Then(shown);
  t.user.Key(KeyAltX).Key(KeyAltN).Key(0x316E);
  t.Run(" DRAW.BAS");
  EXPECT_TRUE(t.user.done());
  EXPECT_EQ(drawnUnderThePointer, 0);
  EXPECT_FALSE(t.machine.mouse().PointerShown());
}

TEST(Ide, AFailedSaveSaysWhyAndKeepsTheChangedText) {
  TestIde t;
  t.drive.Write("draw.bas", Draw);
  ASSERT_EQ(t.dos.files().SetAttributes("DRAW.BAS", dos::attr::ReadOnly), dos::DosError::None);
  t.user.Key(0x2D78).Key(KeyF2).Then([&t](pc::Machine&) {
    EXPECT_TRUE(t.ScreenShows("Cannot save C:\\DRAW.BAS"));
    EXPECT_TRUE(t.ScreenShows("Permission denied"));
  });
  t.user.Key(KeyEsc).Then([&t](pc::Machine&) {
    EXPECT_EQ(Read(t).marker, '*');
    EXPECT_EQ(t.Row(3).substr(1, 9), "xDECLARE ");
  });
  // Leaving asks; Yes tries to save, fails, and stays.
  t.user.Key(KeyAltX).Key(0x1579).Key(KeyEsc).Then([&t](pc::Machine&) { EXPECT_TRUE(Read(t).signature); });
  t.user.Key(KeyAltX).Key(KeyAltN).Key(0x316E);
  t.Run(" DRAW.BAS");
  EXPECT_TRUE(t.user.done());
  EXPECT_EQ(t.drive.Read("draw.bas"), Draw);
}

TEST(Ide, TheNameOnTheCommandLine) {
  struct Case {
    const char* tail;
    const char* name;
    const char* firstLine;
  };
  const Case cases[] = {
      {"", "C:\\UNTITLED.BAS", ""},
      {" draw.bas", "C:\\DRAW.BAS", "DECLARE SUB Draw"},
      {" DRAW", "C:\\DRAW.BAS", "DECLARE SUB Draw"},  // .BAS when only that exists
      {"  notes  /x", "C:\\NOTES", "a note"},
      {" NEW.BAS", "C:\\NEW.BAS", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    TestIde t;
    t.drive.Write("draw.bas", Draw);
    t.drive.Write("notes", "a note\r\n");
    t.dos.console().Write("C:\\>PB");
    const std::vector<std::string> user = t.Screen();
    t.user.Then([&](pc::Machine&) {
      EXPECT_EQ(Read(t).name, c.name);
      EXPECT_EQ(t.Row(3).substr(1, std::string_view(c.firstLine).size()), c.firstLine);
    });
    t.user.Key(KeyAltX);
    t.Run(c.tail);
    EXPECT_TRUE(t.user.done());
    EXPECT_EQ(t.Screen(), user);  // the screen PB found is given back
  }
}

TEST(Ide, PbExeIsAGenuineMzImage) {
  const dos::ProgramEntry entry = apps::IdeEntry();
  EXPECT_EQ(entry.fileName, "PB.EXE");
  const std::string& image = entry.image;
  ASSERT_GE(image.size(), 32u);
  auto word = [&image](size_t at) { return static_cast<uint8_t>(image[at]) | static_cast<uint8_t>(image[at + 1]) << 8; };
  EXPECT_EQ(image.substr(0, 2), "MZ");
  EXPECT_EQ(static_cast<size_t>(word(2)), image.size() % 512);   // bytes in the last page
  EXPECT_EQ(static_cast<size_t>(word(4)), (image.size() + 511) / 512);  // pages
  EXPECT_EQ(word(8), 2);  // header paragraphs
}

}  // namespace
}  // namespace ide
