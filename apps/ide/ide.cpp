/*
 * Runs the full-screen editor: up to nine open documents, one of them current, with menus, keys
 * and mouse clicks acting on it. Run saves the user's screen and insert state, opens an untitled
 * document, then loops over drawing and input until Exit sets quit_. Keys, menu items and the
 * window list mostly end in RunCommand, which scrolls the current document to its cursor
 * afterwards, as Draw needs the cursor inside the window. Files are known by their canonical DOS
 * path, which is how a file already open is recognised.
 */
#include "apps/ide/ide.h"

#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/ide/editor.h"
#include "apps/ide/keys.h"
#include "apps/ide/layout.h"
#include "apps/ide/screen.h"
#include "apps/ide/search.h"
#include "apps/ide/text_file.h"
#include "apps/ide/ui.h"
#include "platform/pc/cp437.h"

namespace ide {
namespace {

constexpr size_t MaxDocuments = 9;  // the window list's hot digits
constexpr std::string_view NewFileName = "UNTITLED.BAS";
constexpr std::string_view DefaultExtension = ".BAS";

// CmdWindow lies above all the other commands, so RunCommand can take any number from there on as
// a window: 102 is documents_[2].
enum Command : int {
  CmdLoad = 1, CmdSave, CmdSaveAs, CmdExit, CmdCutLine, CmdCopyLine, CmdPasteLine, CmdFind, CmdRepeatFind,
  CmdGotoLine, CmdKeys,
  CmdWindow = 100,  // + the window's index
};

// A small genuine MZ executable: on a real PC it says where it runs and ends.
std::string ImageFile() {
  constexpr std::string_view message = "PB runs on the Korvex PC.\r\n$";
  // push cs; pop ds; mov dx, message; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
  constexpr uint8_t code[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09, 0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
  constexpr size_t headerBytes = 32;
  // 32 bytes of header, 14 of code and 28 of message make 74, so the header says 74 bytes used in
  // the last of 1 page. The code loads DX with 0x000E, its own length, where the message begins;
  // changing the code means changing that offset.
  const size_t size = headerBytes + sizeof code + message.size();
  // Sixteen words, which must fill headerBytes exactly. Their CS:IP of 0:0 starts the program at
  // the first code byte.
  const uint16_t header[] = {0x5A4D, static_cast<uint16_t>(size % 512), static_cast<uint16_t>((size + 511) / 512),
                             0, headerBytes / 16, 0x0010, 0xFFFF, 0x0000, 0x0100, 0, 0, 0, 0x001C, 0, 0, 0};
  std::string image;
  for (uint16_t word : header) {
    // Low byte first, the order the format needs whatever the host's own byte order is.
    image += static_cast<char>(word & 0xFF);
    image += static_cast<char>(word >> 8);
  }
  for (uint8_t byte : code) image += static_cast<char>(byte);
  return image + std::string(message);
}

// Errors without a case of their own share the last text, so a message box always has a reason to
// show.
std::string ErrorText(dos::DosError error) {
  switch (error) {
    case dos::DosError::AccessDenied:
    case dos::DosError::WriteProtected: return "Permission denied";
    case dos::DosError::NotReady:
    case dos::DosError::InvalidDrive: return "Disk not ready";
    case dos::DosError::DiskFull: return "Disk full";
    case dos::DosError::FileNotFound: return "File not found";
    case dos::DosError::PathNotFound: return "Path not found";
    case dos::DosError::TooManyOpenFiles: return "Too many files";
    case dos::DosError::InsufficientMemory: return "Out of memory";
    default: return "Path/File access error";
  }
}

// A blank tail gives an empty view, which Run takes as no file to load. The view points into the
// tail and copies nothing.
std::string_view FirstWord(std::string_view tail) {
  tail = pc::TrimLeft(tail, pc::WhiteSpace);
  return tail.substr(0, tail.find_first_of(pc::WhiteSpace));
}

// Whether a prompt's answer is empty. A name answered is taken whole, not
// its first word: DOS reads its blanks ("PBPRN   .INC" is PBPRN.INC).
bool Blank(std::string_view answer) { return pc::Trim(answer, pc::WhiteSpace).empty(); }

Document Opened(std::string path, TextBuffer text) {
  Document document;
  document.path = std::move(path);
  document.text = std::move(text);
  return document;
}

// An input filter for the options prompt: an option letter comes back as a capital, any other
// character as '\0'.
char OptionChar(char ch) {
  return IsSearchOption(ch) ? pc::AsciiUpperChar(ch) : '\0';
}
char DigitChar(char ch) { return ch >= '0' && ch <= '9' ? ch : '\0'; }

enum class Entry { Missing, File, Other };

// What DOS finds at a path: a file, nothing (file not found), or something
// else (a directory, or no answer: a drive not ready, a directory missing
// on the way).
Entry EntryAt(dos::Files& files, std::string_view path) {
  const dos::Result<uint8_t> attributes = files.GetAttributes(path);
  // Only "file not found" counts as Missing. Another error leaves open whether the name exists, so
  // WithDefaultExtension does not go on to try .BAS then.
  if (!attributes) return attributes.error() == dos::DosError::FileNotFound ? Entry::Missing : Entry::Other;
  return (*attributes & dos::attr::Directory) != 0 ? Entry::Other : Entry::File;
}

class Ide {
 public:
  explicit Ide(dos::Dos& dos)
      : dos_(dos),
        screen_(dos.machine()),
        colours_(ColoursFor(screen_.monochrome())),
        ui_(dos.machine(), screen_, colours_) {
    // The callback holds this, so the object must stay where it was built.
    ui_.SetBackground([this] { Draw(); });
    // The documents are still an empty list here, so the Window menu starts without items;
    // OpenMenu builds the menus anew.
    ui_.SetMenus(Menus());
  }

  void Run(std::string_view tail) {
    pc::Machine& machine = dos_.machine();
    const TextScreen::Saved user = screen_.Save();
    const bool wasInserting = inserting();
    SetInserting(true);
    uint16_t buttons = 0;
    machine.mouse().Reset(buttons);  // the pointer hidden until the first wait for input
    const dos::Result<dos::DosPath> untitled = dos_.drives().Canonical(NewFileName);
    // A document must exist before the loading below, because a message box may call Draw, which
    // reads the current one. Being unchanged, it gives its window to the file loaded, so no empty
    // window is left over.
    documents_.push_back(Opened(untitled ? untitled->Text() : std::string(NewFileName), TextBuffer{}));
    if (const std::string_view name = FirstWord(tail); !name.empty()) Load(name);
    for (bool redraw = true; !quit_;) {
      // A key or click that changed nothing skips the drawing, but the first round always draws.
      if (redraw) Draw();
      const Input input = ui_.Next();
      redraw = input.kind == Input::Kind::Key ? HandleKey(input.key) : HandleClick(input);
    }
    screen_.Restore(user);
    SetInserting(wasInserting);
  }

 private:
  Document& current() { return documents_[current_]; }
  Layout layout() const { return {screen_.rows()}; }
  View view() const { return {static_cast<size_t>(layout().textRows()), TextWidth}; }
  // The BIOS insert state, which Ins switches.
  bool inserting() const { return (dos_.machine().keyboard().ShiftFlags() & pc::shift::Insert) != 0; }
  // The other bits of the byte are the remaining shift and lock states, so they are read and
  // written back unchanged.
  void SetInserting(bool on) {
    pc::Bda& bda = dos_.machine().bda();
    const uint8_t others = bda.Byte(pc::bda::ShiftFlags) & ~pc::shift::Insert;
    bda.SetByte(pc::bda::ShiftFlags, static_cast<uint8_t>(on ? others | pc::shift::Insert : others));
  }

  std::vector<Menu> Menus() const {
    std::vector<Menu> menus{
        {"File", KeyAltF, {{"^Load...", "F3", CmdLoad}, {"^Save", "F2", CmdSave}, {"Save ^as...", "", CmdSaveAs},
                           {"E^xit", "Alt+X", CmdExit}}},
        {"Edit", KeyAltE, {{"Cu^t line", "Ctrl+Y", CmdCutLine}, {"^Copy line", "Ctrl+C", CmdCopyLine},
                           {"^Paste line", "Ctrl+V", CmdPasteLine}}},
        {"Search", KeyAltS, {{"^Find...", "", CmdFind}, {"^Repeat last find", "Ctrl+L", CmdRepeatFind},
                             {"^Go to line...", "", CmdGotoLine}}},
        {"Window", KeyAltW, {}},
        {"Help", KeyAltH, {{"^Keys", "F1", CmdKeys}}},
    };
    for (size_t i = 0; i < documents_.size(); ++i) {
      // The third document, if changed, shows as "^3 NAME.BAS *" and carries command 102. The
      // index 3 below is the Window menu's place in the list above, so a menu put before it has to
      // change that index.
      const std::string marker = documents_[i].text.modified() ? " *" : "";
      menus[3].items.push_back({"^" + std::to_string(i + 1) + " " + TitleText(documents_[i].path) + marker, "",
                                CmdWindow + static_cast<int>(i)});
    }
    return menus;
  }

  // The screen under any box: the menu bar, the editor window and the status line.
  void Draw() {
    const Document& document = current();
    const Layout parts = layout();
    ui_.DrawMenuBar(std::nullopt);
    screen_.Put(TopBorderRow, 1, TopBorder(document.path), colours_.frame);
    for (int row = FirstTextRow; row < parts.bottomBorder(); ++row) {
      // Rows below the last line get an empty text, which Cells pads to full width so that old
      // characters are overwritten.
      const size_t line = document.top + static_cast<size_t>(row - FirstTextRow);
      const std::string_view text =
          line < document.text.lineCount() ? std::string_view(document.text.line(line).text) : std::string_view();
      screen_.Put(row, 1, "\xBA", colours_.frame);
      screen_.Put(row, TextLeft, Cells(text, document.left, TextWidth), colours_.text);
      screen_.Put(row, ScreenColumns, "\xBA", colours_.frame);
    }
    // The display column, not the byte index: after a leading tab the cursor stands at column 8,
    // and the border shows 9.
    const size_t column = ColumnOf(document.text.line(document.cursor.line).text, document.cursor.index);
    screen_.Put(parts.bottomBorder(), 1, BottomBorder(document.cursor.line + 1, column + 1, document.text.modified()),
                colours_.frame);
    screen_.Put(parts.statusRow(), 1, StatusLine(), colours_.status);
    // Both differences are unsigned and need the cursor inside the window, which ScrollToCursor
    // sees to.
    screen_.PlaceCursor(FirstTextRow + static_cast<int>(document.cursor.line - document.top),
                        TextLeft + static_cast<int>(column - document.left));
    screen_.ShowCursor(inserting());
  }

  // Answers whether the screen is to be drawn again.
  bool HandleKey(uint16_t key) {
    key = Normalised(key);
    switch (key) {
      case KeyEsc: return false;  // nothing open to close: nothing changes
      case KeyF10: OpenMenu(0); return true;
      case KeyF1: RunCommand(CmdKeys); return true;
      case KeyF2: RunCommand(CmdSave); return true;
      case KeyF3: RunCommand(CmdLoad); return true;
      case KeyAltX: RunCommand(CmdExit); return true;
      case KeyIns: return true;  // the BIOS switched the insert state: the cursor shows it
      default: break;
    }
    const std::vector<Menu>& menus = ui_.menus();
    for (size_t i = 0; i < menus.size(); ++i) {
      if (menus[i].altKey == key) {
        // OpenMenu replaces the menus this loop runs over, so the method has to return right after
        // it.
        OpenMenu(i);
        return true;
      }
    }
    // These control characters are commands and must be caught before EditKey gets the key.
    switch (KeyChar(key)) {
      case CtrlC: RunCommand(CmdCopyLine); return true;
      case CtrlL: RunCommand(CmdRepeatFind); return true;
      case CtrlV: RunCommand(CmdPasteLine); return true;
      case CtrlY: RunCommand(CmdCutLine); return true;
      default: break;
    }
    return EditKey(current(), key, view(), inserting());
  }

  bool HandleClick(const Input& input) {
    if (input.kind != Input::Kind::Press) return false;
    if (input.row == MenuRow) {
      if (const std::optional<size_t> menu = ui_.MenuAt(input.col)) OpenMenu(*menu);
      return true;
    }
    const int textRow = input.row - FirstTextRow;
    // Clicks on the frame, on the status line or outside the text columns change nothing and need
    // no drawing.
    if (textRow < 0 || input.row >= layout().bottomBorder() || input.col < TextLeft || input.col >= ScreenColumns) {
      return false;
    }
    Document& document = current();
    // A click below the last line goes to that line. IndexAt likewise takes a click right of the
    // text to the line's end, and one inside a tab to the tab.
    const size_t line = std::min(document.top + static_cast<size_t>(textRow), document.text.lineCount() - 1);
    const size_t column = document.left + static_cast<size_t>(input.col - TextLeft);
    MoveCursor(document, {line, IndexAt(document.text.line(line).text, column)});
    ScrollToCursor(document, view());
    return true;
  }

  void OpenMenu(size_t index) {
    // Built afresh each time, since files may have been opened, renamed or changed since the last
    // menu.
    ui_.SetMenus(Menus());
    if (const std::optional<int> command = ui_.RunMenu(index)) RunCommand(*command);
  }

  void RunCommand(int command) {
    switch (command) {
      case CmdLoad:
        if (const auto name = ui_.Ask("Load", "Load file:", ""); name && !Blank(*name)) Load(*name);
        break;
      case CmdSave: Save(); break;
      case CmdSaveAs: SaveAs(); break;
      case CmdExit: Exit(); break;
      case CmdCutLine:
        // The clipboard holds one whole line and is shared by all windows. After the cut the
        // cursor's line number may lie past the end, which MoveCursor puts right.
        clipboard_ = current().text.TakeLine(current().cursor.line);
        MoveCursor(current(), {current().cursor.line, 0});
        break;
      case CmdCopyLine: clipboard_ = current().text.line(current().cursor.line); break;
      case CmdPasteLine:
        // With nothing cut or copied yet the text stays as it is, but the cursor still goes to the
        // line's start.
        if (clipboard_) current().text.InsertLine(current().cursor.line, *clipboard_);
        MoveCursor(current(), {current().cursor.line, 0});
        break;
      case CmdFind: Find(); break;
      case CmdRepeatFind: RepeatFind(); break;
      case CmdGotoLine: GotoLine(); break;
      case CmdKeys: ShowKeys(); break;
      default:
        if (command >= CmdWindow && static_cast<size_t>(command - CmdWindow) < documents_.size()) {
          current_ = static_cast<size_t>(command - CmdWindow);
        }
    }
    // Done after every command, since it may have moved the cursor or made another document
    // current.
    ScrollToCursor(current(), view());
  }

  // The file a name typed means, or nothing when it can name none (the reason is shown).
  std::optional<dos::DosPath> FileNamed(std::string_view name, std::string_view title) {
    const dos::Result<dos::DosPath> path = dos_.drives().Canonical(name);
    // An empty names list is a drive's root, which is no file, and wildcards could mean several;
    // both are told as "Bad file name", while a path DOS refuses shows its own error.
    if (path && !path->names.empty() && !dos::HasWildcards(path->names.back())) return *path;
    ui_.Tell(title, {"Cannot use " + std::string(name), path ? "Bad file name" : ErrorText(path.error())});
    return std::nullopt;
  }

  // A name without an extension means NAME.BAS when only that exists.
  std::string WithDefaultExtension(dos::DosPath path) const {
    const std::string given = path.Text();
    if (path.names.empty() || path.names.back().find('.') != std::string::npos) return given;
    // The name as typed wins whenever something is there. With no TEST but a file TEST.BAS, "TEST"
    // becomes TEST.BAS; with neither it stays TEST, and Load opens it as a new file.
    if (EntryAt(dos_.files(), given) != Entry::Missing) return given;
    path.names.back() += DefaultExtension;
    const std::string source = path.Text();
    return EntryAt(dos_.files(), source) == Entry::File ? source : given;
  }

  // Loads a file into a window of its own; a file already open is shown.
  void Load(std::string_view name) {
    const std::optional<dos::DosPath> named = FileNamed(name, "Load");
    if (!named) return;
    // The extension is settled before the search through the open files, or typing TEST would miss
    // an open TEST.BAS.
    const std::string path = WithDefaultExtension(*named);
    for (size_t i = 0; i < documents_.size(); ++i) {
      if (documents_[i].path == path) {
        current_ = i;
        return;
      }
    }
    dos::Result<TextBuffer> text = ReadTextFile(dos_.files(), path);
    // A file not found is no error here: it opens as an empty document under that path.
    if (!text && text.error() != dos::DosError::FileNotFound) {
      return ui_.Tell("Load", {"Cannot load " + path, ErrorText(text.error())});
    }
    Place(Opened(path, text ? std::move(*text) : TextBuffer{}));
  }

  // A changed file is never put aside: the new one takes the window of an unchanged file, or a new one.
  void Place(Document document) {
    size_t slot = current_;
    if (current().text.modified()) {
      // The list's size stands for "no window found yet". It is still the value after the loop
      // when all are changed, and then means a new window, unless nine are open already.
      slot = documents_.size();
      for (size_t i = 0; i < documents_.size() && slot == documents_.size(); ++i) {
        if (!documents_[i].text.modified()) slot = i;
      }
      if (slot == MaxDocuments) {
        return ui_.Tell("Load", {"Nine changed files are open.", "Save one of them first."});
      }
    }
    // Adding to the list may move the documents, so a reference taken from current() earlier must
    // not be used after this.
    if (slot == documents_.size()) documents_.emplace_back();
    documents_[slot] = std::move(document);
    current_ = slot;
  }

  // False tells Exit that the file could not be written, so that it does not leave and lose the
  // changes.
  bool Save() {
    Document& document = current();
    const dos::DosError error = WriteTextFile(dos_.files(), document.path, document.text);
    if (error == dos::DosError::None) return true;
    ui_.Tell("Save", {"Cannot save " + document.path, ErrorText(error)});
    return false;
  }

  void SaveAs() {
    Document& document = current();
    const std::optional<std::string> name = ui_.Ask("Save as", "File name:", document.path);
    if (!name || Blank(*name)) return;
    const std::optional<dos::DosPath> named = FileNamed(*name, "Save as");
    if (!named) return;
    const std::string path = named->Text();
    for (size_t i = 0; i < documents_.size(); ++i) {
      // Two windows with one path would write over each other, and Load, which stops at the first
      // match, would show only one of them.
      if (i != current_ && documents_[i].path == path) {
        return ui_.Tell("Save as", {path, "is open in another window."});
      }
    }
    // Asks only before replacing a different file; under the document's own path this writes
    // without a question, as Save does.
    if (path != document.path && EntryAt(dos_.files(), path) == Entry::File &&
        ui_.AskYesNo("Save as", {path + " exists.", "Replace it?"}) != Answer::Yes) {
      return;
    }
    const dos::DosError error = WriteTextFile(dos_.files(), path, document.text);
    if (error != dos::DosError::None) return ui_.Tell("Save as", {"Cannot save " + path, ErrorText(error)});
    // Set only after the write succeeded, so a failure leaves the document under its old name.
    document.path = path;
  }

  void Exit() {
    for (size_t i = 0; i < documents_.size(); ++i) {
      if (!documents_[i].text.modified()) continue;
      // Made current so that the question appears over the file it is about; after Cancel or a
      // failed save that file stays in view.
      current_ = i;
      const Answer answer = ui_.AskYesNo("Exit", {documents_[i].path, "has changed. Save it before leaving?"});
      if (answer == Answer::Cancel || (answer == Answer::Yes && !Save())) return;
    }
    quit_ = true;
  }

  void Find() {
    const std::optional<std::string> text = ui_.Ask("Find", "Find:", findText_);
    // Only an empty text is refused, unlike a blank file name, because blanks can be searched for.
    if (!text || text->empty()) return;
    const std::optional<std::string> letters =
        ui_.Ask("Find", "Options:", OptionLetters(findOptions_), OptionChar,
                "U ignore case  W whole words  B backward  G whole file");
    if (!letters) return;
    // Text and options are kept only once both boxes are answered, so giving up at the second
    // leaves the last search as it was for RepeatFind.
    findText_ = *text;
    findOptions_ = ParseSearchOptions(*letters);
    Search(findOptions_, current().cursor);
  }

  // Goes on from the match at the cursor, whatever the last search's start was.
  void RepeatFind() {
    if (findText_.empty()) return Find();
    SearchOptions options = findOptions_;
    // A search of the whole file would start over and find the same match each time. Only the copy
    // is changed, so the Find box still offers the option.
    options.wholeFile = false;
    const Position at = current().cursor;
    // The cursor stands on the start of the last match, so a forward search begins one byte
    // further on.
    Search(options, options.backward ? at : Position{at.line, at.index + 1});
  }

  void Search(const SearchOptions& options, Position from) {
    Document& document = current();
    // The qualifier is needed because the member Find hides the namespace's function of that name.
    const std::optional<Position> match = ide::Find(document.text, findText_, options, from);
    if (!match) return ui_.Tell("Find", {"Match not found"});
    // The whole match in view, its start last.
    MoveCursor(document, {match->line, match->index + findText_.size()});
    ScrollToCursor(document, view());
    // In a window 78 wide at left 0, a match of 10 bytes at column 75 ends at 85 and scrolls left
    // to 8; the start at 75 is then still in view, and the cursor returns to it.
    MoveCursor(document, *match);
  }

  void GotoLine() {
    const std::optional<std::string> number = ui_.Ask("Go to line", "Line:", "", DigitChar);
    if (!number || number->empty()) return;
    size_t line = 0;
    // Nine digits stay below the limit of a 32-bit size_t, so the conversion cannot overflow. A
    // longer answer is cut, and MoveCursor brings a line past the end back into the text.
    const std::string digits = number->substr(0, 9);
    std::from_chars(digits.data(), digits.data() + digits.size(), line);
    // Lines are typed from 1 and counted from 0; an answer of 0 means the first line too.
    MoveCursor(current(), {line > 0 ? line - 1 : 0, 0});
  }

  void ShowKeys() {
    ui_.Tell("Keys", {
                         "Arrows, PgUp, PgDn, Home, End   move",
                         "Ctrl+PgUp, Ctrl+PgDn            start, end of the file",
                         "Ctrl+Left, Ctrl+Right           a word left, right",
                         "Ins                             insert or overwrite",
                         "F2 save   F3 load   Alt+X leave",
                         "Alt+S  Search: Find, Repeat last find (Ctrl+L), Go to line",
                         "Alt+W  Window: the open files",
                         "Ctrl+Y cut line   Ctrl+C copy line   Ctrl+V paste line",
                         "F10 or Alt+letter  menus        Esc  closes a menu or box",
                     });
  }

  // The order of these members matters: colours_ is computed from screen_, and ui_ is built from
  // both.
  dos::Dos& dos_;
  TextScreen screen_;
  Colours colours_;
  Ui ui_;
  std::vector<Document> documents_;
  // An index into documents_, valid once Run has added the first document; windows are replaced or
  // added but not removed.
  size_t current_ = 0;
  std::optional<Line> clipboard_;
  std::string findText_;
  SearchOptions findOptions_;
  bool quit_ = false;
};

class Pb : public dos::Program {
 public:
  dos::ExitStatus Main(dos::Dos& dos) override {
    // The editor lives only for this call, so documents, clipboard and search text do not carry
    // over to the next run.
    Ide(dos).Run(dos.process().commandTail);
    return {};
  }
};

}  // namespace
}  // namespace ide

namespace apps {

std::unique_ptr<dos::Program> NewIde() { return std::make_unique<ide::Pb>(); }

// Ties the DOS file name to the bytes of the file and to the function that makes the program.
dos::ProgramEntry IdeEntry() { return {"PB.EXE", ide::ImageFile(), NewIde}; }

}  // namespace apps
