/*
 * Draws the emulated text screen as an SVG picture. ScreenSvg takes the display state once and
 * reads each cell's character and attribute from video memory through cellAt. It then writes
 * backgrounds, characters and cursor in that order, because later SVG elements cover earlier ones.
 */
#include "host/script/svg.h"

#include <cstdio>

#include "platform/pc/cp437.h"
#include "platform/pc/display.h"

namespace host {
namespace {

// Pixels for one cell; a screen of 80 columns and 25 rows becomes 720 by 400.
constexpr int CellWidth = 9;
constexpr int CellHeight = 16;

std::string Colour(uint8_t colour) {
  char text[8];
  // The mask keeps the index within 0-15, so 17 picks entry 1. Seven characters and the closing
  // null fill the buffer exactly.
  std::snprintf(text, sizeof text, "#%06X", pc::ColourRgb[colour & 15]);
  return text;
}

// Quotes can stay as they are, because the result is placed between tags and not inside an
// attribute.
std::string Escaped(uint8_t ch) {
  switch (ch) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return std::string(pc::Cp437ToUtf8(ch));
  }
}

struct Cell {
  uint8_t ch;
  pc::CellLook look;
};

}  // namespace

std::string ScreenSvg(pc::Machine& machine) {
  const pc::Video& video = machine.video();
  const pc::DisplayState display = video.Display();
  auto cellAt = [&](int row, int col) {
    // Each cell takes two bytes, the character and then its attribute. With 80 columns, row 1 and
    // column 2 (from 0) lie (80 + 2) * 2 = 164 bytes after start. The cast wraps the offset within
    // 64 KB.
    const auto offset = static_cast<uint16_t>(display.start + (row * display.columns + col) * 2);
    return Cell{video.Read(display.segment, offset),
                pc::LookOf(video.Read(display.segment, static_cast<uint16_t>(offset + 1)), display.monochrome,
                           display.blink)};
  };
  const int width = display.columns * CellWidth;
  const int height = display.rows * CellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                    std::to_string(height) + "\">\n";
  svg += "<g shape-rendering=\"crispEdges\">\n";
  for (int row = 0; row < display.rows; ++row) {
    // One rectangle for each run of cells with the same background.
    for (int col = 0; col < display.columns;) {
      const uint8_t bg = cellAt(row, col).look.bg;
      // end is one past the run, so ten equal cells from column 0 give a width of 90 and the next
      // run starts at column 10.
      int end = col + 1;
      while (end < display.columns && cellAt(row, end).look.bg == bg) ++end;
      svg += "<rect x=\"" + std::to_string(col * CellWidth) + "\" y=\"" + std::to_string(row * CellHeight) +
             "\" width=\"" + std::to_string((end - col) * CellWidth) + "\" height=\"" + std::to_string(CellHeight) +
             "\" fill=\"" + Colour(bg) + "\"/>\n";
      col = end;
    }
  }
  svg += "</g>\n<g font-family=\"DejaVu Sans Mono, Consolas, monospace\" font-size=\"14\" text-anchor=\"middle\">\n";
  for (int row = 0; row < display.rows; ++row) {
    for (int col = 0; col < display.columns; ++col) {
      const Cell cell = cellAt(row, col);
      // Null, blank and 0xFF have no visible glyph in code page 437, and a character in its
      // background's colour cannot be seen.
      if (cell.ch == 0 || cell.ch == ' ' || cell.ch == 0xFF || cell.look.fg == cell.look.bg) continue;
      // x is the middle of the cell, to suit the "middle" anchor: column 2 gives 18 + 4 = 22. y is
      // the baseline, 12 pixels below the cell's top.
      svg += "<text x=\"" + std::to_string(col * CellWidth + CellWidth / 2) + "\" y=\"" +
             std::to_string(row * CellHeight + 12) + "\" fill=\"" + Colour(cell.look.fg) + "\"" +
             (cell.look.underline ? " text-decoration=\"underline\"" : "") + ">" + Escaped(cell.ch) + "</text>\n";
    }
  }
  svg += "</g>\n";
  // A cursor placed outside the grid is not drawn, which also keeps cellAt within the screen.
  if (display.cursorVisible && display.cursorRow < display.rows && display.cursorCol < display.columns) {
    const Cell under = cellAt(display.cursorRow, display.cursorCol);
    // The bar starts 3 pixels above the cell's lower edge and is 2 high: in row 0 it covers pixel
    // rows 13 and 14.
    svg += "<rect x=\"" + std::to_string(display.cursorCol * CellWidth) + "\" y=\"" +
           std::to_string(display.cursorRow * CellHeight + CellHeight - 3) + "\" width=\"" +
           std::to_string(CellWidth) + "\" height=\"2\" fill=\"" + Colour(under.look.fg) + "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace host
