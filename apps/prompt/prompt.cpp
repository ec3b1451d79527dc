/*
 * Runs a DOS-style command prompt as a program. Command's Main shows a banner if asked and hands
 * over to a Prompt, which executes the start commands and then the lines typed, until EXIT.
 * Execute cuts a line into a name and a tail, tries the built-in commands, and passes what is left
 * to the program search. Listings go out through Page, which shares the pause flag and line count
 * with DIR's argument reader. The functions at the end turn memory figures, directory entries and
 * the PROMPT format into text.
 */
#include "apps/prompt/prompt.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "apps/prompt/line_editor.h"
#include "platform/pc/cp437.h"
#include "platform/pc/keys.h"

namespace apps {
namespace {

constexpr std::string_view DosVersion = "5.00";
// A tiny genuine .COM image: INT 20h ends it at once on a real PC.
constexpr std::string_view CommandImage = "\xCD\x20" "Korvex command interpreter\r\n\x1A";

// The tail is a view into the line it was cut from, so that line must live until the command has
// finished. A typed line does: it is a temporary that lasts through the call of Execute.
struct CommandLine {
  std::string name;       // upper case
  std::string_view tail;  // everything after the name, its first delimiter included
};

// A command name ends at a blank or at one of the characters DOS accepts
// right after it ("ECHO." and "CD\" are commands with a tail).
CommandLine Split(std::string_view line) {
  // "dir/w" gives DIR and "/w", "CD.." gives CD and "..". A colon does not end a name, so "c:"
  // comes out whole as "C:" for the drive test.
  line = pc::Trim(line, pc::WhiteSpace);
  size_t end = 0;
  while (end < line.size() && std::string_view(" \t./\\,;=+[]\"").find(line[end]) == std::string_view::npos) ++end;
  return {pc::AsciiUpperCase(line.substr(0, end)), line.substr(end)};
}

// A program's name runs on through dots, colons and backslashes: Z:\KVX.EXE /?.
CommandLine SplitProgram(std::string_view line) {
  line = pc::Trim(line, pc::WhiteSpace);
  // Without a delimiter the search answers npos, which the minimum turns into the line's length,
  // leaving the tail empty. The name keeps its case here.
  const size_t end = std::min(line.find_first_of(" \t/,;=+"), line.size());
  return {std::string(line.substr(0, end)), line.substr(end)};
}

// The format must take exactly one unsigned long; text beyond 63 characters is cut.
std::string Number(const char* format, unsigned long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Blank-separated words of a tail; where a command takes switches ("/W"),
// a "/" also ends the word before it.
std::vector<std::string_view> Words(std::string_view tail, bool switches) {
  const std::string_view ends = switches ? " \t/" : " \t";
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < tail.size()) {
    if (tail[at] == ' ' || tail[at] == '\t') {
      ++at;
      continue;
    }
    // The search starts one past the word's first character, so a leading "/" stays with its
    // switch: "*.BAS/W/P" gives "*.BAS", "/W" and "/P". The words are views into the tail.
    size_t end = tail.find_first_of(ends, at + 1);
    if (end == std::string_view::npos) end = tail.size();
    words.push_back(tail.substr(at, end - at));
    at = end;
  }
  return words;
}

// One run of the prompt. Main makes a new one for each start, so the line history and the paging
// state begin empty.
class Prompt {
 public:
  Prompt(dos::Dos& dos, const resident::PopupService& popup) : dos_(dos), popup_(popup), editor_(dos) {}

  void Run(std::span<const std::string> startCommands) {
    // Typing inserts until Ins switches to overwriting.
    pc::Bda& bda = dos_.machine().bda();
    bda.SetByte(pc::bda::ShiftFlags, bda.Byte(pc::bda::ShiftFlags) | pc::shift::Insert);
    for (const std::string& command : startCommands) {
      ShowPrompt();
      // Each start command is echoed before it runs, so it appears after the prompt and lands in
      // the history as a typed one would. An EXIT among them ends the prompt before a line is
      // read.
      editor_.Echo(command);
      if (!Execute(command)) return;
    }
    for (;;) {
      ShowPrompt();
      if (!Execute(editor_.ReadLine())) return;
    }
  }

