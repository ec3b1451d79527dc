// The headless script: one command a line, carried out whenever the session
// is idle. Parsing is pure; running is the front-end's.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/keys.h"

namespace host {

struct ScriptCommand {
  enum class Kind { Key, Type, Mouse, Press, Release, Click, DblClick, Wait, Screen, Row, Attrs, Cursor, Sound, Expect, Svg };
  Kind kind = Kind::Screen;
  int line = 0;                     // 1-based, for messages
  std::vector<pc::KeyEvent> keys;   // Key, and Type's characters
  std::string text;                 // Expect; Svg: the file
  int row = 0, col = 0, count = 0;  // Mouse, Click, DblClick, Row, Attrs, Expect; Wait
};

struct ScriptError {
  int line = 0;
  std::string message;
};

struct Script {
  std::vector<ScriptCommand> commands;
  std::optional<ScriptError> error;  // the first malformed line
};

// rows and columns bound the cells a command may name.
Script ParseScript(std::string_view text, pc::Layout layout, int rows, int columns);

}  // namespace host
