/*
 * Runs the options dialog against a simulated PC and checks the screen while it is open and the
 * settings after it closes. OptionsDialog returns only once the dialog is over, so a test first
 * queues its keys and callbacks on the fixture's user, then calls Run, and checks the state last.
 * A queued callback runs between two keys, which makes it the place to look at the open dialog.
 * Run also checks that the whole queue was used and that screen, windows and string space are back
 * as they were.
 */
#include "popup/options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/pc/speaker.h"
#include "services/keyboard.h"
#include "shell/palette.h"
#include "tests/popup/ide_popup.h"

namespace popup {
namespace {

using services::KeyEnter;
using services::KeyEsc;
using services::KeySpace;
using services::KeyTab;
using toolkit::Attrs;
using toolkit::Chars;

// Top is (25 - 19) / 2 = 3. Left is (80 - 48) / 2 + 1 = 17, which leaves 16 free columns on either
// side of the dialog.
constexpr int Top = 3, Left = 17;  // 19 x 48, centred on 25 rows

// Rows and columns of the screen for a place in the dialog.
constexpr int R(int row) { return Top + row; }
// Offsets count from the frame, so R(0) and C(0) are the frame itself and C(1) = 18 is the first
// column inside it.
constexpr int C(int col) { return Left + col; }

// The six settings the dialog edits.
struct Edited {
  // EditedOf and the tests fill this by position, so the order of the fields has to match their
  // braces.
  shell::Flag includeDisplay, headerDisplay;
  std::string includeDirectory, headerDirectory;
  int16_t sortOrder, paletteNumber;
  bool operator==(const Edited&) const = default;
};
// A copy, so a test can take it before the dialog runs and compare it with the state afterwards.
Edited EditedOf(const shell::State& s) {
  return {s.IncludeDisplay, s.HeaderDisplay, s.IncludeDirectory, s.HeaderDirectory, s.SortOrder, s.PaletteNumber};
}
// GoogleTest finds this by argument-dependent lookup and prints the six values when a comparison
// fails, in place of raw bytes.
void PrintTo(const Edited& e, std::ostream* os) {
  *os << e.includeDisplay << ", " << e.headerDisplay << ", " << e.includeDirectory << ", " << e.headerDirectory
      << ", " << e.sortOrder << ", " << e.paletteNumber;
}

// Every colour variable and menu colour.
std::vector<uint8_t> Colours(const toolkit::Settings& s) {
  // The order is fixed, variables first and menu colours after them, so two of these lists can be
  // compared element by element.
  std::vector<uint8_t> colours;
  for (const auto var : toolkit::ColourVars) colours.push_back(s.*var);
  for (const auto var : toolkit::MenuColours) colours.push_back(s.*var);
  return colours;
}
// The palette is applied to a toolkit of its own, so the expected colours owe nothing to what the
// dialog did to the toolkit under test.
std::vector<uint8_t> PaletteColours(int n) {
  toolkit::TestToolkit reference;
  shell::ApplyPalette(reference.tk, n);
  return Colours(reference.tk.settings);
}

// One error beep counts as two tones, so four tones give 2. Taking the events also removes them: a
// second call counts only what sounded since the first.
int ErrorBeeps(pc::Machine& machine) {
  int tones = 0;
  for (const pc::SoundEvent& event : machine.speaker().TakeEvents()) tones += event.kind == pc::SoundEvent::Kind::Tone;
  return tones / 2;
}

struct OptionsPc : PopupPc {
  // The message box of a missing directory, read and closed with Enter.
  void ExpectReported(const std::string& directory) {
    // The directory is captured by value because the callback runs later, inside Run, when the
    // argument of this call may be gone.
    user.Then([this, directory](pc::Machine&) {
      EXPECT_TRUE(RowShows(9, " Error ")) << Row(9);
      EXPECT_TRUE(RowShows(11, "Unknown directory: ")) << Row(11);
      EXPECT_TRUE(RowShows(12, " " + directory + " ")) << Row(12);
    });
    // Queued after the callback, so the box is still on the screen when its rows are read.
    user.Key(KeyEnter);
  }
  void Run() {
    OptionsDialog(popup);
    EXPECT_TRUE(user.done());
    ExpectAllBack();
  }
};

TEST(OptionsDialog, ShowsItsControlsInTheirPlacesWithTheSettingsReducedToTheirValues) {
  OptionsPc pc;
  pc.state.IncludeDisplay = shell::True;  // as stored
  pc.state.HeaderDirectory = "C:\\H\\";
  const toolkit::Settings& s = pc.tk.settings;
  services::Screen& screen = pc.lib.screen;
  pc.user.Then([&](pc::Machine&) {
    // ASSERT leaves only this callback, before TopWindow is dereferenced without a window. The Esc
    // queued next still closes the dialog.
    ASSERT_EQ(pc.tk.windows.WindowCount(), 1);
    EXPECT_EQ(pc.tk.windows.TopWindow()->box, (toolkit::Rect{Top, Left, 19, 48}));
    EXPECT_EQ(pc.tk.windows.TopWindow()->shadow, 4);
    EXPECT_EQ(Chars(screen, Top, C(19), 9), " OPTIONS ");
    EXPECT_EQ(Chars(screen, R(1), C(1), 46), "\xDA" + std::string(44, '\xC4') + "\xBF") << "the inner box";
    EXPECT_EQ(Chars(screen, R(10), C(1), 46), "\xC0" + std::string(44, '\xC4') + "\xD9");
    EXPECT_EQ(Attrs(screen, R(10), C(1), 46), std::vector<uint8_t>(46, 0x71));
    EXPECT_EQ(screen.CharAt(R(5), C(1)), 0xB3);

    EXPECT_EQ(Chars(screen, R(2), C(3), 15), "$INCLUDE-files:");
    EXPECT_EQ(Chars(screen, R(3), C(3), 12), " [X] Display");
    EXPECT_EQ(Chars(screen, R(2), C(28), 15), "Libray-headers:");
    EXPECT_EQ(Chars(screen, R(3), C(28), 12), " [ ] Display");
    EXPECT_EQ(Chars(screen, R(5), C(3), 19), "$INCLUDE-Directory:");
    // The 7 characters of the path and 35 zero bytes fill the 42 visible columns. The 43rd column
    // is the blank beyond the field.
    EXPECT_EQ(Chars(screen, R(6), C(3), 43), "C:\\INC\\" + std::string(35, '\0') + " ") << "42 columns of 65";
    EXPECT_EQ(Attrs(screen, R(6), C(3), 42), std::vector<uint8_t>(42, s.FieldTextColour));
    EXPECT_EQ(Chars(screen, R(8), C(3), 18), "Headers-Directory:");
    EXPECT_EQ(Chars(screen, R(9), C(3), 5), "C:\\H\\");
    EXPECT_EQ(Chars(screen, R(11), C(25), 8), "Sorting:");
    EXPECT_EQ(Chars(screen, R(12), C(25), 17), " ( ) Alphabetical");
    EXPECT_EQ(Chars(screen, R(13), C(25), 10), " (\x07) Logic") << "SortOrder 1 is the second item";
    EXPECT_EQ(Chars(screen, R(11), C(3), 8), "Palette:");
    const std::string palettes[] = {" (\x07) Standard", " ( ) Blue", " ( ) Purple", " ( ) Windows", " ( ) Monochrome"};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Chars(screen, R(12 + i), C(3), static_cast<int>(palettes[i].size())), palettes[i]);
    }
    EXPECT_EQ(Chars(screen, R(16), C(23), 10), "    Ok    ") << "each between two blanks";
    EXPECT_EQ(Chars(screen, R(16), C(35), 10), "  Cancel  ");
    EXPECT_EQ(pc.state.IncludeDisplay, 1) << "the lowest bit";
    // While the dialog is open SortOrder holds the number of the marked item, counted from 1, so
    // Logic is 2 here. After closing it is Logic's own value, 1, again.
    EXPECT_EQ(pc.state.SortOrder, 2);
  });
  pc.user.Key(KeyEsc);
  pc.Run();
  EXPECT_EQ(pc.state.IncludeDisplay, 1);
  EXPECT_EQ(pc.state.SortOrder, analysis::Logic);
  EXPECT_EQ(s.FieldWidthMax, 42) << "kept afterwards";
  EXPECT_EQ(s.ShadowStyle, 4);
}