 private:
  void Out(std::string_view text) { dos_.console().WriteLine(text); }

  // As DOS does, a blank line parts a command's output from the next prompt.
  void ShowPrompt() {
    // The flag is cleared as it is read, and Execute leaves it alone for an empty line, so
    // pressing Enter repeatedly gives prompts without blank lines between them.
    if (std::exchange(blankLine_, false)) dos_.console().WriteLine("");
    // PROMPT is looked up for each prompt, so a SET takes effect at the next one.
    const std::optional<std::string> format = dos_.environment().Get("PROMPT");
    dos_.console().Write(ExpandPrompt(format ? *format : "$P$G", dos_.drives()));
  }

  // Answers false when the prompt is to end.
  bool Execute(std::string_view line) {
    const CommandLine command = Split(line);
    if (command.name.empty()) return true;
    // Set before the command runs, so it also holds for drive changes and programs. After CLS it
    // stays false, which puts the prompt on the cleared screen's first row.
    blankLine_ = command.name != "CLS";
    // The blank tail tells a change of drive from a program's path: "C:" is a change, while
    // "C:\TOOL" has the tail "\TOOL" and goes on to Start.
    if (command.name.size() == 2 && command.name[1] == ':' && pc::Trim(command.tail, pc::WhiteSpace).empty()) {
      if (!dos_.drives().SetCurrentDrive(command.name[0])) Out("Invalid drive specification");
      return true;
    }
    if (command.name == "EXIT") return false;
    if (command.name == "CD" || command.name == "CHDIR") ChangeDirectory(command.tail);
    else if (command.name == "CLS") Cls();
    else if (command.name == "DIR") Dir(command.tail);
    else if (command.name == "ECHO") Echo(command.tail);
    else if (command.name == "SET") Set(pc::Trim(command.tail, pc::WhiteSpace));
    else if (command.name == "TYPE") Type(command.tail);
    else if (command.name == "VER") Ver();
    else if (command.name == "HELP") Help();
    else if (command.name == "KEYS") Keys();
    else if (command.name == "MEM") Mem();
    else Start(SplitProgram(line));
    return true;
  }

  // The message for a DOS error about a path.
  void Fail(dos::DosError error, std::string_view otherwise) {
    switch (error) {
      case dos::DosError::NotReady:
      case dos::DosError::InvalidDrive: Out("Invalid drive specification"); break;
      case dos::DosError::AccessDenied: Out("Access denied"); break;
      default: Out(otherwise);
    }
  }

  void TooManyParameters(std::string_view word) { Out("Too many parameters - " + std::string(word)); }

  // A command's one parameter, as DOS reads it: the tail's first word, or
  // empty. A second word is refused, shown, and answers nothing.
  std::optional<std::string_view> OneParameter(std::string_view tail) {
    const std::vector<std::string_view> words = Words(tail, false);
    if (words.size() > 1) {
      TooManyParameters(words[1]);
      return std::nullopt;
    }
    return words.empty() ? std::string_view() : words.front();
  }

  // CD [path]: the current directory, a drive's, or a change of it.
  void ChangeDirectory(std::string_view tail) {
    const std::optional<std::string_view> parameter = OneParameter(tail);
    if (!parameter) return;
    const std::string_view path = *parameter;
    dos::Drives& drives = dos_.drives();
    // An empty path asks for the current directory. "CD\WORK" and "CD.." need no blank, as Split
    // already ended the name at the backslash or dot.
    if (path.empty()) {
      Out(drives.CurrentPath());
      return;
    }
    if (path.size() == 2 && path[1] == ':') {
      const char letter = dos::DriveLetter(path[0]);
      // Drives count from 1 for A, so C gives 3. No valid letter gives 0xFF and not 0, which in
      // DOS means the current drive.
      const auto number = static_cast<uint8_t>(letter == 0 ? 0xFF : letter - 'A' + 1);
      const dos::Result<std::string> directory = drives.CurrentDirectory(number);
      if (directory) Out(std::string{letter, ':', '\\'} + *directory);
      else Out("Invalid drive specification");
      return;
    }
    if (const dos::DosError error = drives.ChangeDirectory(path); error != dos::DosError::None) {
      Fail(error, "Invalid directory");
    }
  }

