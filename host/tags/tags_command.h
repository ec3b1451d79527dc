// korvex tags: a tags file for the BASIC files and directories given, for
// vim, Emacs and the other editors that read one. Every SUB, FUNCTION and
// DEF FN the scanner's rules find is a tag, in the files given, the sources
// below the directories given and the include files of each main program
// among them, all read through the same DOS layer as the session.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/source.h"
#include "host/common/drive_mounts.h"

namespace host {

struct TagsOptions {
  bool help = false;
  bool version = false;
  std::string output;  // a path of this machine, "-" for standard output; empty for tags (or TAGS)
  bool emacs = false;  // Emacs' TAGS format
  std::vector<DriveMount> drives;  // C: is the current directory unless one of them is C:
  std::string includeDir;          // DOS directories, typed in UTF-8
  std::string headerDir;
  analysis::Dialect dialect = analysis::Dialect::Pb;
  std::vector<std::string> paths;  // files and directories of this machine
};

struct ParsedTags {
  TagsOptions options;
  std::string error;  // empty when the command line is good
};

// Pure: the arguments after "tags".
ParsedTags ParseTagsOptions(std::span<const std::string_view> args);

// Writes the tags file; errors go to err. Answers the exit code: 0, 1 when
// a file or directory could not be read (the others are tagged) or the
// tags file could not be written, 2 when a drive is wrong.
int RunTags(const TagsOptions& options, std::ostream& out, std::ostream& err);

// The whole command: parsing, --help, --version, usage errors (exit 2) and RunTags.
int TagsMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);

extern const char* const TagsUsage;

}  // namespace host
