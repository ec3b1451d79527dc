// The prompt's line editor: a line typed at the cursor, edited in place,
// with a history of earlier lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace apps {

class LineEditor {
 public:
  static constexpr size_t MaxLength = 127;
  static constexpr size_t HistorySize = 32;

  explicit LineEditor(dos::Dos& dos) : dos_(dos) {}

  // Edits a line from the cursor until Enter, then moves to the next line.
  // Insert or overwrite follows the BIOS insert state, which Ins toggles.
  std::string ReadLine();

  // Shows a line as if typed, and keeps it in the history.
  void Echo(const std::string& line);

 private:
  void Remember(const std::string& line);
  void Draw(const std::string& line, size_t cursor, size_t previousLength);
  void PlaceCursor(size_t index);
  void ScrollToFit(size_t length);
  bool InsertMode() const;
  void ShowMode();

  dos::Dos& dos_;
  std::vector<std::string> history_;
  int startRow_ = 0;  // where the line begins on screen, 0-based
  int startCol_ = 0;
};

}  // namespace apps
