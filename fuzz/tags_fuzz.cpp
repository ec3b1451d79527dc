// korvex tags over arbitrary source bytes: up to four files (split at each
// FFh byte; the fourth keeps any further ones), a main program, an include
// file it may name, a program in a folder below and a file of the include
// directory. The first byte chooses the dialect, whether the folder or the
// main program alone is tagged, and whether the include file is named too.
// Both formats are written to standard output and parsed back. Whatever
// the files hold, every line of the tags file is UTF-8 and has its fields;
// names and field values hold no control byte (a search may hold its
// line's tabs, no line's end or NUL); the names come in byte order after
// the header's; and each address finds the declaration's line: a search
// spelled with "/", "\" and "$" escaped and "\." for each byte from 80h
// that gives back the line's other bytes, its end left open where vim
// reads the line with its CR, or else the line's number. Emacs' sections
// hold the bytes their headers count, each tag's text begins its line in
// UTF-8, and both formats hold the same tags.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "host/tags/tags_command.h"
#include "platform/pc/cp437.h"
#include "tests/dos/fixture.h"

namespace {

using fuzz::Check;
namespace fs = std::filesystem;

constexpr char Separator = '\xff';
constexpr std::array<std::string_view, 4> FileNames = {"MAIN.BAS", "LIB.INC", "sub/Other.bas", "INC/SHARED.BI"};

// A file's physical lines as DOS's text reader splits them: at CR LF, LF or
// a lone CR, up to a Ctrl-Z; a last line without an end only when it holds
// a byte.
struct Lines {
  std::vector<std::string_view> text;
  std::vector<bool> crLf;  // the line ended in CR LF
  bool lfAlone = false;    // some line ended in LF alone
};

Lines SplitLines(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  Lines lines;
  while (!bytes.empty()) {
    const size_t end = bytes.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      lines.text.push_back(bytes);
      lines.crLf.push_back(false);
      break;
    }
    const bool crLf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    lines.lfAlone = lines.lfAlone || bytes[end] == '\n';
    lines.text.push_back(bytes.substr(0, end));
    lines.crLf.push_back(crLf);
    bytes.remove_prefix(end + (crLf ? 2 : 1));
  }
  return lines;
}

// The files lie in a folder of their own, current while korvex tags runs
// (it is drive C:); libFuzzer's own folder is current between runs.
struct Workspace {
  dos::TempDir dir;
  fs::path home = fs::current_path();
};

struct TagSeen {
  std::string file;
  std::string name;
  int line;
  auto operator<=>(const TagSeen&) const = default;
};

std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t end; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1)) {
    parts.push_back(text.substr(0, end));
  }
  parts.push_back(text);
  return parts;
}

int Number(std::string_view digits) {
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  Check(error == std::errc() && end == digits.data() + digits.size() && number > 0);
  return number;
}

std::string Run(const Workspace& workspace, host::TagsOptions options, bool emacs) {
  options.emacs = emacs;
  std::ostringstream out, err;
  fs::current_path(workspace.dir.path());
  const int exitCode = host::RunTags(options, out, err);
  fs::current_path(workspace.home);
  Check(exitCode == 0);
  Check(err.str().empty());
  return out.str();
}

const Lines& LinesOf(const std::vector<Lines>& lines, std::string_view file) {
  const auto at = std::find(FileNames.begin(), FileNames.end(), file);
  Check(at != FileNames.end());
  return lines[static_cast<size_t>(at - FileNames.begin())];
}

// Every byte from 80h as one, as a search address leaves them open.
std::string Searched(std::string_view line) {
  std::string searched(line);
  std::replace_if(searched.begin(), searched.end(), [](char ch) { return static_cast<uint8_t>(ch) >= 0x80; }, '\x80');
  return searched;
}