  // What DIR is to list, with directory and pattern apart because the heading shows only the
  // directory. The pause is not here: it goes to the member that Page reads.
  struct DirRequest {
    dos::DosPath directory;
    std::string pattern = "*.*";
    bool wide = false, all = false;
  };

  // DIR's words: a directory or a pattern (".*" added when it has no
  // extension), /W, /P, /A. Errors are shown and answer nothing.
  std::optional<DirRequest> DirArguments(std::string_view tail) {
    DirRequest request;
    std::string_view pathWord;
    // The member outlives the command, so without this a /P would carry over to the next DIR.
    pause_ = false;
    for (std::string_view word : Words(tail, true)) {
      const std::string upper = pc::AsciiUpperCase(word);
      if (upper == "/W") {
        request.wide = true;
      } else if (upper == "/P") {
        pause_ = true;
      } else if (upper == "/A") {
        request.all = true;
      } else if (word.front() == '/') {
        Out("Invalid switch - " + std::string(word));
        return std::nullopt;
      } else if (!pathWord.empty()) {
        TooManyParameters(word);
        return std::nullopt;
      } else {
        pathWord = word;
      }
    }
    dos::Result<dos::DosPath> path = dos_.drives().Canonical(pathWord.empty() ? "." : pathWord);
    if (!path) {
      Fail(path.error(), "Path not found");
      return std::nullopt;
    }
    // A root directory has no names, so there is nothing to take off and the pattern stays "*.*".
    if (!path->names.empty()) {
      const std::string last = path->names.back();
      bool directory = false;
      // A name with wildcards cannot be a directory and is not looked up. A plain one must exist,
      // and the lookup tells whether it is a directory to list or a file to match.
      if (!dos::HasWildcards(last)) {
        const dos::Result<dos::Location> named = dos_.drives().Locate(*path);
        if (!named) {
          Fail(named.error(), "Path not found");
          return std::nullopt;
        }
        directory = named->entry.kind == dos::host_files::Kind::Directory;
      }
      if (!directory) {
        // The last name moves from the path to the pattern: "\WORK\APP*" leaves the directory
        // "\WORK" and the pattern "APP*.*", while "*.BAS" has its dot and is kept as it is.
        request.pattern = last.find('.') == std::string::npos ? last + ".*" : last;
        path->names.pop_back();
      }
    }
    const dos::Result<dos::Location> listed = dos_.drives().Locate(*path);
    if (!listed || listed->entry.kind != dos::host_files::Kind::Directory) {
      Fail(listed.error(), "Path not found");
      return std::nullopt;
    }
    request.directory = std::move(*path);
    return request;
  }

