/*
 * Puts a TagSet into text in either of two formats. For the extended format SortTags must run
 * before WriteTags, which keeps the order it finds; WriteEmacsTags works out its own order and
 * leaves the set unchanged. Both look up a tag's file name through its index into the set's files.
 */
#include "host/session/tags_file.h"

#include <algorithm>
#include <numeric>
#include <ostream>

namespace host {
namespace {

// Vim reads these before its binary search over the tags; they sort before
// every name that begins with a letter.
constexpr std::string_view HeaderLines =
    "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
    "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
    "!_TAG_KIND_DESCRIPTION!BASIC\td,deffn\t/DEF FN functions/\n"
    "!_TAG_KIND_DESCRIPTION!BASIC\tf,function\t/FUNCTION procedures/\n"
    "!_TAG_KIND_DESCRIPTION!BASIC\ts,sub\t/SUB procedures/\n"
    "!_TAG_PROGRAM_NAME\tkorvex tags\t/BASIC procedures by the source scanner's rules/\n";

std::string_view AccessField(TagAccess access) {
  switch (access) {
    case TagAccess::Public: return "\taccess:public";
    case TagAccess::Private: return "\taccess:private";
    case TagAccess::Unsaid: break;
  }
  // Empty for Unsaid, so the line ends after its signature.
  return {};
}

}  // namespace

std::string LineAddress(std::string_view line, int number) {
  if (line.find('\0') != std::string_view::npos) return std::to_string(number);
  std::string address = "/^";
  // Room for the four characters around the line and four escapes; more just make the string grow.
  address.reserve(line.size() + 8);
  for (const char ch : line) {
    // For the line A$ = 1/2 the address is /^A\$ = 1\/2$/.
    if (ch == '/' || ch == '\\' || ch == '$') address += '\\';
    address += ch;
  }
  return address + "$/";
}

std::string FieldValue(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char ch : value) {
    switch (ch) {
      case '\\': escaped += "\\\\"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      case '\n': escaped += "\\n"; break;
      default: escaped += ch;
    }
  }
  return escaped;
}

void SortTags(TagSet& set) {
  // std::string compares bytes as unsigned, as vim's and readtags' searches do.
  std::sort(set.tags.begin(), set.tags.end(), [&set](const Tag& a, const Tag& b) {
    if (const int names = a.name.compare(b.name); names != 0) return names < 0;
    // File indices follow the order of reading, so the names are compared instead.
    if (a.file != b.file) return set.files[a.file] < set.files[b.file];
    return a.line < b.line;
  });
}

void WriteTags(const TagSet& set, std::string_view version, std::ostream& out) {
  out << HeaderLines << "!_TAG_PROGRAM_VERSION\t" << version << "\t//\n";
  for (const Tag& tag : set.tags) {
    // The ;" after the address starts a comment for vi, so editors that do not know the extra
    // fields skip them.
    out << tag.name << '\t' << set.files[tag.file] << '\t' << LineAddress(tag.text, tag.line) << ";\"\t"
        << static_cast<char>(tag.kind) << "\tline:" << tag.line << "\tsignature:" << FieldValue(tag.signature)
        << AccessField(tag.access) << '\n';
  }
}

void WriteEmacsTags(const TagSet& set, std::ostream& out) {
  // Sorts indices, as the set is const and the tags need not be copied.
  std::vector<size_t> order(set.tags.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&set](size_t a, size_t b) {
    const Tag& left = set.tags[a];
    const Tag& right = set.tags[b];
    return left.file != right.file ? left.file < right.file : left.line < right.line;
  });
  std::string section;
  auto next = order.begin();
  for (uint32_t file = 0; file < set.files.size(); ++file) {
    section.clear();
    // The tags are ordered by file, so one pass with next serves all sections. A file without tags
    // gets a section of size 0.
    for (; next != order.end() && set.tags[*next].file == file; ++next) {
      const Tag& tag = set.tags[*next];
      // The text Emacs looks for, up to the end of the name; it ends where
      // the line holds the byte that ends it in the format.
      std::string_view text = std::string_view(tag.text).substr(0, tag.nameEnd);
      text = text.substr(0, text.find('\x7f'));
      section.append(text).append(1, '\x7f').append(tag.name).append(1, '\x01');
      section.append(std::to_string(tag.line)).append(",\n");
    }
    // The header states the section's length in bytes, so the section is built first.
    out << "\x0c\n" << set.files[file] << ',' << section.size() << '\n' << section;
  }
}

}  // namespace host
