// The tags of BASIC sources of this machine: each file's SUB, FUNCTION and
// DEF FN declarations, and a main program's include names, read by the
// scanner's rules (analysis::SourceReader) over DOS's text reader, with the
// file's bytes as they are. Reading touches no DOS state, so many sources
// can be read at once, one a thread.
#pragma once

#include <sys/types.h>

#include <compare>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/source.h"
#include "host/tags/tags_file.h"

namespace host {

// A file's identity on this machine: a file reached twice, under two
// names or through a link, is one.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

struct Source {
  std::filesystem::path file;  // with the links on the way resolved
  std::filesystem::path root;  // of the drive it lies on: DOS follows a link only inside it
  char drive = 'C';            // that drive's letter
  bool program = false;        // reached as a program, not as an include file
  // What reading found.
  std::string dosName;       // in the host's letter case, which DOS finds without listing directories
  bool mainProgram = false;  // a program whose include names were collected
  FileId id;
  std::string error;                  // why it cannot be read; empty when it was
  std::vector<Tag> tags;              // in the order of their lines
  std::vector<std::string> includes;  // as written, of a main program
};

// Reads one source, which DOS must be able to name; buffer is reused from
// one to the next.
void ReadSource(Source& source, analysis::Dialect dialect, std::string& buffer);

}  // namespace host