  // DIR [path] [/W] [/P] [/A]: a directory's entries, a pattern's matches,
  // hidden and system ones with /A, page by page with /P.
  void Dir(std::string_view tail) {
    const std::optional<DirRequest> request = DirArguments(tail);
    if (!request) return;
    const std::string directory = request->directory.Text();
    lines_ = 0;
    Page(" Volume in drive " + std::string(1, request->directory.drive) + " has no label");
    Page(" Directory of " + directory);
    Page("");
    // A root directory's text already ends in a backslash, so one is added only to the others:
    // "C:\" gives "C:\*.*", "C:\WORK" gives "C:\WORK\*.*".
    const std::string pattern = directory + (directory.back() == '\\' ? "" : "\\") + request->pattern;
    const uint8_t mask = request->all ? 0x37 : dos::attr::Directory;
    unsigned long count = 0, bytes = 0;
    std::string row;
    // The results arrive in the DTA, which the next search call fills again, so an entry must be
    // used up before FindNext and no other search may start inside the loop. Any error ends the
    // loop, not just the end of the matches.
    for (dos::DosError error = dos_.FindFirst(pattern, mask); error == dos::DosError::None; error = dos_.FindNext()) {
      const dos::FoundEntry& entry = dos_.dta().found;
      ++count;
      bytes += entry.size;
      if (request->wide) WideEntry(row, entry);
      else Page(DirLine(entry));
    }
    // WideEntry writes a row only when the next name does not fit, so the last one is still
    // waiting here.
    if (!row.empty()) Page(row);
    if (count == 0) return Out("File not found");
    Page(Number("%9lu file(s)", count) + Number("%11lu bytes", bytes));
    const auto drive = static_cast<uint8_t>(request->directory.drive - 'A' + 1);
    const dos::Result<dos::FreeSpace> free = dos_.drives().DiskFree(drive);
    // When the free space cannot be read, the line still appears, with 0.
    Page(Number("%28lu bytes free", free ? free->bytes() : 0));
  }

  // DIR /W: columns of 16, [DIRECTORY] in brackets; a row stays short of
  // the screen's edge, where the teletype would wrap it.
  void WideEntry(std::string& row, const dos::FoundEntry& entry) {
    const std::string name = entry.attributes & dos::attr::Directory ? "[" + entry.name + "]" : entry.name;
    // The next multiple of 16 past the row's end, with at least one blank between names: a row of
    // 15 goes on at 16, one of 16 at 32.
    const size_t column = (row.size() + 16) / 16 * 16;
    // At column 64 a name of 15 ends at 79 and fits, while one of 16 would reach 80 and starts a
    // new row. The exchange leaves the row empty, so the padding below is skipped.
    if (!row.empty() && column + name.size() >= 80) Page(std::exchange(row, ""));
    if (!row.empty()) row.resize(column, ' ');
    row += name;
  }

  // One line of a listing, with a pause before the screen would scroll it away.
  void Page(std::string_view text) {
    const int rows = dos_.machine().video().Display().rows;
    // Tested before the line is written, so the pause comes only when more follows. On 25 rows it
    // comes after 23 lines, leaving room for the message. A call counts as one line whatever its
    // length.
    if (pause_ && lines_ == rows - 2) {
      dos_.console().Write("Press any key to continue . . .");
      dos_.console().ReadKey();
      Out("");
      lines_ = 0;
    }
    Out(text);
    ++lines_;
  }

  // TYPE file: its text up to a Ctrl-Z; a line end of LF alone is shown as
  // CR LF, so host text files read as they should.
  void Type(std::string_view tail) {
    const std::optional<std::string_view> parameter = OneParameter(tail);
    if (!parameter) return;
    const std::string_view name = *parameter;
    if (name.empty()) return Out("Required parameter missing");
    dos::Files& files = dos_.files();
    const dos::Result<dos::Handle> handle = files.Open(name, dos::Access::Read);
    if (!handle) return Fail(handle.error(), "File not found - " + pc::AsciiUpperCase(name));
    // The last character shown, carried from one read to the next. Starting as a line feed, it
    // lets an empty file end without an extra line break.
    char last = '\n';
    for (dos::Result<std::string_view> bytes = files.ReadBuffered(*handle); bytes && !bytes->empty();
         bytes = files.ReadBuffered(*handle)) {
      std::string_view text = *bytes;
      const size_t end = text.find('\x1A');
      // Without a Ctrl-Z the end is npos, and the whole block is taken.
      text = text.substr(0, end);
      for (size_t at = 0; at < text.size();) {
        const size_t lf = std::min(text.find('\n', at), text.size());
        dos_.console().Write(text.substr(at, lf - at));
        // A line feed at the start of a block may follow a carriage return that ended the block
        // before, which is why the carried character is asked there. "A", LF, "B" goes out as "A",
        // CR, LF, "B".
        if (lf < text.size() && (lf > 0 ? text[lf - 1] : last) != '\r') dos_.console().Write("\r");
        if (lf < text.size()) dos_.console().Write("\n");
        at = lf + 1;
      }
      if (!text.empty()) last = text.back();
      if (end != std::string_view::npos) break;
    }
    files.Close(*handle);
    // A text without a final line break gets one, so the next prompt does not start behind its
    // last line.
    if (last != '\n') Out("");
  }