// Alt+D and Alt+H reach the two directory fields; the first key typed
// replaces a field's text.
TEST(OptionsDialog, ADirectoryThatExistsIsKeptInCapitalsWithItsBackslash) {
  OptionsPc pc;
  // With the header display off its directory field would be greyed, and Enter in the include
  // field would not lead there.
  pc.state.HeaderDisplay = 1;
  pc.user.Key(Alt('D'));
  pc.Type("c:\\work");
  // Enter checks the include field and moves on to the header field, which receives the next text
  // typed.
  pc.user.Key(KeyEnter).Then([&](pc::Machine&) {
    EXPECT_EQ(Chars(pc.lib.screen, R(6), C(3), 8), "C:\\WORK\\") << "shown as soon as the field is left";
  });
  pc.Type("c:\\h");
  pc.user.Key(Alt('O'));
  pc.Run();
  EXPECT_EQ(pc.state.IncludeDirectory, "C:\\WORK\\");
  EXPECT_EQ(pc.state.HeaderDirectory, "C:\\H\\");
  EXPECT_EQ(ErrorBeeps(pc.machine), 0);
  // A report changes this title for good, so the old title shows that no message box was set up.
  EXPECT_EQ(pc.tk.settings.MsgTitle, " ERROR! ") << "untouched without a report";
}

