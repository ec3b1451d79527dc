#include "apps/prompt/prompt.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "apps/prompt/line_editor.h"

namespace apps {
namespace {

constexpr std::string_view DosVersion = "5.00";
constexpr uint16_t KeyEsc = 0x011B;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

struct CommandLine {
  std::string name;       // upper case
  std::string_view tail;  // everything after the name, its first delimiter included
};

// A command name ends at a blank or at one of the characters DOS accepts
// right after it ("ECHO." and "CD\" are commands with a tail).
CommandLine Split(std::string_view line) {
  line = Trim(line);
  size_t end = 0;
  while (end < line.size() && std::string_view(" \t./\\,;=+[]\"").find(line[end]) == std::string_view::npos) ++end;
  return {dos::UpperCase(line.substr(0, end)), line.substr(end)};
}

class Prompt {
 public:
  explicit Prompt(dos::Dos& dos) : dos_(dos), editor_(dos) {}

  int Run(std::span<const std::string> startCommands) {
    // Typing inserts until Ins switches to overwriting.
    pc::Bda& bda = dos_.machine().bda();
    bda.SetByte(pc::bda::ShiftFlags, bda.Byte(pc::bda::ShiftFlags) | pc::shift::Insert);
    for (const std::string& command : startCommands) {
      ShowPrompt();
      editor_.Echo(command);
      if (!Execute(command)) return 0;
    }
    for (;;) {
      ShowPrompt();
      if (!Execute(editor_.ReadLine())) return 0;
    }
  }

 private:
  void Out(std::string_view text) { dos_.console().WriteLine(text); }

  // As DOS does, a blank line parts a command's output from the next prompt.
  void ShowPrompt() {
    if (std::exchange(blankLine_, false)) dos_.console().WriteLine("");
    const std::optional<std::string> format = dos_.environment().Get("PROMPT");
    dos_.console().Write(ExpandPrompt(format ? *format : "$P$G", dos_.drives()));
  }

  // Answers false when the prompt is to end.
  bool Execute(std::string_view line) {
    const CommandLine command = Split(line);
    if (command.name.empty()) return true;
    blankLine_ = command.name != "CLS";
    if (command.name.size() == 2 && command.name[1] == ':' && Trim(command.tail).empty()) {
      if (!dos_.drives().SetCurrentDrive(command.name[0])) Out("Invalid drive specification");
      return true;
    }
    if (command.name == "EXIT") return false;
    if (command.name == "CLS") Cls();
    else if (command.name == "ECHO") Echo(command.tail);
    else if (command.name == "SET") Set(Trim(command.tail));
    else if (command.name == "VER") Ver();
    else if (command.name == "HELP") Help();
    else if (command.name == "KEYS") Keys();
    else Out("Bad command or file name");
    return true;
  }

  void Cls() {
    pc::Video& video = dos_.machine().video();
    const pc::DisplayState display = video.Display();
    video.ScrollUp(0, 0x07, 0, 0, static_cast<uint8_t>(display.rows - 1), static_cast<uint8_t>(display.columns - 1));
    video.SetCursorPosition(dos_.machine().bda().Byte(pc::bda::ActivePage), 0, 0);
  }

  void Echo(std::string_view tail) {
    if (Trim(tail).empty() && (tail.empty() || tail.front() == ' ' || tail.front() == '\t')) {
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
    const size_t equals = tail.find('=');
    if (equals == std::string_view::npos) {
      const std::optional<std::string> value = environment.Get(tail);
      Out(value ? dos::UpperCase(tail) + "=" + *value : "Environment variable " + std::string(tail) + " not defined");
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
    Out("CLS      Clears the screen.");
    Out("ECHO     Shows a message: ECHO text.");
    Out("EXIT     Ends the session.");
    Out("HELP     Lists these commands.");
    Out("KEYS     Shows the BIOS key word and shift state of each key pressed, until Esc.");
    Out("SET      Shows, sets or removes environment variables: SET NAME=VALUE.");
    Out("VER      Shows the DOS version.");
    Out("X:       Makes drive X the current drive.");
  }

  void Keys() {
    Out("Press keys to see their BIOS key words; Esc ends.");
    pc::Keyboard& keyboard = dos_.machine().keyboard();
    for (;;) {
      const uint16_t key = keyboard.Read();
      const uint8_t shifts = keyboard.ShiftFlags();
      char text[64];
      std::snprintf(text, sizeof text, "key %04X  shift %02X", key, shifts);
      Out(text);
      if (key == KeyEsc) return;
    }
  }

  dos::Dos& dos_;
  LineEditor editor_;
  bool blankLine_ = false;
};

}  // namespace

std::string ExpandPrompt(std::string_view format, const dos::Drives& drives) {
  std::string text;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '$' || i + 1 == format.size()) {
      text += format[i];
      continue;
    }
    switch (std::toupper(static_cast<unsigned char>(format[++i]))) {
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

int RunPrompt(dos::Dos& dos, std::span<const std::string> startCommands) {
  return Prompt(dos).Run(startCommands);
}

}  // namespace apps
