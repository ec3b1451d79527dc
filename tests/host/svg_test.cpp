/*
 * Writes characters and attributes into video memory, draws the screen as SVG and searches the
 * text for the expected pieces. Cells are 9 by 16 pixels, so 80 columns by 25 rows give 720 by
 * 400.
 */
#include "host/script/svg.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(Svg, CellsGiveColouredRunsCharactersAndTheCursor) {
  pc::Machine machine({});
  pc::Video& video = machine.video();
  // With blinking on, bit 7 of 9Eh would not brighten the background.
  video.SetBlink(false);
  video.Write(pc::ColourSegment, 0, 0xC9);      // ╔
  video.Write(pc::ColourSegment, 1, 0x9E);      // yellow on bright blue
  video.Write(pc::ColourSegment, 2, '<');
  video.Write(pc::ColourSegment, 3, 0x9E);
  video.SetCursorPosition(0, 1, 0);
  const std::string svg = ScreenSvg(machine);
  EXPECT_NE(svg.find("width=\"720\" height=\"400\""), std::string::npos);
  // Neighbours with the same background share one rectangle: 2 cells are 18 wide, the other 78 are
  // 702.
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"18\" height=\"16\" fill=\"#5555FF\"/>"), std::string::npos);
  EXPECT_NE(svg.find("<rect x=\"18\" y=\"0\" width=\"702\" height=\"16\" fill=\"#000000\"/>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#FFFF55\">\xE2\x95\x94</text>"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#FFFF55\">&lt;</text>"), std::string::npos);
  // The cursor is on the second row, which starts at 16; 13 lines further down gives 29.
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"29\" width=\"9\" height=\"2\" fill=\"#AAAAAA\"/>"), std::string::npos);
  const std::string last = "&lt;</text>";
  EXPECT_EQ(svg.find("</text>", svg.find(last) + last.size()), std::string::npos);  // blanks draw no text
}

}  // namespace
}  // namespace host