// Alt+H leaves the include field without Enter, so the Enter in the header
// field checks both.
TEST(OptionsDialog, TwoMissingDirectoriesAreReportedOnOneEnterTheIncludeDirectoryFirst) {
  OptionsPc pc;
  pc.state.HeaderDisplay = 1;
  pc.state.HeaderDirectory = "C:\\H\\";
  pc.user.Key(Alt('D'));
  pc.Type("c:\\nope1");
  pc.user.Key(Alt('H'));
  // Typed without a drive: the report shows it in capitals with a backslash, and no drive put in
  // front.
  pc.Type("nope2");
  pc.user.Key(KeyEnter);
  pc.ExpectReported("C:\\NOPE1\\");
  pc.ExpectReported("NOPE2\\");
  pc.user.Then([&](pc::Machine&) {
    // Control 4 is the header directory and control 3 the include directory.
    EXPECT_EQ(pc.tk.focus.table().focus, 4) << "the field reported last";
    EXPECT_EQ(Chars(pc.lib.screen, R(6), C(3), 7), "C:\\INC\\") << "the values of the opening";
    EXPECT_EQ(Chars(pc.lib.screen, R(9), C(3), 5), "C:\\H\\");
    EXPECT_EQ(ErrorBeeps(pc.machine), 2);
  });
  pc.user.Key(KeyEsc);
  pc.Run();
  EXPECT_EQ(pc.state.IncludeDirectory, "C:\\INC\\");
  EXPECT_EQ(pc.state.HeaderDirectory, "C:\\H\\");
  EXPECT_EQ(pc.tk.settings.MsgTitle, "Error") << "later messages carry it too";
}

