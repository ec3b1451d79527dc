// A started toolkit over a fresh library on a fresh PC with a user at it,
// and the screen read back as text for comparing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/services/test_user.h"
#include "toolkit/toolkit.h"

namespace toolkit {

struct TestToolkit : services::TestPc {
  explicit TestToolkit(pc::MachineConfig config = {}) : TestPc(config), tk(lib) { tk.windows.WindowInit(); }
  Toolkit tk;
};

// Every cell of the screen, character and attribute, row by row.
inline std::string Snapshot(services::Screen& screen) {
  std::string cells;
  const services::VideoStateInfo state = screen.VideoState();
  for (int r = 1; r <= state.rows; ++r) {
    for (int c = 1; c <= state.columns; ++c) {
      cells += static_cast<char>(screen.CharAt(r, c));
      cells += static_cast<char>(screen.AttrAt(r, c));
    }
  }
  return cells;
}

inline std::string Chars(services::Screen& screen, int row, int col, int count) {
  std::string chars;
  for (int c = col; c < col + count; ++c) chars += static_cast<char>(screen.CharAt(row, c));
  return chars;
}

inline std::vector<uint8_t> Attrs(services::Screen& screen, int row, int col, int count) {
  std::vector<uint8_t> attrs;
  for (int c = col; c < col + count; ++c) attrs.push_back(screen.AttrAt(row, c));
  return attrs;
}

// Zone n as row, column, height, width and key.
inline std::vector<int> ZoneRect(services::Mouse& mouse, int n) {
  const services::Zone z = mouse.zone(n);
  return {z.row, z.col, z.height, z.width, z.key};
}

// A screen whose every cell differs from its neighbours, so a cell put back
// in the wrong place shows.
inline void FillPattern(services::Screen& screen, uint8_t seed = 0) {
  const services::VideoStateInfo state = screen.VideoState();
  for (int r = 1; r <= state.rows; ++r) {
    for (int c = 1; c <= state.columns; ++c) {
      const int n = r * 131 + c * 7 + seed;
      screen.PutCell(r, c, static_cast<uint8_t>('!' + n % 90), static_cast<uint8_t>(0x11 + n % 0x6E));
    }
  }
}

}  // namespace toolkit
