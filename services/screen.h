// Screen and video: which adapter is present, where the text screen lives
// and how large it is, and text written straight into video memory.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/pc/machine.h"
#include "services/strings.h"

namespace services {

// Adapter classes answered by AdapterType.
enum AdapterClass : int { AdapterUnknown = 0, AdapterMono = 1, AdapterCga = 2, AdapterEga = 3, AdapterVga = 4 };

// The procedures the host program provides: the cursor procedure (0 hides
// the hardware cursor, non-zero shows it) and the idle procedure, called
// while a key is awaited.
struct HostProcedures {
  std::function<void(int&)> cursor;
  std::function<void()> idle;
};

struct VideoStateInfo {
  uint16_t segment = 0;
  uint16_t pageOffset = 0;
  int columns = 80;
  int rows = 25;
  int activePage = 0;
  int mode = 3;
};

struct CellAddress {
  uint16_t segment = 0;
  uint16_t offset = 0;
};

struct HotText {
  uint8_t hot = 0;  // the last character marked with "^", 0 if none
  int cells = 0;    // cells written: the length less the carets
};

class Screen {
 public:
  Screen(pc::Machine& machine, StringSpace& strings);

  void SetHostProcedures(HostProcedures procedures) { host_ = std::move(procedures); }
  const HostProcedures& host() const { return host_; }
  pc::Machine& machine() { return machine_; }

  int AdapterType();
  int ScreenRows();
  int VideoMode();
  void SetBlink(int flag);
  VideoStateInfo VideoState();
  bool monochrome() const { return monochrome_; }
  CellAddress CellOffset(int row, int col);

  int CursorRow();
  int CursorCol();
  void Locate(int row, int col);
  void CursorOff();

  void PrintAt(int row, int col, std::string_view text, uint8_t attr);
  void PrintChars(int row, int col, std::string_view text);
  void PrintField(int row, int col, std::string_view text, int start, int width, uint8_t attr);
  HotText PrintHot(int row, int col, std::string_view text, uint8_t attr, uint8_t hotAttr);
  std::string ScreenRead(int row, int col, int count);
  void FillBox(int row, int col, int height, int width, uint8_t ch, uint8_t attr);
  void ShiftCells(int row, int col, int count, int direction);

  // Cell access for the library's own units.
  uint8_t CharAt(int row, int col);
  uint8_t AttrAt(int row, int col);
  void PutCell(int row, int col, uint8_t ch, uint8_t attr);

 private:
  uint16_t Offset(const VideoStateInfo& state, int row, int col) const;

  pc::Machine& machine_;
  StringSpace& strings_;
  HostProcedures host_;
  int adapter_ = AdapterUnknown;
  bool monochrome_ = false;
};

}  // namespace services