  // Any other command names a program: found, it runs with the rest of the line.
  void Start(const CommandLine& command) {
    const dos::Result<std::string> path = dos_.FindProgram(command.name);
    if (!path) return Out("Bad command or file name");
    // The tail is passed with its first delimiter, as in " /?". The program's own exit status is
    // not shown; only a failed start gives a message.
    const dos::Result<dos::ExitStatus> status = dos_.Exec(*path, command.tail);
    if (!status && status.error() == dos::DosError::BadFormat) Out("Error in EXE file");
    else if (!status) Out("Bad command or file name");
  }

  void Cls() {
    pc::Video& video = dos_.machine().video();
    const pc::DisplayState display = video.Display();
    // Scrolling by 0 lines is the BIOS way to clear a window. The corners are 0-based, hence the
    // last row and column less one. The cursor does not move with it and is set afterwards.
    video.ScrollUp(0, 0x07, 0, 0, static_cast<uint8_t>(display.rows - 1), static_cast<uint8_t>(display.columns - 1));
    video.SetCursorPosition(dos_.machine().bda().Byte(pc::bda::ActivePage), 0, 0);
  }

  void Echo(std::string_view tail) {
    // Only a missing or blank message asks for the state. "ECHO." has the tail "." and gives an
    // empty line, since just the first delimiter is dropped; for the same reason a second blank
    // before the text is shown.
    if (pc::Trim(tail, pc::WhiteSpace).empty() && (tail.empty() || tail.front() == ' ' || tail.front() == '\t')) {
      Out("ECHO is on");
      return;
    }
    Out(tail.substr(1));
  }

  void Set(std::string_view tail) {
    dos::Environment& environment = dos_.environment();
    if (tail.empty()) {
      for (const auto& entry : environment.entries()) Out(entry.name + "=" + entry.value);
      return;
    }
    // The first "=" divides name and value, so "A=B=C" sets A to "B=C". Without one, the variable
    // is shown instead.
    const size_t equals = tail.find('=');
    if (equals == std::string_view::npos) {
      const std::optional<std::string> value = environment.Get(tail);
      Out(value ? pc::AsciiUpperCase(tail) + "=" + *value : "Environment variable " + std::string(tail) + " not defined");
      return;
    }
    if (equals == 0) {
      Out("Syntax error");
      return;
    }
    environment.Set(tail.substr(0, equals), tail.substr(equals + 1));
  }

  void Ver() {
    Out("");
    Out("Korvex DOS Version " + std::string(DosVersion));
    Out("");
  }

  void Help() {
    // Fixed text, not made from the tests in Execute: a command added there needs its line here.
    Out("CD       Shows or changes the current directory: CD \\WORK, CD .., CD D:.");
    Out("CLS      Clears the screen.");
    Out("DIR      Lists files: DIR, DIR *.BAS, DIR \\WORK; /W wide, /P by pages, /A all.");
    Out("ECHO     Shows a message: ECHO text.");
    Out("EXIT     Ends the session.");
    Out("HELP     Lists these commands.");
    Out("KEYS     Shows the BIOS key word and shift state of each key typed, until Esc.");
    Out("MEM      Shows the resident programs and the free memory.");
    Out("SET      Shows, sets or removes environment variables: SET NAME=VALUE.");
    Out("TYPE     Shows a text file: TYPE APP.BAS.");
    Out("VER      Shows the DOS version.");
    Out("X:       Makes drive X the current drive.");
    Out("Any other name starts that program from the current directory or PATH.");
  }

