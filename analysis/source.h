// A BASIC source as the scanner's rules read it: each SUB, FUNCTION and
// DEF FN declaration and each include line (and, when asked for, each line
// that ends a procedure), with the physical lines it lies on and the file's
// own bytes. The pop-up's scan builds its tables from these items; the
// tags file and the language server read them too.
// A keyword counts only where it begins the line without its indentation
// (an END also after a colon); a line ending in the continuation mark "_"
// is joined with the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/kinds.h"
#include "platform/dos/errors.h"
#include "platform/dos/text_reader.h"

namespace analysis {

// Which include lines a source has: Pb reads `$INCLUDE "file"`; Qb reads
// those and QuickBASIC's metacommand, `'$INCLUDE: 'file'` and
// `REM $INCLUDE: 'file'`.
enum class Dialect : uint8_t { Pb, Qb };

// The dialect a command line or an editor names "pb" or "qb"; none for any
// other name.
std::optional<Dialect> DialectNamed(std::string_view name);

// Where a declaration's prepared text names its procedure. The name is
// the run of name characters (analysis/names.h) after the keyword, with
// the kind's prefix (a DEF FN's FN) and any blanks after it; where no
// letter follows the keyword, it is the text up to the first "(" after
// it, or else up to a blank, without the blanks around it.
struct DeclaredName {
  ItemKind kind = ItemKind::Sub;
  size_t start = 0;   // in the text
  size_t length = 0;  // 0 for a bare keyword
  // Where the bracket that counts as the parameters' opens: the first
  // non-blank character after a run, or the first "(" after the keyword;
  // npos when there is none.
  size_t bracket = std::string_view::npos;
  bool run = false;  // the name is a run of name characters
  bool bracketed() const { return bracket != std::string_view::npos; }
};

// None for a text that declares nothing (a FUNCTION = x assigns a result).
std::optional<DeclaredName> ReadDeclaredName(std::string_view text);

struct SourceItem {
  ItemKind kind = ItemKind::Sub;
  int line = 0;               // the physical line the item starts on, from 1
  std::string_view physical;  // that line as the file holds it, without its end
  // The physical line the item ends on (the next one for a continued line)
  // and that line's length in bytes.
  int lastLine = 0;
  size_t lastLength = 0;
  // The line as the rules see it: tabs as blanks, blanks gone from both
  // ends, a continued line joined with the one after it, one blank appended.
  std::string_view text;
  // The declared name (a DEF FN's keeps its "FN"), the include file's name
  // between the quotes, or the keyword after END, as written; a view into text.
  std::string_view name;
  // Where name starts in physical, 0-based, and where its part on that
  // line ends; both npos when it starts on a continuation line.
  size_t nameColumn = std::string_view::npos;
  size_t nameEnd = std::string_view::npos;
  bool bracketed = false;  // a declaration whose name is followed by "("
  // With the ends read, the keyword of an END after a colon on a
  // declaration's line (a one-line procedure); empty otherwise.
  std::string_view closing;
  dos::LineEnd end = dos::LineEnd::None;  // how the physical line ended
};

class SourceReader {
 public:
  enum class Ends : bool { Skipped, Read };
  explicit SourceReader(dos::TextReader& reader, Dialect dialect = Dialect::Pb, Ends ends = Ends::Skipped);

  // The next item; false at the end of the text or after a read error.
  // The item's views hold until the next call.
  bool Next(SourceItem& item);
  // What stopped the reading early, or None at the end of the text.
  dos::DosError error() const { return reader_.error(); }

 private:
  bool NextLine();
  bool Item(SourceItem& item);

  dos::TextReader& reader_;
  const Dialect dialect_;
  const bool ends_;
  int lineNumber_ = 0;  // of the last physical line read
  int itemLine_ = 0;
  dos::LineEnd itemEnd_ = dos::LineEnd::None;
  size_t indent_ = 0;       // blanks and tabs before the text on the item's first line
  size_t firstLength_ = 0;  // how much of text_ comes from that line
  size_t lastLength_ = 0;   // of the item's last physical line
  // The buffers grow to the longest line that may matter and are reused.
  std::string physical_, prepared_, next_, joined_;
  std::string_view text_;
};

}  // namespace analysis
