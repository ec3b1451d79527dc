// What the program relies on from the BASIC IDE: where its screen shows the
// menu bar, the file in the editor and whether that file changed, and the
// keystrokes that make it find a declaration or load a file.
#pragma once

#include <string>
#include <string_view>

namespace shell {

constexpr int IdeMenuBarRow = 1;
constexpr std::string_view IdeMenuBarSignature = "     File     Edit     Search";

// The editor window's top border: the file's full path among frame characters.
constexpr int IdeTitleRow = 2;
constexpr int IdeTitleColumn = 2;
constexpr int IdeTitleWidth = 70;  // columns 2 to 71
constexpr std::string_view IdeTitleFrameCharacters = "\xC4\xCD\xBF\xDA";  // ─ ═ ┐ ┌

// The editor window's bottom border: the first row from row 3 down whose
// column 1 is a bottom-left corner; its column 17 shows "=" while the file
// is unchanged since it was saved.
constexpr int IdeBorderFirstRow = 3;
constexpr int IdeBorderReadWidth = 20;
constexpr std::string_view IdeBorderCorners = "\xC0\xC8";  // └ ╚
constexpr int IdeModifiedColumn = 17;
constexpr char IdeUnchangedMark = '=';

// The keystroke feeding types at most this many characters.
constexpr size_t MaxIdeKeystrokes = 256;

// The title row's text with its frame characters removed: the file name.
std::string TitleFileName(std::string_view title);

// Keystrokes for the IDE, in the form the keystroke feeding takes (a key
// word as a zero byte, its character code and its scan code; any other byte
// the key of that character).
// Goto: Esc, Esc, Ctrl+PgDn, Home, Alt+S, "f", the text, Enter, "uwb", Enter.
std::string GotoKeystrokes(std::string_view searchText);
// Loading a file: Esc, Esc, F3, the name, Enter.
std::string LoadKeystrokes(std::string_view fileName);
// Leaving: Esc.
std::string LeaveKeystrokes();

}  // namespace shell