  void Mem() {
    for (const std::string& line : MemLines(popup_.Memory())) Out(line);
  }

  void Keys() {
    Out("Press keys to see their BIOS key words; Esc ends.");
    pc::Keyboard& keyboard = dos_.machine().keyboard();
    for (;;) {
      const uint16_t key = keyboard.Read();
      // Read after the key has arrived, so it is the shift state at that moment, not one stored
      // with the key.
      const uint8_t shifts = keyboard.ShiftFlags();
      char text[64];
      std::snprintf(text, sizeof text, "key %04X  shift %02X", key, shifts);
      Out(text);
      // Tested after the output, so the closing Esc shows its own key word too.
      if (key == pc::KeyEsc) return;
    }
  }

  dos::Dos& dos_;
  const resident::PopupService& popup_;
  LineEditor editor_;
  // Whether the next prompt is to be parted from the output before it.
  bool blankLine_ = false;
  bool pause_ = false;
  // Lines shown since the listing began or last paused; only Page and Dir touch it.
  int lines_ = 0;
};

// The start commands are held by value, since Main runs after the function that made the program
// has returned. The popup service is only referred to and must outlive the program.
class Command : public dos::Program {
 public:
  Command(std::vector<std::string> startCommands, bool banner, const resident::PopupService& popup)
      : startCommands_(std::move(startCommands)), banner_(banner), popup_(popup) {}
  dos::ExitStatus Main(dos::Dos& dos) override {
    if (banner_) {
      dos.console().WriteLine("");
      dos.console().WriteLine("Korvex DOS Version " + std::string(DosVersion) + " - EXIT returns.");
      dos.console().WriteLine("");
    }
    Prompt(dos, popup_).Run(startCommands_);
    return {};
  }