// A search address back to the text it finds: "/^", the line with "/", "\"
// and "$" escaped and "\." for each byte from 80h (given back as 80h),
// "$/" or, for an open end, "/". Answers the rest of address after it.
std::string_view ReadPattern(std::string_view address, std::string& text, bool& openEnd) {
  Check(address.starts_with("/^"));
  text.clear();
  for (size_t at = 2;; ++at) {
    Check(at < address.size());
    const char ch = address[at];
    if (ch == '\\') {
      Check(at + 1 < address.size());
      const char escaped = address[++at];
      Check(escaped == '/' || escaped == '\\' || escaped == '$' || escaped == '.');
      text += escaped == '.' ? '\x80' : escaped;
    } else if (ch == '$') {
      Check(address.substr(at + 1).starts_with('/'));
      openEnd = false;
      return address.substr(at + 2);
    } else if (ch == '/') {
      openEnd = true;
      return address.substr(at + 1);
    } else {
      Check(ch != '\r' && ch != '\n' && ch != '\0' && static_cast<uint8_t>(ch) < 0x80);
      text += ch;
    }
  }
}

bool IsControl(char ch) { return static_cast<uint8_t>(ch) < 0x20 || ch == '\x7f'; }

bool HoldsControl(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

// No control byte, and a "\" only in an escape: "\\", "\t", "\r", "\n", "\xHH".
void CheckFieldValue(std::string_view value) {
  Check(!HoldsControl(value));
  for (size_t at = value.find('\\'); at != std::string_view::npos; at = value.find('\\', at)) {
    const std::string_view escape = value.substr(at + 1);
    const bool hex = escape.size() >= 3 && escape[0] == 'x' && std::isxdigit(static_cast<uint8_t>(escape[1])) &&
                     std::isxdigit(static_cast<uint8_t>(escape[2]));
    Check(hex || (!escape.empty() && std::string_view("\\trn").find(escape[0]) != std::string_view::npos));
    at += hex ? 4 : 2;
  }
}

std::vector<TagSeen> CheckTags(std::string_view out, const std::vector<Lines>& lines) {
  Check(out.ends_with('\n'));
  out.remove_suffix(1);
  std::vector<TagSeen> seen;
  std::string previous;
  int headers = 0;
  std::string text;
  for (const std::string_view line : SplitAt(out, '\n')) {
    const std::vector<char32_t> characters = pc::DecodeUtf8(line);
    Check(std::find(characters.begin(), characters.end(), U'\uFFFD') == characters.end());
    const std::string_view name = line.substr(0, line.find('\t'));
    Check(!name.empty() && !HoldsControl(name));
    // Byte order, as the header says, from the header's own names on.
    Check(previous <= name);
    previous = name;
    if (name.starts_with("!_TAG_")) {
      Check(seen.empty());
      ++headers;
      if (name == "!_TAG_FILE_SORTED") Check(line == "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/");
      continue;
    }
    // "!" begins the header's names only.
    Check(name.front() != '!');
    std::string_view rest = line.substr(name.size());
    Check(rest.starts_with('\t'));
    rest.remove_prefix(1);
    const std::string_view file = rest.substr(0, rest.find('\t'));
    const Lines& fileLines = LinesOf(lines, file);
    rest.remove_prefix(std::min(rest.size(), file.size() + 1));

    // The address: the line's number, or a search for the line.
    const bool isPattern = rest.starts_with('/');
    bool openEnd = false;
    int addressLine = 0;
    if (isPattern) {
      rest = ReadPattern(rest, text, openEnd);
    } else {
      const size_t end = rest.find(';');
      addressLine = Number(rest.substr(0, end));
      rest.remove_prefix(std::min(end, rest.size()));
    }
    Check(rest.starts_with(";\"\t"));
    const std::vector<std::string_view> fields = SplitAt(rest.substr(3), '\t');
    Check(fields.size() == 3 || fields.size() == 4);
    Check(fields[0] == "s" || fields[0] == "f" || fields[0] == "d");
    Check(fields[1].starts_with("line:"));
    const int number = Number(fields[1].substr(5));
    Check(fields[2].starts_with("signature:("));
    CheckFieldValue(fields[2]);
    Check(fields.size() == 3 || fields[3] == "access:public" || fields[3] == "access:private");

    Check(number <= static_cast<int>(fileLines.text.size()));
    const std::string_view physical = fileLines.text[static_cast<size_t>(number) - 1];
    const bool holdsNul = physical.find('\0') != std::string_view::npos;
    Check(isPattern != holdsNul);
    if (isPattern) {
      Check(text == Searched(physical));
      Check(openEnd == (fileLines.crLf[static_cast<size_t>(number) - 1] && fileLines.lfAlone));
    } else {
      Check(addressLine == number);
    }
    seen.push_back({std::string(file), std::string(name), number});
  }
  Check(headers == 8);
  std::sort(seen.begin(), seen.end());
  return seen;
}

std::vector<TagSeen> CheckEmacsTags(std::string_view out, const std::vector<Lines>& lines,
                                    std::set<std::string_view>& files) {
  std::vector<TagSeen> seen;
  while (!out.empty()) {
    Check(out.starts_with("\x0c\n"));
    out.remove_prefix(2);
    const size_t comma = out.find(',');
    const size_t end = out.find('\n');
    Check(comma < end && end != std::string_view::npos);
    const std::string_view file = out.substr(0, comma);
    Check(files.insert(file).second);
    const Lines& fileLines = LinesOf(lines, file);
    const std::string_view count = out.substr(comma + 1, end - comma - 1);
    size_t bytes = 0;
    if (count != "0") bytes = static_cast<size_t>(Number(count));
    out.remove_prefix(end + 1);
    Check(bytes <= out.size());
    std::string_view section = out.substr(0, bytes);
    out.remove_prefix(bytes);
    Check(section.empty() || section.ends_with('\n'));
    int previousLine = 0;
    while (!section.empty()) {
      const std::string_view entry = section.substr(0, section.find('\n'));
      section.remove_prefix(entry.size() + 1);
      const size_t del = entry.find('\x7f');
      const size_t soh = entry.find('\x01', del);
      Check(del != std::string_view::npos && soh != std::string_view::npos && entry.ends_with(','));
      const std::string_view name = entry.substr(del + 1, soh - del - 1);
      Check(!name.empty() && !HoldsControl(name));
      const int number = Number(entry.substr(soh + 1, entry.size() - soh - 2));
      Check(number >= previousLine && number <= static_cast<int>(fileLines.text.size()));
      previousLine = number;
      const std::string physical = pc::TextToUtf8(fileLines.text[static_cast<size_t>(number) - 1], pc::Kept::Ascii);
      Check(physical.starts_with(entry.substr(0, del)));
      seen.push_back({std::string(file), std::string(name), number});
    }
  }
  std::sort(seen.begin(), seen.end());
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Workspace workspace;
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  std::vector<std::string_view> files;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (size_t end; files.size() + 1 < FileNames.size() && (end = rest.find(Separator)) != std::string_view::npos;) {
    files.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  files.push_back(rest);

  // Nothing is left of the last input, its folders neither.
  for (const fs::directory_entry& entry : fs::directory_iterator(workspace.dir.path())) fs::remove_all(entry.path());
  std::vector<Lines> lines(FileNames.size());
  for (size_t at = 0; at < files.size(); ++at) {
    workspace.dir.Write(std::string(FileNames[at]), files[at]);
    lines[at] = SplitLines(files[at]);
  }

  host::TagsOptions options;
  options.output = "-";
  options.includeDir = "C:\\INC";
  options.dialect = (flags & 0x01) != 0 ? analysis::Dialect::Qb : analysis::Dialect::Pb;
  options.paths.emplace_back((flags & 0x02) != 0 ? "MAIN.BAS" : ".");
  if ((flags & 0x04) != 0 && files.size() >= 2) options.paths.emplace_back("LIB.INC");

  const std::vector<TagSeen> tags = CheckTags(Run(workspace, options, false), lines);
  std::set<std::string_view> sections;
  const std::string emacs = Run(workspace, options, true);
  const std::vector<TagSeen> emacsTags = CheckEmacsTags(emacs, lines, sections);
  Check(tags == emacsTags);
  // Each file once; below the folder, every one.
  Check(sections.contains(FileNames[0]));
  if (options.paths.front() == ".") Check(sections.size() == files.size());
  return 0;
}
