#include "shell/startup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <utility>

#include "platform/pc/cp437.h"
#include "shell/errors.h"
#include "shell/hotkey.h"
#include "shell/option_text.h"
#include "shell/palette.h"

namespace shell {
namespace {

constexpr std::string_view LineEnd = "\r\n";
// Tokens are at most this long, as the option reader's buffer holds them.
constexpr size_t MaxToken = 255;

constexpr std::string_view PresetHeader = "D:\\PB3-PGM\\H";
constexpr std::string_view PresetInclude = "D:\\PB3-PGM\\INC";

constexpr std::array<std::string_view, 5> PaletteNames = {"Standard", "Blue", "Purple", "Windows", "Monochrome"};

constexpr std::string_view SyntaxLines[] = {
    "",
    "",  // "Korvex " and the version
    "",
    "KVX [/Options]",
    "    ?          Syntax information",
    "    default    Set all options to default",
    "    hdr:path   Headers-directory",
    "    inc:path   $INCLUDE-directory",
    "    key:       User defined hotkey, syntax: key:ALT+F2 (default)",
    "                                            key:CTRL+F6",
    "                                            key:SHIFT+F10",
    "    p#         Color palette # (1-5)",
    "    swap:name  Path and filename for swap-file",
    "",
    "    Saves setup automatically.",
    "",
};
static_assert(std::size(SyntaxLines) == 16);

std::string TitleLine(std::string_view version) { return "Korvex " + std::string(version); }

// The key the option reader searches for: "hdr:" is "/HDR:", "/p" is "/P".
std::string SearchKey(std::string_view keyword) {
  const size_t start = keyword.find_first_not_of("/ ");
  return "/" + pc::AsciiUpperCase(start == std::string_view::npos ? "" : keyword.substr(start));
}

}  // namespace

void HostCursorProc(pc::Video& video, int& flag) {
  if (flag == 0) {
    video.SetCursorShape(0x20, 0x00);  // start line bit 5: no cursor
    return;
  }
  const uint8_t end = video.CurrentMode() == 7 ? 0x0C : 0x07;
  video.SetCursorShape(static_cast<uint8_t>(end - 1), end);
}

void HostIdleProc() {}

OptionReader::OptionReader(std::string_view tail) : working_(pc::AsciiUpperCase(pc::TrimLeft(tail))) {
  if (working_.empty()) return;
  for (char& ch : working_) {
    if (ch == ' ') ch = '/';
  }
  if (working_.front() != '/') working_.insert(0, 1, '/');
}

// Takes the first token that starts with the key and removes it from working_. With "/HDR:C:\A/P2"
// and "p", the key "/P" is found at 9, the token is "/P2", value becomes "2" and "/HDR:C:\A"
// remains. A bare "/P" returns True with an empty value, which differs from an absent option.
Flag OptionReader::GetOption(std::string_view keyword, std::string& value) {
  const std::string key = SearchKey(keyword);
  const size_t at = working_.find(key);
  if (at == std::string::npos) {
    value.clear();
    return False;
  }
  const size_t end = std::min(working_.find('/', at + 1), working_.size());
  const std::string token = working_.substr(at, std::min(end - at, MaxToken));
  value = token;
  RemoveAll(value, key);
  RemoveAll(working_, token);
  return True;
}

Requests WholeLineRequests(std::string_view tail) {
  const std::string line = pc::AsciiUpperCase(pc::Trim(tail));
  return {.defaultRequest = line == "/DEFAULT", .presetRequest = line == "/ZNT"};
}

// A field stays unset when its keyword is absent, which tells the paragraph methods to use the
// stored value; a keyword without text gives an empty string instead. Each keyword is asked for
// once, so in "/p2 /p3" the first one counts.
CommandOptions ReadOptions(std::string_view tail, Requests requests) {
  CommandOptions options;
  if (requests.defaultRequest) return options;
  if (requests.presetRequest) {
    options.header = PresetHeader;
    options.include = PresetInclude;
    return options;
  }
  OptionReader reader(tail);
  using Field = std::optional<std::string> CommandOptions::*;
  const std::pair<std::string_view, Field> keywords[] = {{"hdr:", &CommandOptions::header},
                                                         {"inc:", &CommandOptions::include},
                                                         {"key:", &CommandOptions::key},
                                                         {"p", &CommandOptions::palette},
                                                         {"swap:", &CommandOptions::swap}};
  for (const auto& [keyword, field] : keywords) {
    std::string value;
    if (reader.GetOption(keyword, value) != False) options.*field = std::move(value);
  }
  return options;
}

std::string SyntaxHelp(std::string_view version) {
  std::string help;
  for (size_t line = 0; line < std::size(SyntaxLines); ++line) {
    help += line == 1 ? TitleLine(version) : std::string(SyntaxLines[line]);
    help += LineEnd;
  }
  return help;
}

dos::ExitStatus ShowSyntax(dos::Dos& dos, std::string_view version) {
  dos.files().Write(dos::handle::StdOut, SyntaxHelp(version));
  return {};
}

std::string_view PaletteName(int n) {
  return n >= 1 && n <= static_cast<int>(PaletteNames.size()) ? PaletteNames[static_cast<size_t>(n - 1)] : "";
}

// store_ keeps a reference to files_, so the two must live equally long. Changes to state and
// setup reach the Kvx object, which reads them again for the save.
Startup::Startup(dos::Dos& dos, toolkit::Toolkit& tk, State& state, SetupRecord& setup)
    : dos_(dos), tk_(tk), state_(state), setup_(setup), files_(dos, tk.lib.strings), store_(dos, files_) {}

Ending Startup::Run(std::span<int16_t> menuResults) {
  pc::Video& video = dos_.machine().video();
  tk_.lib.LibInit({[&video](int& flag) { HostCursorProc(video, flag); }, HostIdleProc});
  if (Ending failed = StartToolkit(menuResults)) return failed;
  const std::string tail(pc::TrimLeft(dos_.process().commandTail));
  state_.FirstPopup = True;
  state_.SetupChanged = False;
  state_.SortOrder = analysis::Alphabetical;
  if (tail.find('?') != std::string::npos) return ShowSyntax(dos_, VersionText);
  requests_ = WholeLineRequests(tail);
  setup_ = store_.LoadSetup();
  Print(std::string(LineEnd) + TitleLine(VersionText) + "\r\n\r\nFor syntax information KVX/?\r\n\r\n");
  const CommandOptions options = ReadOptions(tail, requests_);
  if (requests_.defaultRequest) {
    setup_ = store_.SetupDefaults();
    state_.SetupChanged = True;
  }
  return ApplyOptions(options);
}

// The settings the library and toolkit read keep the start values they are
// made with; what remains is the palette, the menu's result array and the
// window stack.
Ending Startup::StartToolkit(std::span<int16_t> menuResults) {
  tk_.windows.SetPalette(1);
  tk_.menus.MenuResultVar(menuResults);
  // This must be tested before any window is used: with too little string space the program ends
  // with the toolkit's own message and exit code.
  if (tk_.windows.WindowInit() == toolkit::StringSpaceTooSmall) {
    Print(toolkit::StringSpaceMessage);
    return dos::ExitStatus{.code = toolkit::StringSpaceExitCode};
  }
  if (tk_.settings.FrameStyle == 0) tk_.settings.FrameStyle = 2;
  return {};
}

void Startup::Print(std::string_view text) { dos_.files().Write(dos::handle::StdOut, text); }

// The order of the calls is the order of the summary lines. The hotkey, palette and swap steps can
// end the program, and then the later steps do not run; an unknown directory only beeps and the
// start goes on.
Ending Startup::ApplyOptions(const CommandOptions& options) {
  if (Ending end = HotkeyParagraph(options.key)) return end;
  if (Ending end = PaletteParagraph(options.palette)) return end;
  HeaderParagraph(options.header);
  IncludeParagraph(options.include);
  return SwapParagraph(options.swap);
}

Ending Startup::HotkeyParagraph(const std::optional<std::string>& option) {
  if (option && !ReadHotkeyOption(*option, setup_, state_)) return SyntaxError(dos_, HotkeyErrorText(*option));
  summary_ += "Hotkey   : " + HotkeyText(setup_) + std::string(LineEnd);
  return {};
}

// A stored palette of 0 is none in force: no summary line, and the toolkit's
// palette 0 applied.
Ending Startup::PaletteParagraph(const std::optional<std::string>& option) {
  if (option) state_.SetupChanged = True;
  // A stored number takes the same way through text as an option: 3 becomes " 3" and is read back
  // as 3, while an option "5.5" rounds to 6 and is refused.
  const std::string text = option ? *option : NumberText(setup_.Palette);
  // Rounded to the nearest, half to even, as the 16-bit field takes a number.
  const double number = std::nearbyint(LeadingNumber(text));
  if (option || setup_.Palette != 0) {
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // as well.
    if (!(number >= 1 && number <= static_cast<double>(PaletteNames.size()))) return SyntaxError(dos_, "-p" + text);
    summary_ += "Colors   : " + std::string(PaletteName(static_cast<int>(number))) + std::string(LineEnd);
  }
  // The number is 1 to 5 here, or 0 from a stored 0 without an option, so the conversion cannot
  // overflow.
  setup_.Palette = static_cast<int16_t>(number);
  state_.PaletteNumber = setup_.Palette;
  ApplyPalette(tk_, setup_.Palette);
  return {};
}

void Startup::HeaderParagraph(const std::optional<std::string>& option) {
  summary_ += "Headers  : ";
  std::string directory = OptionDirectory(option, setup_.HeaderDir);
  // ShowDirectory empties the text when the directory is unknown, so the setup and the state below
  // then both receive an empty path.
  if (!directory.empty()) ShowDirectory(directory);
  state_.HeaderDisplay = False;
  setup_.HeaderDir = state_.HeaderDirectory = directory;
  summary_ += LineEnd;
}

// IncludeDisplay is 1, not -1, for a directory that exists.
void Startup::IncludeParagraph(const std::optional<std::string>& option) {
  summary_ += "Includes : ";
  std::string directory = OptionDirectory(option, setup_.IncludeDir);
  if (!directory.empty()) {
    state_.IncludeDisplay = ShowDirectory(directory) ? 1 : 0;
  } else {
    // The current directory is only shown; the empty path is what gets stored, so a later start
    // shows whatever directory is current then.
    summary_ += CurrentDirectory();
    state_.IncludeDisplay = 0;
  }
  setup_.IncludeDir = state_.IncludeDirectory = directory;
  summary_ += LineEnd;
}

// Without the option the stored path is used but the field is cleared, so a
// setup saved now lets the next start take the default swap path afresh.
Ending Startup::SwapParagraph(const std::optional<std::string>& option) {
  summary_ += "Swap-file: ";
  std::string path;
  if (option) {
    state_.SetupChanged = True;
    std::string drive, dir, name;
    const int split = files_.SplitPath(*option, drive, dir, name);
    // A drive that is no letter, or a path too long for DOS, names no place
    // the swap file could go.
    if (split != services::SplitDone && split != services::SplitEmpty) {
      return SyntaxError(dos_, "-swap:" + *option + " path unknown");
    }
    // Parts left out are filled in: drive "D:" and dir "\TMP\" without a name give
    // "D:\TMP\KVX-SWP.$$$", and an empty option gives the default name in the root of the current
    // drive.
    if (drive.empty()) drive = files_.CurDrive();
    if (dir.empty()) dir = "\\";
    if (name.empty()) name = SwapFileName();
    path = drive + dir + name;
    // The drive is tested before the directory, so a missing disk gets its own message and no
    // directory is looked up on it.
    if (files_.DriveReady(drive) == 0) return SyntaxError(dos_, "-swap:" + path + " disk not ready");
    // The root needs no lookup; other directories are tested without their closing backslash,
    // "\TMP\" on D: as "D:\TMP".
    if (dir != "\\" && files_.DirExists(drive + dir.substr(0, dir.size() - 1)) == 0) {
      return SyntaxError(dos_, "-swap:" + path + " path unknown");
    }
    setup_.SwapFile = path;
  } else {
    path = setup_.SwapFile;
    setup_.SwapFile.clear();
  }
  // This run uses the path from either source, even where the setup field has just been cleared.
  state_.SwapPath = path;
  // No line end is added, because the summary is written with one after it.
  summary_ += path;
  return {};
}

// Gives the directory a paragraph works with: the stored one without an option, otherwise the
// option's text closed with a backslash, "C:\INC" becoming "C:\INC\". Whether it exists is tested
// later, so an unknown directory still marks the setup as changed.
std::string Startup::OptionDirectory(const std::optional<std::string>& option, std::string_view stored) {
  if (!option) return std::string(stored);
  std::string directory = *option;
  // An empty text clears the directory without changing the setup.
  if (!directory.empty()) {
    if (directory.back() != '\\') directory += '\\';
    state_.SetupChanged = True;
  }
  return directory;
}

// Adds either the directory or a notice to the summary line; the caller's text is cleared on
// failure, so it must not be needed afterwards.
bool Startup::ShowDirectory(std::string& directory) {
  if (files_.DirExists(directory) != 0) {
    summary_ += directory;
    return true;
  }
  summary_ += "unknown directory";
  directory.clear();
  ErrorBeep(dos_.machine());
  return false;
}

std::string Startup::CurrentDirectory() {
  const std::string drive = files_.CurDrive();
  return drive + files_.CurDir(drive);
}

}  // namespace shell
