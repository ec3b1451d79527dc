// Tags files: the procedures of BASIC files as editors look them up. The
// extended tags format that vim and ctags' readers use, one line a tag
// sorted by name in byte order, so that a binary search finds every tag;
// and Emacs' TAGS format, one section a file. Tags hold the source's code
// page 437 bytes; both formats write names and text in UTF-8, like the file
// names beside them. The extended format says so, and its addresses leave
// those bytes open, so that vim's search matches the line however vim read
// the file: as code page 437, as latin1 or as bytes. Emacs reads a TAGS
// file that is UTF-8 as such, and matches its text with a source read as
// code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kinds.h"

namespace host {

enum class TagAccess : uint8_t { Unsaid, Public, Private };

struct Tag {
  std::string name;
  int line = 0;       // from 1
  std::string text;   // the physical line the declaration starts on
  // Where the name ends in text; npos when it lies on a continuation line.
  size_t nameEnd = std::string::npos;
  analysis::ItemKind kind = analysis::ItemKind::Sub;  // a declaration's, written as its tag letter
  std::string signature;  // the parameter text, brackets and all
  TagAccess access = TagAccess::Unsaid;
  // The address leaves the line's end open: an editor reads the line with
  // a CR still on it, as vim does in a file whose other lines end in LF.
  bool openEnd = false;
};

struct TaggedFile {
  std::string name;       // as the tags file names it
  std::vector<Tag> tags;  // in the order of their lines
};

// Appends the address of a line: a search for the whole line, with "/", "\"
// and "$" escaped and each byte from 80h as "\.", any one character, after
// "^" and, unless its end is open, before "$"; the line number for a line
// that a search cannot spell (one holding a NUL).
void AppendLineAddress(std::string& out, std::string_view line, int number, bool openEnd = false);

// Whether a name can be a tag's: one an editor can look up and that reads
// as no header line, without control bytes or DEL and not beginning with "!".
bool IsTagName(std::string_view name);

// Appends a field value, with "\", tabs and line ends as escapes, the
// other control bytes and DEL as "\xHH", and bytes from 80h in UTF-8.
void AppendFieldValue(std::string& out, std::string_view value);

// The header lines (one a declaration kind, by its letter), then the tags
// by their names in UTF-8 in byte order, a name before any longer one it
// begins, then by file name and line.
void WriteTags(std::span<const TaggedFile> files, std::string_view version, std::ostream& out);

// Emacs' format: a section for each file, each tag with the line's text up
// to the end of the name, the name itself and the line number; the
// section's size counts its bytes in UTF-8.
void WriteEmacsTags(std::span<const TaggedFile> files, std::ostream& out);

}  // namespace host