// Tab and Enter return to the field after the report, while Ok and Cancel close the dialog in
// spite of it. In either case the missing directory is dropped for the one the dialog opened with.
TEST(OptionsDialog, AMissingDirectoryIsReportedWhenItsFieldIsLeftAndOnOkAndCancel) {
  struct Case {
    const char* what;
    uint16_t leave;
    bool closes;
  };
  const Case cases[] = {
      {"Tab", KeyTab, false},
      {"Enter", KeyEnter, false},
      {"Ok", Alt('O'), true},
      {"Cancel", Alt('C'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh PC for each case, so no setting, colour or sound carries over from the one before.
    OptionsPc pc;
    pc.user.Key(Alt('P')).Key(Ch('b'));  // Blue, which Cancel takes back
    pc.user.Key(Alt('D'));
    pc.Type("c:\\nope");
    pc.user.Key(c.leave);
    pc.ExpectReported("C:\\NOPE\\");
    if (!c.closes) {
      pc.user.Then([&](pc::Machine&) {
        EXPECT_EQ(pc.tk.focus.table().focus, 3);
        // This count empties the sound events, which is why the count after Run expects 0 for the
        // cases that stay open.
        EXPECT_EQ(ErrorBeeps(pc.machine), 1);
      });
      // The first key replaces the restored path, so the field ends up with this text alone.
      pc.Type("c:\\work");  // editing it again
      pc.user.Key(Alt('O'));
    }
    pc.Run();
    EXPECT_EQ(pc.state.IncludeDirectory, c.closes ? "C:\\INC\\" : "C:\\WORK\\");
    EXPECT_EQ(ErrorBeeps(pc.machine), c.closes ? 1 : 0);
    // Blue is palette 2. Ok keeps it although the directory was refused, and only Cancel returns
    // to palette 1.
    EXPECT_EQ(pc.state.PaletteNumber, c.leave == Alt('C') ? 1 : 2);
  }
}

TEST(OptionsDialog, EscAndCancelGiveBackAllSixSettingsAndTheirPalette) {
  for (const uint16_t leave : {KeyEsc, Alt('C')}) {
    SCOPED_TRACE(leave);
    OptionsPc pc;
    // Not the palette the fixture starts with, so falling back to the default would not pass for
    // restoring. The toolkit needs it applied as well, since the fixture has already set the
    // colours of the first one.
    pc.state.PaletteNumber = 2;
    shell::ApplyPalette(pc.tk, 2);
    const Edited opening = EditedOf(pc.state);
    pc.user.Key(Alt('D'));
    pc.Type("c:\\work");
    pc.user.Key(KeyTab).Key(Ch('a'));      // past the greyed header field to Alphabetical
    pc.user.Key(Alt('L')).Key(KeySpace);  // header display on
    pc.user.Key(Alt('H'));
    pc.Type("c:\\h");
    // Leaving the header field is what checks its text and stores it in capitals with the
    // backslash.
    pc.user.Key(KeyTab);
    pc.user.Key(Alt('I')).Key(KeySpace);  // include display off
    pc.user.Key(Alt('P')).Key(Ch('m'));   // Monochrome
    pc.user.Then([&](pc::Machine&) {
      // The 1 for the sort order is an item number and means Alphabetical. The opening value
      // compared after Run is also 1, but there it means Logic.
      EXPECT_EQ(EditedOf(pc.state), (Edited{0, 1, "C:\\WORK\\", "C:\\H\\", 1, 5})) << "the sorting group's first item";
    });
    pc.user.Key(leave);
    pc.Run();
    EXPECT_EQ(EditedOf(pc.state), opening);
    EXPECT_EQ(Colours(pc.tk.settings), PaletteColours(2));
  }
}

TEST(OptionsDialog, ThePaletteChosenAppliesAsTheDialogCloses) {
  OptionsPc pc;
  pc.user.Key(Alt('P')).Key(Ch('w')).Then([&](pc::Machine&) {
    // The choice is made, yet the colours are still those of palette 1, so the open dialog is not
    // repainted.
    EXPECT_EQ(Colours(pc.tk.settings), PaletteColours(1)) << "not before";
  });
  pc.user.Key(KeyEnter).Key(Alt('O'));
  pc.Run();
  EXPECT_EQ(pc.state.PaletteNumber, shell::WindowsPalette);
  EXPECT_EQ(Colours(pc.tk.settings), PaletteColours(shell::WindowsPalette));
}

// The directory fields' captions grey and ungrey while the check groups
// still wait for the next key.
TEST(OptionsDialog, TheDisplayItemsGreyTheirDirectoryFields) {
  OptionsPc pc;
  const toolkit::Settings& s = pc.tk.settings;
  // This only queues a check. The two colours are copied into the callback because the parameters
  // are gone by the time it runs.
  const auto expectCaptions = [&](uint8_t include, uint8_t header) {
    pc.user.Then([&pc, include, header](pc::Machine&) {
      EXPECT_EQ(pc.lib.screen.AttrAt(R(5), C(4)), include);
      EXPECT_EQ(pc.lib.screen.AttrAt(R(8), C(4)), header);
    });
  };
  // The fixture starts with the include display on and the header display off. ButtonColour5 is
  // therefore the caption of a usable field and ButtonColour8 that of a greyed one.
  expectCaptions(s.ButtonColour5, s.ButtonColour8);
  // The focus starts on the include display, so Space switches it off without any key to get
  // there.
  pc.user.Key(KeySpace);
  expectCaptions(s.ButtonColour8, s.ButtonColour8);
  pc.user.Key(Alt('L')).Key(KeySpace);
  expectCaptions(s.ButtonColour8, s.ButtonColour5);
  pc.user.Key(KeyTab).Then([&](pc::Machine&) {
    EXPECT_EQ(pc.tk.focus.table().focus, 4) << "past the greyed include field";
  });
  pc.user.Key(KeyEsc);
  pc.Run();
}

// Without room in the string space the dialog cannot open: it changes no
// setting and waits for no key, and the palette is applied all the same.
TEST(OptionsDialog, ThatCannotOpenChangesNothing) {
  OptionsPc pc;
  pc.state.IncludeDisplay = shell::True;
  const Edited opening = EditedOf(pc.state);
  // A budget equal to what is already in use leaves nothing for the dialog to allocate.
  pc.lib.strings.SetBudget(pc.lib.strings.used());
  // Called directly and with no keys queued, since the dialog must return by itself.
  OptionsDialog(pc.popup);
  EXPECT_EQ(toolkit::Snapshot(pc.lib.screen), pc.before);
  EXPECT_EQ(EditedOf(pc.state), (Edited{1, opening.headerDisplay, opening.includeDirectory, opening.headerDirectory,
                                        opening.sortOrder, opening.paletteNumber}))
      << "only the display flag reduced to its lowest bit";
  EXPECT_EQ(pc.tk.dialogs.Depth(), 0);
}

// A changed setting takes effect at the next scan of the main program; the
// dialog leaves the name of the main program as it was.
TEST(OptionsDialog, ChangesTakeEffectAtTheNextScanOfTheMainProgram) {
  OptionsPc pc;
  // Procedures are numbered from 1, and the names are read anew at each call, so the list follows
  // the latest scan.
  const auto names = [&] {
    std::vector<std::string> listed;
    for (int n = 1; n <= pc.tables.procedureCount(); ++n) {
      listed.push_back(analysis::ProcedureName(pc.tables.procedure(n)));
    }
    return listed;
  };
  pc.state.SortOrder = analysis::Alphabetical;
  // The fixture has already scanned in the file's order. This scan puts Lookup before Plot, the
  // only pair in which the two orders differ.
  ASSERT_TRUE(pc.Scan());
  const std::vector<std::string> alphabetical{"FNMax", "Init", "Lookup", "Plot"};
  ASSERT_EQ(names(), alphabetical);
  // TOOLS.INC lies only in WORK, while the include directory is still INC.
  ASSERT_EQ(pc.tables.includeState(3), analysis::IncludeNotFound) << "TOOLS.INC";
  pc.user.Key(Alt('D'));
  pc.Type("c:\\work");
  // Enter stores the directory, Alt+S goes to the sorting group and the plain letter picks Logic
  // there.
  pc.user.Key(KeyEnter).Key(Alt('S')).Key(Ch('l')).Key(Alt('O'));
  pc.Run();
  EXPECT_EQ(pc.state.SortOrder, analysis::Logic);
  EXPECT_EQ(pc.tables.mainFileName(), "C:\\MAIN.BAS");
  EXPECT_EQ(names(), alphabetical) << "until the next scan";
  // The same scan now uses both changes: Plot comes before Lookup again, and TOOLS.INC is found
  // through the new include directory.
  ASSERT_TRUE(pc.Scan());
  EXPECT_EQ(names(), (std::vector<std::string>{"FNMax", "Init", "Plot", "Lookup"}));
  EXPECT_EQ(pc.tables.includeState(3), analysis::IncludeInDirectory);
}

}  // namespace
}  // namespace popup
