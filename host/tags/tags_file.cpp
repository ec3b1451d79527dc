#include "host/tags/tags_file.h"

#include <algorithm>
#include <array>
#include <deque>
#include <numeric>
#include <ostream>

#include "host/common/numbers.h"
#include "host/scan/workers.h"
#include "platform/pc/cp437.h"

namespace host {
namespace {

// Vim reads these before its binary search over the tags; they sort before
// every name that begins with a letter, and among themselves. Vim converts
// the tags from the encoding named to its own.
std::string HeaderLines(std::string_view version) {
  std::string header =
      "!_TAG_FILE_ENCODING\tutf-8\t//\n"
      "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n";
  std::array<const analysis::DeclarationKind*, analysis::DeclarationKinds.size()> byLetter;
  for (size_t at = 0; at < byLetter.size(); ++at) byLetter[at] = &analysis::DeclarationKinds[at];
  std::sort(byLetter.begin(), byLetter.end(), [](auto* a, auto* b) { return a->tagLetter < b->tagLetter; });
  for (const analysis::DeclarationKind* kind : byLetter) {
    header.append("!_TAG_KIND_DESCRIPTION!BASIC\t").append(1, kind->tagLetter).append(1, ',').append(kind->tagName);
    header.append("\t/").append(kind->tagDescription).append("/\n");
  }
  header.append("!_TAG_PROGRAM_NAME\tkorvex tags\t/BASIC procedures by the source scanner's rules/\n");
  return header.append("!_TAG_PROGRAM_VERSION\t").append(version).append("\t//\n");
}

constexpr char Delete = '\x7f';

bool IsControl(char ch) { return static_cast<uint8_t>(ch) < 0x20 || ch == Delete; }

// A byte of the code page's own characters, the letters among them: one
// character in every encoding an editor may read the file in.
bool IsCodePageByte(char ch) { return static_cast<uint8_t>(ch) >= 0x80; }

// "\xHH" for each control byte below 20h, as readers of field values decode it.
constexpr auto ControlEscapes = [] {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::array<std::array<char, 4>, 0x20> escapes{};
  for (size_t code = 0; code < escapes.size(); ++code) escapes[code] = {'\\', 'x', Digits[code >> 4], Digits[code & 15]};
  return escapes;
}();

// Appends text with the bytes escape has a text for replaced by it.
template <typename Escape>
void AppendEscaped(std::string& out, std::string_view text, Escape escape) {
  size_t start = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    const std::string_view replacement = escape(text[at]);
    if (replacement.empty()) continue;
    out.append(text.substr(start, at - start)).append(replacement);
    start = at + 1;
  }
  out.append(text.substr(start));
}

std::string_view AccessField(TagAccess access) {
  switch (access) {
    case TagAccess::Public: return "\taccess:public";
    case TagAccess::Private: return "\taccess:private";
    case TagAccess::Unsaid: break;
  }
  return {};
}

// A tag in the order of the tags file, with keys that decide most
// comparisons without touching the names: their first eight bytes as a
// number, in the order of the bytes, and their length, which orders names
// of up to eight bytes with the same first bytes (the shorter begins the
// longer).
struct SortKey {
  uint64_t prefix;
  uint32_t length;
  uint32_t rank;  // of the file's name
  uint32_t file;
  int line;
  const Tag* tag;
  std::string_view name;  // in UTF-8
};
constexpr size_t PrefixBytes = sizeof(uint64_t);

// Where each file's name comes in their order, so that tags of one name
// are ordered without comparing file names again and again.
std::vector<uint32_t> RanksByName(std::span<const TaggedFile> files) {
  std::vector<uint32_t> byName(files.size());
  std::iota(byName.begin(), byName.end(), 0);
  std::sort(byName.begin(), byName.end(), [files](uint32_t a, uint32_t b) { return files[a].name < files[b].name; });
  std::vector<uint32_t> rank(files.size());
  for (uint32_t at = 0; at < byName.size(); ++at) rank[byName[at]] = at;
  return rank;
}

// The tags by their names in UTF-8, in byte order, then by file name and
// line; converted holds the names that code page letters made longer.
std::vector<SortKey> SortedTags(std::span<const TaggedFile> files, std::deque<std::string>& converted) {
  const std::vector<uint32_t> rank = RanksByName(files);
  std::vector<SortKey> order;
  for (uint32_t file = 0; file < files.size(); ++file) {
    for (const Tag& tag : files[file].tags) {
      std::string_view name = tag.name;
      if (std::any_of(name.begin(), name.end(), IsCodePageByte)) {
        name = converted.emplace_back(pc::TextToUtf8(name, pc::Kept::Ascii));
      }
      uint64_t prefix = 0;
      for (size_t at = 0; at < PrefixBytes; ++at) {
        prefix = prefix << 8 | (at < name.size() ? static_cast<uint8_t>(name[at]) : 0);
      }
      order.push_back({prefix, static_cast<uint32_t>(name.size()), rank[file], file, tag.line, &tag, name});
    }
  }
  // string_view compares bytes as unsigned, as vim's and readtags' searches do.
  std::sort(order.begin(), order.end(), [](const SortKey& a, const SortKey& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.length <= PrefixBytes || b.length <= PrefixBytes) {
      if (a.length != b.length) return a.length < b.length;
    } else if (const int names = a.name.compare(b.name); names != 0) {
      return names < 0;
    }
    return a.rank != b.rank ? a.rank < b.rank : a.line < b.line;
  });
  return order;
}

