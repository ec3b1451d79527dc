// A fresh PC and DOS with C: on a temporary directory, the file services
// over them, and what the program printed.
#pragma once

#include <string>
#include <utility>

#include "services/files.h"
#include "services/strings.h"
#include "shell/setup.h"
#include "tests/dos/fixture.h"

namespace shell {

struct ShellDos : dos::TestDos {
  // The program's path as DOS gives it; empty is development mode.
  void StartedFrom(std::string path) { dos.process().programPath = std::move(path); }

  // The screen's rows without their trailing blanks, up to the last one that is not blank.
  std::string Printed() {
    const pc::DisplayState display = machine.video().Display();
    std::string text, blankRows;
    for (int row = 0; row < display.rows; ++row) {
      std::string line;
      for (int col = 0; col < display.columns; ++col) {
        const auto offset = static_cast<uint16_t>(display.start + (row * display.columns + col) * 2);
        line += static_cast<char>(machine.video().Read(display.segment, offset));
      }
      line.erase(line.find_last_not_of(' ') + 1);
      blankRows += line + "\n";
      if (!line.empty()) text += std::exchange(blankRows, "");
    }
    return text;
  }

  services::StringSpace strings;
  services::Files files{dos, strings};
  SetupStore store{dos, files};
};

}  // namespace shell
