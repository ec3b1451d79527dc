#include "apps/ide/layout.h"

#include <algorithm>

namespace ide {
namespace {

constexpr char Double = '\xCD';  // ═
constexpr std::string_view Ellipsis = "\\...";

std::string Padded(std::string_view text) {
  std::string row(text.substr(0, ScreenColumns));
  row.resize(ScreenColumns, ' ');
  return row;
}

}  // namespace

std::string TitleText(std::string_view path) {
  if (path.size() <= static_cast<size_t>(MaxTitle)) return std::string(path);
  const std::string drive(path.substr(0, 2));
  const size_t room = MaxTitle - drive.size() - Ellipsis.size();  // for "\NAME..." at the end
  const std::string_view end = path.substr(path.size() - room);
  // From the first name that starts within the room; a last name too long for it is cut.
  const size_t slash = end.find('\\');
  if (slash != std::string_view::npos) return drive + std::string(Ellipsis) + std::string(end.substr(slash));
  return drive + std::string(Ellipsis) + "\\" + std::string(end.substr(1));
}

std::string TopBorder(std::string_view path) {
  std::string row(ScreenColumns, Double);
  row.front() = '\xC9';  // ╔
  row.back() = '\xBB';   // ╗
  const std::string title = TitleText(path);
  // Centred over the window as far as the path's columns allow.
  const int width = static_cast<int>(title.size());
  const int centred = TextLeft + (TextWidth - width) / 2;
  const int first = std::max(TitleFirst + 1, std::min(centred, TitleLast - width));
  row.replace(static_cast<size_t>(first - 1), title.size(), title);
  return row;
}

std::string BottomBorder(size_t line, size_t column, bool modified) {
  std::string row(ScreenColumns, Double);
  row.front() = '\xC8';  // ╚
  row.back() = '\xBC';   // ╝
  std::string place = " " + std::to_string(line) + ":" + std::to_string(column) + " ";
  // Ends just left of the marker, never reaching column 1.
  const size_t room = MarkerColumn - 2;
  if (place.size() > room) place.erase(0, place.size() - room);
  row.replace(MarkerColumn - 1 - place.size(), place.size(), place);
  row[MarkerColumn - 1] = modified ? ChangedMarker : UnchangedMarker;
  return row;
}

std::string MenuBar() { return Padded(MenuBarText); }

std::string StatusLine() {
  return Padded(" F1=Help  F2=Save  F3=Load  Alt+S=Search  Alt+W=Window  F10=Menu  Alt+X=Exit");
}

}  // namespace ide