// A tag's line: its name, file and address, then its fields.
void AppendTagLine(std::string& text, const SortKey& key, std::string_view file) {
  const Tag& tag = *key.tag;
  text.append(key.name).append(1, '\t').append(file).append(1, '\t');
  AppendLineAddress(text, tag.text, tag.line, tag.openEnd);
  text.append(";\"\t").append(1, analysis::KindOf(tag.kind).tagLetter).append("\tline:");
  AppendNumber(text, tag.line);
  text.append("\tsignature:");
  AppendFieldValue(text, tag.signature);
  text.append(AccessField(tag.access)).append(1, '\n');
}

}  // namespace

void AppendLineAddress(std::string& out, std::string_view line, int number, bool openEnd) {
  if (line.find('\0') != std::string_view::npos) {
    AppendNumber(out, number);
    return;
  }
  out += "/^";
  AppendEscaped(out, line, [](char ch) -> std::string_view {
    switch (ch) {
      case '/': return "\\/";
      case '\\': return "\\\\";
      case '$': return "\\$";
      default: return IsCodePageByte(ch) ? "\\." : std::string_view();
    }
  });
  out += openEnd ? "/" : "$/";
}

bool IsTagName(std::string_view name) {
  return !name.empty() && name.front() != '!' &&
         std::none_of(name.begin(), name.end(), IsControl);
}

void AppendFieldValue(std::string& out, std::string_view value) {
  AppendEscaped(out, value, [](char ch) -> std::string_view {
    switch (ch) {
      case '\\': return "\\\\";
      case '\t': return "\\t";
      case '\r': return "\\r";
      case '\n': return "\\n";
      case Delete: return "\\x7f";
      default: break;
    }
    const uint8_t code = static_cast<uint8_t>(ch);
    if (IsCodePageByte(ch)) return pc::Cp437ToUtf8(code);
    return code < ControlEscapes.size() ? std::string_view(ControlEscapes[code].data(), 4) : std::string_view();
  });
}

void WriteTags(std::span<const TaggedFile> files, std::string_view version, std::ostream& out) {
  std::deque<std::string> converted;
  const std::vector<SortKey> order = SortedTags(files, converted);
  // Formatted in runs of tags on whichever core is free, each written as
  // soon as those before it are.
  out << HeaderLines(version);
  constexpr size_t RunLength = 1024;
  std::vector<std::string> runs((order.size() + RunLength - 1) / RunLength);
  ForEachIndexInOrder(
      runs.size(),
      [&](size_t run, unsigned) {
        std::string& text = runs[run];
        for (size_t at = run * RunLength; at < std::min(order.size(), (run + 1) * RunLength); ++at) {
          AppendTagLine(text, order[at], files[order[at].file].name);
        }
      },
      [&](size_t run) {
        out.write(runs[run].data(), static_cast<std::streamsize>(runs[run].size()));
        runs[run] = std::string();
      });
}

void WriteEmacsTags(std::span<const TaggedFile> files, std::ostream& out) {
  std::string section;
  for (const TaggedFile& file : files) {
    section.clear();
    for (const Tag& tag : file.tags) {
      // The text Emacs looks for, up to the end of the name; it ends where
      // the line holds the byte that ends it in the format.
      std::string_view text = std::string_view(tag.text).substr(0, tag.nameEnd);
      text = text.substr(0, text.find(Delete));
      pc::AppendUtf8(section, text, pc::Kept::Ascii);
      section.append(1, Delete);
      pc::AppendUtf8(section, tag.name, pc::Kept::Ascii);
      section.append(1, '\x01');
      AppendNumber(section, tag.line);
      section.append(",\n");
    }
    out << "\x0c\n" << file.name << ',' << section.size() << '\n' << section;
  }
}

}  // namespace host