 private:
  std::vector<std::string> startCommands_;
  bool banner_;
  const resident::PopupService& popup_;
};

}  // namespace

dos::ProgramEntry CommandEntry(const resident::PopupService& popup) {
  // Started from a prompt, it says so, as a second COMMAND does.
  return {"COMMAND.COM", std::string(CommandImage),
          [&popup] { return std::make_unique<Command>(std::vector<std::string>{}, true, popup); }};
}

std::unique_ptr<dos::Program> MakeCommand(std::vector<std::string> startCommands, const resident::PopupService& popup) {
  return std::make_unique<Command>(std::move(startCommands), false, popup);
}

std::vector<std::string> MemLines(const resident::MemoryMap& map) {
  const auto block = [](std::string_view name, uint32_t bytes) {
    char line[80];
    // Names are cut to 8 characters and padded to 12 to stay under the headings. K is 1024 bytes:
    // 65536 shows as 65536, 64.0K and hexadecimal 10000.
    std::snprintf(line, sizeof line, "  %-12.8s%9lu (%5.1fK)%15lX", std::string(name).c_str(),
                  static_cast<unsigned long>(bytes), bytes / 1024.0, static_cast<unsigned long>(bytes));
    return std::string(line);
  };
  std::vector<std::string> lines{"  Name           Size in Decimal    Size in Hex",
                                 "  --------       ---------------    -----------",
                                 block("MSDOS", resident::DosBytes), block("COMMAND", resident::CommandBytes)};
  for (const resident::ResidentBlock& resident : map.residents) lines.push_back(block(resident.name, resident.bytes));
  lines.push_back(block("FREE", map.freeBytes));
  if (!map.residents.empty()) {
    lines.emplace_back("");
    lines.emplace_back("Swapped out while asleep:");
    for (const resident::ResidentBlock& resident : map.residents) {
      char line[40];
      std::snprintf(line, sizeof line, "  %-12.8s%9lu bytes  ", resident.name.c_str(),
                    static_cast<unsigned long>(resident.imageBytes));
      // An empty swap file name means the image lies in expanded memory.
      lines.push_back(line + (resident.swapFile.empty() ? std::string("expanded memory") : resident.swapFile));
    }
  }
  lines.emplace_back("");
  lines.push_back(Number("%10lu bytes total conventional memory", resident::ConventionalBytes));
  lines.push_back(Number("%10lu bytes free conventional memory", map.freeBytes));
  if (map.expandedBytes > 0) {
    lines.emplace_back("");
    lines.push_back(Number("%10lu bytes total EMS memory", map.expandedBytes));
    lines.push_back(Number("%10lu bytes free EMS memory", map.freeExpandedBytes));
  }
  return lines;
}

std::string DirLine(const dos::FoundEntry& entry) {
  const bool dots = entry.name == "." || entry.name == "..";
  // The dots of "." and ".." are the name itself and must not part it from an extension. In other
  // names the last dot counts.
  const size_t dot = dots ? std::string::npos : entry.name.rfind('.');
  const std::string base = entry.name.substr(0, dot);
  const std::string extension = dot == std::string::npos ? "" : entry.name.substr(dot + 1);
  std::string line;
  if (base.size() <= 8 && extension.size() <= 3) {
    // Base and extension fill fixed columns of 9 and 3, so "APP.BAS" becomes "APP", 6 blanks and
    // "BAS". A name too long for 8.3 is kept whole with its dot, padded to 12 or followed by one
    // blank.
    line = base + std::string(9 - base.size(), ' ') + extension + std::string(3 - extension.size(), ' ');
  } else {
    line = entry.name + std::string(entry.name.size() < 12 ? 12 - entry.name.size() : 1, ' ');
  }
  // The directory mark is 10 characters wide, like the size, so the stamps line up.
  line += entry.attributes & dos::attr::Directory ? std::string(" <DIR>    ") : Number("%10lu", entry.size);
  const unsigned hour = entry.stamp.time >> 11;
  char stamp[32];
  // The packed DOS year counts from 1980 and is shown in two digits: 11 gives 91, and 20 gives 100
  // % 100 = 00. Hours go to the 12-hour clock: 0 shows as 12 with "a", 12 as 12 with "p", 13 as 1
  // with "p".
  std::snprintf(stamp, sizeof stamp, " %02u-%02u-%02u  %2u:%02u%c", (entry.stamp.date >> 5) & 0x0Fu,
                entry.stamp.date & 0x1Fu, ((entry.stamp.date >> 9) + 80u) % 100u, hour % 12 == 0 ? 12 : hour % 12,
                (entry.stamp.time >> 5) & 0x3Fu, hour < 12 ? 'a' : 'p');
  return line + stamp;
}

std::string ExpandPrompt(std::string_view format, const dos::Drives& drives) {
  std::string text;
  for (size_t i = 0; i < format.size(); ++i) {
    // A "$" at the very end has no code after it and is shown as it stands.
    if (format[i] != '$' || i + 1 == format.size()) {
      text += format[i];
      continue;
    }
    // The index moves on to the code here, so the second "$" of "$$" does not begin another code.
    // Either case works, and an unknown code vanishes with its "$". In C:\WORK, "$P$G" gives
    // "C:\WORK>".
    switch (pc::AsciiUpperChar(format[++i])) {
      case 'P': text += drives.CurrentPath(); break;
      case 'G': text += '>'; break;
      case 'L': text += '<'; break;
      case 'B': text += '|'; break;
      case 'Q': text += '='; break;
      case 'N': text += drives.currentDrive(); break;
      case '$': text += '$'; break;
      case '_': text += "\r\n"; break;
      default: break;
    }
  }
  return text;
}

}  // namespace apps
