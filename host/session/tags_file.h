// Tags files: the procedures of BASIC files as editors look them up. The
// extended tags format that vim and ctags' readers use, one line a tag
// sorted by name in byte order, so that a binary search finds every tag;
// and Emacs' TAGS format, one section a file. Names and lines hold the
// source file's own bytes, unconverted, so that an editor's search matches
// the line as the editor reads the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace host {

enum class TagKind : char { Sub = 's', Function = 'f', DefFn = 'd' };
enum class TagAccess : uint8_t { Unsaid, Public, Private };

struct Tag {
  std::string name;
  uint32_t file = 0;  // an index into TagSet::files
  int line = 0;       // from 1
  std::string text;   // the physical line the declaration starts on
  // Where the name ends in text; npos when it lies on a continuation line.
  size_t nameEnd = std::string::npos;
  TagKind kind = TagKind::Sub;
  std::string signature;  // the parameter text, brackets and all
  TagAccess access = TagAccess::Unsaid;
};

struct TagSet {
  std::vector<std::string> files;  // as the tags file names them, in the order they were read
  std::vector<Tag> tags;
};

// The address of a line: a search for the whole line, with "/", "\" and "$"
// escaped, between "^" and "$"; the line number for a line that a search
// cannot spell (one holding a NUL).
std::string LineAddress(std::string_view line, int number);

// A field value: "\" and the control characters as escapes.
std::string FieldValue(std::string_view value);

// Sorts the tags as the tags file lists them: by name in byte order, a name
// before any longer one it begins, then by file name and line.
void SortTags(TagSet& set);

// The header lines and the tags, which must be sorted.
void WriteTags(const TagSet& set, std::string_view version, std::ostream& out);

// Emacs' format: a section for each file, its tags in the order of their
// lines, each with the line's text up to the end of the name and the name
// itself.
void WriteEmacsTags(const TagSet& set, std::ostream& out);

}  // namespace host
