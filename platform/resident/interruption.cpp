#include "platform/resident/interruption.h"

namespace resident {

Interruption::Interruption(pc::Machine& machine, bool keepCursorPosition)
    : machine_(machine), keepCursorPosition_(keepCursorPosition), page_(machine.bda().Byte(pc::bda::ActivePage)),
      cursor_(machine.video().CursorPosition(page_)), mouse_(machine.mouse().SaveState()) {}

Interruption::~Interruption() {
  machine_.mouse().RestoreState(mouse_);
  pc::Video& video = machine_.video();
  video.SetCursorShape(cursor_.startLine, cursor_.endLine);
  if (!keepCursorPosition_) video.SetCursorPosition(page_, cursor_.row, cursor_.col);
}

}  // namespace resident
