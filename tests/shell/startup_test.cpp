/*
 * Runs the option reader, the whole start-up and the palette switch against an emulated machine
 * whose drives are temporary directories, and checks what a user or the next start would see. The
 * start-up tests build a fresh Start and put a setup record on its disk where one is wanted. They
 * then call Run with a command tail and compare the ending, the summary, the working state, the
 * record to save, the screen text and the speaker events. The record has to be on disk before Run,
 * which loads it. Many tests are tables whose rows name the tail or the fault in the trace, so a
 * failure can be tied to its row.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "services/keyboard.h"
#include "shell/hotkey.h"
#include "shell/palette.h"
#include "tests/services/test_user.h"
#include "tests/shell/fixture.h"

namespace shell {
namespace {

using Sound = std::vector<pc::SoundEvent>;
// The signal that goes with a syntax error that ends the start. TwoTones goes with a directory
// that does not exist, after which the start carries on.
const Sound OneBeep = {{pc::SoundEvent::Kind::Beep, 0, 0}};
const Sound TwoTones = {{pc::SoundEvent::Kind::Tone, 750, 14}, {pc::SoundEvent::Kind::Tone, 600, 14}};

// The summary's lines as the start-up joins them.
std::string Lines(std::initializer_list<std::string_view> lines) {
  // The separator is put before a line, and only once text holds something, so the result has no
  // CR LF at either end. The parentheses matter: without them the + would belong to the "\r\n"
  // branch alone and the first line would be lost.
  std::string text;
  for (const std::string_view line : lines) text += (text.empty() ? "" : "\r\n") + std::string(line);
  return text;
}

// Settings of their own, every one unlike the defaults.
SetupRecord StoredSettings() {
  // The summary shows this record as SHIFT+F10 (scan code 68) and Purple (palette 3). Both
  // directories and drive D: exist in Start, so loading it unchanged raises no error and no sound.
  // Tests that need a fault change one field of a copy.
  return {.Signature = std::string(SignatureText),
          .HeaderDir = "C:\\PB\\H\\",
          .IncludeDir = "C:\\PB\\INC\\",
          .SwapFile = "D:\\KVX.SWP",
          .HotShift = HotShiftKeys,
          .HotScan = 68,
          .Palette = 3};
}

// One start in development mode from C:\PB, which holds H and INC; D: holds
// TMP and the preset's directories.
struct Start : ShellDos {
  // The body runs after startup has been constructed, which works because the drives are consulted
  // only when Run is called. C:\PB must be current: the expected default directories and the
  // default swap file all lie there.
  Start() {
    c.Directory("PB/H");
    c.Directory("PB/INC");
    d.Directory("TMP");
    d.Directory("PB3-PGM/H");
    d.Directory("PB3-PGM/INC");
    dos.drives().Mount('D', d.path());
    dos.drives().ChangeDirectory("C:\\PB");
  }
  // Call this before Run. It writes the encoded record to the place from which the start-up loads
  // it, and tests read the same file afterwards to prove that Run left it alone.
  void Stored(const SetupRecord& record) { c.Write("PB/KVX-CNF.DAT", EncodeSetup(record)); }
  Ending Run(const std::string& tail) {
    // DOS keeps the blank between the program name and its arguments in the command tail, so it is
    // added here. An empty tail therefore arrives as one blank, not as nothing.
    dos.process().commandTail = " " + tail;
    return startup.Run(results);
  }
  Sound Sounds() { return machine.speaker().TakeEvents(); }

  // Members are constructed in the order they are declared: tk is built on lib, and startup on tk,
  // state and setup. Keep startup last, and results ahead of it, since Run hands that array on to
  // the menus.
  dos::TempDir d;
  services::Library lib{machine};
  toolkit::Toolkit tk{lib};
  State state;
  SetupRecord setup;
  std::array<int16_t, toolkit::MaxMenuLevels> results{};
  Startup startup{dos, tk, state, setup};
};

// One reader serves all reads of a row, so each read sees the copy as the earlier ones left it. In
// the third row the blank becomes a slash and a leading slash is added, giving
// /KEY:ALT+F2/P3/INC:X. Reading p cuts out /P3, reading key: then cuts out /KEY:ALT+F2, and /INC:X
// is left.
TEST(OptionReader, WorkingCopyAndTheOptionsCutOutOfIt) {
  struct Read {
    const char* keyword;
    Flag found;
    const char* value;
  };
  struct Case {
    const char* tail;
    const char* working;  // as prepared
    std::vector<Read> reads;
    const char* left;  // after the reads
  };
  // Cutting works on text, not on whole tokens. In "p2 p23" the token /P2 is removed wherever it
  // occurs, also at the front of /P23, which leaves a bare 3. A blank splits an option from its
  // value, so "p 3" finds p with an empty value and leaves /3 behind.
  const Case cases[] = {
      {"hdr:c:\\pb\\h", "/HDR:C:\\PB\\H", {{"hdr:", True, "C:\\PB\\H"}}, ""},
      {"   /HDR:C:\\PB\\H", "/HDR:C:\\PB\\H", {{"hdr:", True, "C:\\PB\\H"}}, ""},
      {"key:alt+f2/p3 inc:x", "/KEY:ALT+F2/P3/INC:X", {{"p", True, "3"}, {"key:", True, "ALT+F2"}}, "/INC:X"},
      {"hdr:", "/HDR:", {{"hdr:", True, ""}}, ""},
      {"p 3", "/P/3", {{"p", True, ""}}, "/3"},
      {"/default p2", "/DEFAULT/P2", {{"p", True, "2"}}, "/DEFAULT"},
      {"default", "/DEFAULT", {{"p", False, ""}}, "/DEFAULT"},
      // A plain search: the first token beginning with the key is taken.
      {"prog p2", "/PROG/P2", {{"p", True, "ROG"}, {"p", True, "2"}}, ""},
      // Every occurrence of the token goes, so the second is not found.
      {"p2 p2", "/P2/P2", {{"p", True, "2"}, {"p", False, ""}}, ""},
      {"p2 p23", "/P2/P23", {{"p", True, "2"}}, "3"},
      {"swap:x.swp ", "/SWAP:X.SWP/", {{"/ swap:", True, "X.SWP"}}, "/"},
      {"", "", {{"hdr:", False, ""}}, ""},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.tail);
    OptionReader reader(item.tail);
    EXPECT_EQ(reader.workingCopy(), item.working);
    for (const Read& read : item.reads) {
      // A value that no option would give, so the comparison shows that GetOption overwrites it
      // with an empty string even when the option is not found.
      std::string value = "before";
      EXPECT_EQ(reader.GetOption(read.keyword, value), read.found) << read.keyword;
      EXPECT_EQ(value, read.value) << read.keyword;
    }
    EXPECT_EQ(reader.workingCopy(), item.left);
  }
}

TEST(OptionReader, ATokenIsAtMost255Characters) {
  // The limit counts the slash and the keyword: /HDR: takes 5 of the 255 characters, which leaves
  // 250 for the value. The working copy has 305 characters, so 50 stay in it after the cut,
  // without a slash in front.
  OptionReader reader("hdr:" + std::string(300, 'X'));
  std::string value;
  EXPECT_EQ(reader.GetOption("hdr:", value), True);
  EXPECT_EQ(value, std::string(250, 'X'));
  EXPECT_EQ(reader.workingCopy(), std::string(50, 'X'));
}

TEST(OptionReader, OnlyTheWholeLineIsARequest) {
  struct Case {
    const char* tail;
    bool defaultRequest, presetRequest;
  };
  // The slash is required and case and surrounding blanks do not count, but anything further on
  // the line makes it an ordinary list of options. That is why "/default p2" is no request.
  const Case cases[] = {
      {"/DEFAULT", true, false}, {"/default", true, false},     {"  /DEFAULT  ", true, false},
      {"default", false, false}, {"/default p2", false, false}, {"/DEFAULTS", false, false},
      {"/ZNT", false, true},     {"/znt ", false, true},        {"/ZNT/P2", false, false},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.tail);
    const Requests requests = WholeLineRequests(item.tail);
    EXPECT_EQ(requests.defaultRequest, item.defaultRequest);
    EXPECT_EQ(requests.presetRequest, item.presetRequest);
  }
  // The preset supplies two directories and leaves the other options unset. They come without a
  // closing backslash here; the summary shows them with one, so it is added after the options are
  // read.
  const CommandOptions preset = ReadOptions("/ZNT", {.presetRequest = true});
  EXPECT_EQ(preset.header, "D:\\PB3-PGM\\H");
  EXPECT_EQ(preset.include, "D:\\PB3-PGM\\INC");
  EXPECT_FALSE(preset.key || preset.palette || preset.swap);
  const CommandOptions none = ReadOptions("/DEFAULT", {.defaultRequest = true});
  EXPECT_FALSE(none.header || none.include || none.key || none.palette || none.swap);
}

TEST(Startup, SummaryOfTheSettingsInForce) {
  struct Case {
    const char* tail;
    bool stored;  // StoredSettings in the setup file, else none
    std::string summary;
    bool changed;
  };
  // What is in force with no setup file and no options. The directories and the swap file follow
  // the current directory, C:\PB.
  const std::string defaults = Lines({"Hotkey   : ALT+F2", "Colors   : Standard", "Headers  : C:\\PB\\",
                                      "Includes : C:\\PB\\", "Swap-file: C:\\PB\\KVX-SWP.$$$"});
  const std::string stored = Lines({"Hotkey   : SHIFT+F10", "Colors   : Purple", "Headers  : C:\\PB\\H\\",
                                    "Includes : C:\\PB\\INC\\", "Swap-file: D:\\KVX.SWP"});
  // An option replaces its own setting and leaves the stored rest. "/default p2" and "/ZNT p1" are
  // not whole-line requests, so the stored settings stay and only the palette changes. A swap name
  // is completed from what is given: D: alone gets the root and the default file name, and a path
  // ending in a backslash gets the file name.
  const Case cases[] = {
      {"", false, defaults, false},
      {"", true, stored, false},
      {"default", true, stored, false},
      {"/default", true, defaults, true},
      {"  /DEFAULT  ", true, defaults, true},
      {"/default p2", true,
       Lines({"Hotkey   : SHIFT+F10", "Colors   : Blue", "Headers  : C:\\PB\\H\\", "Includes : C:\\PB\\INC\\",
              "Swap-file: D:\\KVX.SWP"}),
       true},
      {"p2 key:ctrl+f6", false,
       Lines({"Hotkey   : CTRL+F6", "Colors   : Blue", "Headers  : C:\\PB\\", "Includes : C:\\PB\\",
              "Swap-file: C:\\PB\\KVX-SWP.$$$"}),
       true},
      {"/P5 /KEY:ALT+F10", true,
       Lines({"Hotkey   : ALT+F10", "Colors   : Monochrome", "Headers  : C:\\PB\\H\\", "Includes : C:\\PB\\INC\\",
              "Swap-file: D:\\KVX.SWP"}),
       true},
      {"hdr:c:\\pb\\h inc:\\PB\\INC\\", false,
       Lines({"Hotkey   : ALT+F2", "Colors   : Standard", "Headers  : C:\\PB\\H\\", "Includes : \\PB\\INC\\",
              "Swap-file: C:\\PB\\KVX-SWP.$$$"}),
       true},
      // An empty directory option clears the directory but changes no setup.
      {"hdr: inc:", true,
       Lines({"Hotkey   : SHIFT+F10", "Colors   : Purple", "Headers  : ", "Includes : C:\\PB\\",
              "Swap-file: D:\\KVX.SWP"}),
       false},
      {"/ZNT", true,
       Lines({"Hotkey   : SHIFT+F10", "Colors   : Purple", "Headers  : D:\\PB3-PGM\\H\\",
              "Includes : D:\\PB3-PGM\\INC\\", "Swap-file: D:\\KVX.SWP"}),
       true},
      {"/ZNT p1", true,
       Lines({"Hotkey   : SHIFT+F10", "Colors   : Standard", "Headers  : C:\\PB\\H\\", "Includes : C:\\PB\\INC\\",
              "Swap-file: D:\\KVX.SWP"}),
       true},
      {"swap:D:", false,
       Lines({"Hotkey   : ALT+F2", "Colors   : Standard", "Headers  : C:\\PB\\", "Includes : C:\\PB\\",
              "Swap-file: D:\\KVX-SWP.$$$"}),
       true},
      // The root of the current drive, not the current directory.
      {"swap:x.swp", false,
       Lines({"Hotkey   : ALT+F2", "Colors   : Standard", "Headers  : C:\\PB\\", "Includes : C:\\PB\\",
              "Swap-file: C:\\X.SWP"}),
       true},
      {"swap:d:\\tmp\\", true,
       Lines({"Hotkey   : SHIFT+F10", "Colors   : Purple", "Headers  : C:\\PB\\H\\", "Includes : C:\\PB\\INC\\",
              "Swap-file: D:\\TMP\\KVX-SWP.$$$"}),
       true},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.tail);
    Start t;
    if (item.stored) t.Stored(StoredSettings());
    // An empty Ending means that the program goes on; one with a value carries the exit status it
    // ends with.
    EXPECT_EQ(t.Run(item.tail), Ending{});
    EXPECT_EQ(t.startup.summary(), item.summary);
    EXPECT_EQ(t.state.SetupChanged, item.changed ? True : False);
    EXPECT_EQ(t.Sounds(), Sound{});
  }
}

TEST(Startup, BannerFirstThenTheSummaryIsLeftForGoingResident) {
  Start t;
  EXPECT_EQ(t.Run("p2"), Ending{});
  // The screen holds only the banner. The summary has been built by now but is kept in
  // startup.summary() and not printed by Run.
  EXPECT_EQ(t.Printed(), "\nKorvex 2.00\n\nFor syntax information KVX/?\n");
  EXPECT_FALSE(t.startup.defaultRequest());
  EXPECT_EQ(t.c.Read("PB/KVX-CNF.DAT"), "");  // saving is left to going resident
}

TEST(Startup, WorkingSettingsAndTheRecordToSave) {
  Start t;
  t.Stored(StoredSettings());
  ASSERT_EQ(t.Run("p4 hdr:c:\\pb"), Ending{});
  EXPECT_EQ(t.state.HeaderDirectory, "C:\\PB\\");
  EXPECT_EQ(t.state.IncludeDirectory, "C:\\PB\\INC\\");
  EXPECT_EQ(t.state.HeaderDisplay, False);
  // 1 while an include directory is in force; it is 0 when the directory is empty or does not
  // exist, as the next test shows.
  EXPECT_EQ(t.state.IncludeDisplay, 1);
  EXPECT_EQ(t.state.SortOrder, analysis::Alphabetical);
  EXPECT_EQ(t.state.FirstPopup, True);
  EXPECT_EQ(t.state.PaletteNumber, 4);
  EXPECT_EQ(t.state.SwapPath, "D:\\KVX.SWP");
  // The record to save differs from the working state in one respect: the stored D:\KVX.SWP still
  // serves this run as SwapPath, but is emptied in the record. Only a swap option puts a path
  // there, as withSwap shows, and then as the completed path in capitals.
  SetupRecord saved = StoredSettings();
  saved.HeaderDir = "C:\\PB\\";
  saved.Palette = 4;
  saved.SwapFile.clear();  // without the swap option the next start takes the default path
  EXPECT_EQ(t.setup, saved);

  Start withSwap;
  ASSERT_EQ(withSwap.Run("swap:d:\\tmp\\x.swp"), Ending{});
  EXPECT_EQ(withSwap.setup.SwapFile, "D:\\TMP\\X.SWP");
  EXPECT_EQ(withSwap.state.SwapPath, "D:\\TMP\\X.SWP");
}

TEST(Startup, DirectoriesThatDoNotExist) {
  // A missing directory does not end the start. It is shown as unknown, emptied in both the state
  // and the record, and signalled by the two tones. SetupChanged stays False all the same, because
  // no option was given.
  SetupRecord vanished = StoredSettings();
  vanished.IncludeDir = "C:\\PB\\GONE\\";
  Start t;
  t.Stored(vanished);
  ASSERT_EQ(t.Run(""), Ending{});
  EXPECT_NE(t.startup.summary().find("\r\nIncludes : unknown directory\r\n"), std::string::npos);
  EXPECT_EQ(t.state.IncludeDisplay, 0);
  EXPECT_EQ(t.state.IncludeDirectory, "");
  EXPECT_EQ(t.setup.IncludeDir, "");
  EXPECT_EQ(t.state.SetupChanged, False);
  EXPECT_EQ(t.Sounds(), TwoTones);

  // The same fault in an option. SetupChanged is True here because directories were named on the
  // command line, even though the headers one came to nothing, and the valid include directory is
  // still taken.
  Start given;
  ASSERT_EQ(given.Run("hdr:c:\\nowhere inc:c:\\pb\\h"), Ending{});
  EXPECT_NE(given.startup.summary().find("\r\nHeaders  : unknown directory\r\n"), std::string::npos);
  EXPECT_EQ(given.state.HeaderDirectory, "");
  EXPECT_EQ(given.state.IncludeDisplay, 1);
  EXPECT_EQ(given.state.SetupChanged, True);
  EXPECT_EQ(given.Sounds(), TwoTones);

  // An empty option is not an unknown directory: the summary names the current directory, while
  // the working include directory stays empty and its display off.
  Start none;
  ASSERT_EQ(none.Run("inc:"), Ending{});
  EXPECT_NE(none.startup.summary().find("\r\nIncludes : C:\\PB\\\r\n"), std::string::npos);
  EXPECT_EQ(none.state.IncludeDisplay, 0);
  EXPECT_EQ(none.state.IncludeDirectory, "");
}

TEST(Startup, DefaultSwapPathFromTempOrTmp) {
  struct Case {
    const char* temp;
    const char* tmp;
    const char* swap;
  };
  for (const Case item :
       {Case{"D:\\TMP", "C:\\", "Swap-file: D:\\TMP\\KVX-SWP.$$$"}, Case{"", "C:\\", "Swap-file: C:\\KVX-SWP.$$$"},
        Case{"", "", "Swap-file: C:\\PB\\KVX-SWP.$$$"}}) {
    SCOPED_TRACE(item.swap);
    Start t;
    t.dos.environment().Set("TEMP", item.temp);
    t.dos.environment().Set("TMP", item.tmp);
    ASSERT_EQ(t.Run(""), Ending{});
    EXPECT_TRUE(t.startup.summary().ends_with(item.swap));
  }
}

TEST(Startup, AStoredPaletteOfZeroIsNoneInForce) {
  SetupRecord zero = StoredSettings();
  zero.Palette = 0;
  Start t;
  t.Stored(zero);
  ASSERT_EQ(t.Run(""), Ending{});
  // With palette 0 the Colors line is left out altogether, so the summary has four lines instead
  // of five.
  EXPECT_EQ(t.startup.summary(), Lines({"Hotkey   : SHIFT+F10", "Headers  : C:\\PB\\H\\", "Includes : C:\\PB\\INC\\",
                                        "Swap-file: D:\\KVX.SWP"}));
  EXPECT_EQ(t.state.PaletteNumber, 0);
  EXPECT_EQ(t.setup.Palette, 0);
  // Palette 0 holds the colours in force when it was first selected: palette 1's.
  toolkit::Settings palette1;
  // A Settings object straight from its constructor stands for palette 1 in these comparisons.
  EXPECT_EQ(t.tk.settings.WindowColour, palette1.WindowColour);
  EXPECT_EQ(t.tk.settings.ListColour, palette1.ListColour);
  EXPECT_EQ(t.tk.settings.MenuColour7, palette1.MenuColour7);
}

TEST(Startup, CommandLineErrorsEndTheProgramAfterTheBanner) {
  struct Case {
    std::string tail;
    int16_t storedPalette;
    std::string message;
  };
  const std::string longPath = "C:\\" + std::string(70, 'X');
  // An option's value is repeated as it was read, in capitals, so p6 gives -p6. A stored palette
  // is printed as a number with a place for its sign: 9 gives "-p 9" and -1 gives "-p-1". "p 3"
  // fails because the blank cuts the 3 off and leaves p empty.
  const Case cases[] = {
      {"p 3", 1, "Syntax error: -p"},
      {"p6", 1, "Syntax error: -p6"},
      {"p0", 1, "Syntax error: -p0"},
      {"p-1", 1, "Syntax error: -p-1"},
      {"", 9, "Syntax error: -p 9"},
      {"", -1, "Syntax error: -p-1"},
      {"key:alt+f1", 1, "Syntax error: -key:ALT+F1"},
      {"key:", 1, "Syntax error: -key:"},
      {"key:bad p9", 1, "Syntax error: -key:BAD"},  // the hotkey is judged first
      {"swap:q:", 1, "Syntax error: -swap:Q:\\KVX-SWP.$$$ disk not ready"},
      {"swap:c:\\nodir\\x.swp", 1, "Syntax error: -swap:C:\\NODIR\\X.SWP path unknown"},
      // A drive that is no letter, or a path too long to be one, names no place.
      {"swap:1:\\x.swp", 1, "Syntax error: -swap:1:\\X.SWP path unknown"},
      {"swap:" + longPath, 1, "Syntax error: -swap:" + longPath + " path unknown"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.tail);
    Start t;
    SetupRecord stored = StoredSettings();
    stored.Palette = item.storedPalette;
    t.Stored(stored);
    const Ending end = t.Run(item.tail);
    // Stops this test if the start went on, since the next line reads through end.
    ASSERT_TRUE(end);
    EXPECT_EQ(end->code, 1);
    const std::string printed = t.Printed();
    EXPECT_TRUE(printed.starts_with("\nKorvex 2.00\n\nFor syntax information KVX/?\n\n")) << printed;
    std::string joined = printed;  // a long message wraps on the screen
    // The row with longPath makes a message of 106 characters, 20 before the path, 73 for it and
    // 13 after, which is more than a screen row of 80. Taking out the line ends lets it be
    // compared in one piece.
    std::erase(joined, '\n');
    EXPECT_TRUE(joined.ends_with(item.message)) << printed;
    EXPECT_EQ(t.Sounds(), OneBeep);
    // A start that fails must leave the setup file byte for byte as it was, a bad palette
    // included.
    EXPECT_EQ(t.c.Read("PB/KVX-CNF.DAT"), EncodeSetup(stored));
  }
}

// The range is checked on the palette that results from record and option together. A stored 9
// that would end the start on its own does no harm once p2 has replaced it, and the record to save
// holds 2.
TEST(Startup, StoredPaletteOutsideTheRangeIsMendedByAPaletteOption) {
  SetupRecord stored = StoredSettings();
  stored.Palette = 9;
  Start t;
  t.Stored(stored);
  ASSERT_EQ(t.Run("p2"), Ending{});
  EXPECT_EQ(t.setup.Palette, 2);
}

TEST(Startup, AQuestionMarkAnywhereShowsTheSyntaxAndNothingElse) {
  const std::string help =
      "\n"
      "Korvex 2.00\n"
      "\n"
      "KVX [/Options]\n"
      "    ?          Syntax information\n"
      "    default    Set all options to default\n"
      "    hdr:path   Headers-directory\n"
      "    inc:path   $INCLUDE-directory\n"
      "    key:       User defined hotkey, syntax: key:ALT+F2 (default)\n"
      "                                            key:CTRL+F6\n"
      "                                            key:SHIFT+F10\n"
      "    p#         Color palette # (1-5)\n"
      "    swap:name  Path and filename for swap-file\n"
      "\n"
      "    Saves setup automatically.\n";
  EXPECT_EQ(SyntaxHelp("2.00").substr(0, 2), "\r\n");
  // The closing blank line does not show in the printed text compared below, so it is checked on
  // the string itself.
  EXPECT_TRUE(SyntaxHelp("2.00").ends_with("automatically.\r\n\r\n"));
  // The question mark counts inside a path, next to /DEFAULT and in front of an option that would
  // be a syntax error. It must therefore be looked for before the options are judged and the setup
  // is loaded.
  for (const char* tail : {"/?", "?", "p2 ?", "hdr:c:\\x?y", "/DEFAULT?", "key:? p9"}) {
    SCOPED_TRACE(tail);
    Start t;
    SetupRecord unloadable = StoredSettings();
    unloadable.Palette = 9;  // would end the start with a syntax error, were it loaded
    t.Stored(unloadable);
    // Unlike Ending{}, this holds a value: the program ends, with a default exit status instead of
    // the 1 of a syntax error.
    EXPECT_EQ(t.Run(tail), Ending{dos::ExitStatus{}});
    EXPECT_EQ(t.Printed(), help);
    EXPECT_EQ(t.Sounds(), Sound{});
  }
}

// Shown, the cursor is the two lines at the bottom of the character cell:
// 6-7 on a colour screen, 11-12 in mode 7; hidden, start line bit 5.
TEST(Startup, TheCursorProcedureShowsTheUnderlineOfTheMode) {
  struct Case {
    pc::Adapter adapter;
    int flag;
    uint16_t shape;  // start line high, end line low
  };
  const Case cases[] = {{pc::Adapter::Vga, 1, 0x0607}, {pc::Adapter::Mda, 1, 0x0B0C}, {pc::Adapter::Mda, -1, 0x0B0C},
                        {pc::Adapter::Vga, 0, 0x2000}, {pc::Adapter::Mda, 0, 0x2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << (c.adapter == pc::Adapter::Mda ? 7 : 3) << ", flag " << c.flag);
    pc::MachineConfig config;
    config.adapter = c.adapter;
    pc::Machine machine(config);
    ASSERT_EQ(machine.video().CurrentMode(), c.adapter == pc::Adapter::Mda ? 7 : 3);
    int flag = c.flag;
    HostCursorProc(machine.video(), flag);
    EXPECT_EQ(machine.bda().Word(pc::bda::CursorShape), c.shape);
  }
}

TEST(Startup, TheLibraryAndToolkitAreReady) {
  Start t;
  ASSERT_EQ(t.Run(""), Ending{});
  // The host procedures: the cursor one hides and shows the cursor by its shape.
  t.lib.screen.CursorOff();
  EXPECT_FALSE(t.machine.video().Display().cursorVisible);
  int on = 1;
  t.lib.screen.host().cursor(on);
  EXPECT_TRUE(t.machine.video().Display().cursorVisible);
  // Checked first, so that an unset procedure fails the test here instead of being called.
  ASSERT_TRUE(t.lib.screen.host().idle);
  t.lib.screen.host().idle();

  // Palette 1, the window stack, and the menu's result array.
  EXPECT_EQ(t.tk.settings.FrameStyle, 2);
  EXPECT_EQ(t.tk.settings.WindowColour, 0x7F);
  EXPECT_EQ(t.tk.windows.OpenWindow(5, 5, 5, 20, 0x1F, 2, 2), -1);
  EXPECT_EQ(t.tk.windows.CloseWindow(), -1);
  services::TestUser user(t.machine);
  // The keys are queued before the menu opens, because PopMenu reads them while it runs. Down
  // moves from One to Two and Enter takes it, so the call returns 2.
  user.Key(services::KeyDown).Key(services::KeyEnter);
  std::string menu = "{dh[]^One:^Two:}";
  EXPECT_EQ(t.tk.menus.PopMenu(5, 10, menu), 2);
  // The choice also arrives in the array that was given to Run, which shows that the start-up
  // connected it to the menus.
  EXPECT_EQ(t.results[0], 2);
}

TEST(Startup, ThePaletteSwitchPutsTheProgramsColoursOverPalettesFourAndFive) {
  Start t;
  // The palettes are applied one after another to the same toolkit, so a colour left over from the
  // one before would show. The colours in the two lists below are the program's own, laid over
  // palette 4; the two single checks after them are colours it leaves alone.
  ApplyPalette(t.tk, 4);
  const toolkit::Settings& s = t.tk.settings;
  EXPECT_EQ((std::vector<int>{s.MenuColour3, s.MenuColour7, s.MenuColour4, s.MenuColour9, s.MenuColour8}),
            (std::vector<int>{0xF0, 0xF0, 0xF2, 0xF2, 0xF8}));
  EXPECT_EQ((std::vector<int>{s.WindowColour, s.TitleColour, s.ButtonColour1, s.ButtonColour2, s.ButtonColour3,
                              s.MsgTitleColour}),
            (std::vector<int>{0x7F, 0x3F, 0x3F, 0x3E, 0x3F, 0x3F}));
  EXPECT_EQ(s.ListColour, 0x0F);   // palette 4's own
  EXPECT_EQ(s.MenuColour1, 0xF0);  // the menu palette's own
  ApplyPalette(t.tk, 5);
  EXPECT_EQ((std::vector<int>{s.ButtonColour1, s.ButtonColour2, s.ButtonColour3}),
            (std::vector<int>{0x87, 0x8F, 0x8F}));
  EXPECT_EQ(s.WindowColour, 0x70);
  // Back to a palette without the program's own colours: the window, button and menu values set
  // for 4 and 5 must all have given way.
  ApplyPalette(t.tk, 2);
  EXPECT_EQ((std::vector<int>{s.WindowColour, s.ButtonColour1, s.MenuColour7}), (std::vector<int>{0x31, 0x17, 0x30}));
  // Each palette an option can select has a name. Palette 0 has none, in keeping with the summary
  // that shows no Colors line for it.
  for (int n = 1; n <= 5; ++n) EXPECT_FALSE(PaletteName(n).empty());
  EXPECT_EQ(PaletteName(0), "");
}

// Command tails of every odd shape go on with a summary or end with the
// option's syntax error; an option given twice counts the first time.
TEST(Startup, CommandTailsOfOddShapes) {
  struct Case {
    std::string tail;
    std::string shown;  // a line of the summary, or the syntax error's message
    bool ends = false;
  };
  // Bytes above 7Fh are characters of the DOS code page. They pass through unchanged, also into
  // messages, while the ASCII letters beside them become capitals, as in .swp after E1h.
  // Characters that belong to no option, such as the 300 x's, are ignored and do not end the
  // start.
  const Case cases[] = {
      {"p2 p3", "Colors   : Blue"},
      {"key:ctrl+f6 key:alt+f3", "Hotkey   : CTRL+F6"},
      {"hdr:c:\\pb\\h hdr:c:\\nowhere", "Headers  : C:\\PB\\H\\"},
      {"p3 " + std::string(300, 'x'), "Colors   : Purple"},
      {"hdr:" + std::string(296, 'X'), "Headers  : unknown directory"},  // a token is cut at 255
      {"key:alt+f2\xE1", "Hotkey   : ALT+F2"},                         // the number ends at the "ß"
      {"hdr:c:\\pb\\\x84", "Headers  : C:\\PB\\\x84\\"},  // capitals of ASCII only; "ä" is found as it is
      {"swap:d:\\tmp\\\xE1.swp", "Swap-file: D:\\TMP\\\xE1.SWP"},
      {"p\xFD", "Syntax error: -p\xFD", true},
      {"key:\x80\x81+f2", "Syntax error: -key:\x80\x81+F2", true},
      {std::string("p2 \x7F\x1B\x01"), "Colors   : Blue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail.substr(0, 40));
    Start t;
    // The host's name for the directory is "ä" in UTF-8, two bytes; the program asks for it as the
    // single byte 84h, so the row with that byte finds it only if the name is translated.
    t.c.Directory("PB/\xC3\xA4");
    const Ending end = t.Run(c.tail);
    EXPECT_EQ(end.has_value(), c.ends);
    if (c.ends) {
      std::string printed = t.Printed();
      std::erase(printed, '\n');
      EXPECT_TRUE(printed.ends_with(c.shown)) << printed;
    } else {
      // Both the summary and the wanted text are framed in CR LF, so shown has to be one complete
      // line, and the first and last lines can match too.
      EXPECT_NE(("\r\n" + t.startup.summary() + "\r\n").find("\r\n" + c.shown + "\r\n"), std::string::npos)
          << t.startup.summary();
    }
  }
}

// A stored record whose fields are out of range is shown as it is, or, for a
// palette, ends the start with its syntax error; nothing of it is saved.
TEST(Startup, StoredSettingsOutOfRange) {
  struct Case {
    const char* what;
    // Changes the fields under test in a copy of StoredSettings, so that whatever differs in the
    // outcome comes from them.
    std::function<void(SetupRecord&)> spoil;
    std::string shown;  // a line of the summary, or the syntax error's message
    bool ends = false;
    bool beeps = false;  // the error signal for a directory that does not exist
  };
  // Function keys F1 to F10 have scan codes 59 to 68. Neither 59 nor -1 yields a key name here, so
  // the line stops after the plus sign, and shift state 7 yields no modifier name. In the last row
  // every bit of the palette number is set, which as a signed 16-bit number is -1, hence "-p-1".
  const Case cases[] = {
      {"no modifier", [](SetupRecord& r) { r.HotShift = 7; }, "Hotkey   : F10"},
      {"neither modifier nor key", [](SetupRecord& r) { r.HotShift = r.HotScan = 0; }, "Hotkey   : "},
      {"F1", [](SetupRecord& r) { r.HotScan = 59; }, "Hotkey   : SHIFT+"},
      {"no key", [](SetupRecord& r) { r.HotScan = -1; }, "Hotkey   : SHIFT+"},
      {"palette 6", [](SetupRecord& r) { r.Palette = 6; }, "Syntax error: -p 6", true},
      {"the lowest palette", [](SetupRecord& r) { r.Palette = INT16_MIN; }, "Syntax error: -p-32768", true},
      {"a drive not mounted", [](SetupRecord& r) { r.HeaderDir = "Q:\\H\\"; }, "Headers  : unknown directory", false,
       true},
      {"control bytes", [](SetupRecord& r) { r.HeaderDir = "C:\\\x01\x02\\"; }, "Headers  : unknown directory", false,
       true},
      {"65 characters", [](SetupRecord& r) { r.IncludeDir = std::string(65, 'X'); }, "Includes : unknown directory",
       false, true},
      {"a swap path of control bytes", [](SetupRecord& r) { r.SwapFile = "\x01\x02"; }, "Swap-file: \x01\x02"},
      {"every byte FFh", [](SetupRecord& r) { r = DecodeSetup(std::string(SignatureText) + std::string(204, '\xFF')); },
       "Syntax error: -p-1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Start t;
    SetupRecord stored = StoredSettings();
    c.spoil(stored);
    t.Stored(stored);
    const Ending end = t.Run("");
    EXPECT_EQ(end.has_value(), c.ends);
    if (c.ends) {
      std::string printed = t.Printed();
      std::erase(printed, '\n');
      EXPECT_TRUE(printed.ends_with(c.shown)) << printed;
      EXPECT_EQ(t.Sounds(), OneBeep);
    } else {
      // Only the front is framed here, so shown is matched from the start of a line and need not
      // reach its end.
      EXPECT_NE(("\r\n" + t.startup.summary()).find("\r\n" + c.shown), std::string::npos) << t.startup.summary();
      EXPECT_EQ(t.Sounds(), c.beeps ? TwoTones : Sound{});
      // The run has no options, and faults in the stored record alone do not count as a change of
      // setup.
      EXPECT_EQ(t.state.SetupChanged, False);
    }
    EXPECT_EQ(t.c.Read("PB/KVX-CNF.DAT"), EncodeSetup(stored));
  }
}

}  // namespace
}  // namespace shell
