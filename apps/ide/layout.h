// Where the IDE's screen shows what, in 1-based rows and columns: the menu
// bar in row 1; the editor window framed from row 2 (its top border, with
// the file's path between "═" in columns 2-71) to the row above the status
// line (its bottom border, "╚" in column 1, the cursor's line and column
// left of column 17, and column 17 "=" while the text is unchanged since it
// was loaded or saved, "*" otherwise); the status line in the last row. Rows
// hold code page 437 bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ide {

constexpr int ScreenColumns = 80;
// Its first 29 characters are what tells the IDE on screen: "     File     Edit     Search".
constexpr std::string_view MenuBarText = "     File     Edit     Search     Window     Help";
constexpr int MenuRow = 1;
constexpr int TopBorderRow = 2;
constexpr int FirstTextRow = 3;
constexpr int TextLeft = 2;  // the text's columns lie inside the frame
constexpr int TextWidth = ScreenColumns - 2;
constexpr int TitleFirst = 2, TitleLast = 71;  // the columns of row 2 the path lies in
constexpr int MarkerColumn = 17;
constexpr int MaxTitle = TitleLast - TitleFirst - 1;  // a "═" on either side within them

constexpr char UnchangedMarker = '=';
constexpr char ChangedMarker = '*';

// The rows of a screen of the given height.
struct Layout {
  int rows = 25;
  int bottomBorder() const { return rows - 1; }
  int statusRow() const { return rows; }
  int textRows() const { return rows - 4; }
};

// The path as the title shows it: whole when it fits, else the drive, "\..."
// and as much of its end as fits, starting at a name.
std::string TitleText(std::string_view path);

// The 80 cells of each frame row.
std::string TopBorder(std::string_view path);
std::string BottomBorder(size_t line, size_t column, bool modified);  // 1-based line and column
std::string MenuBar();
std::string StatusLine();

}  // namespace ide
