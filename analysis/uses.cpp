/*
 * Turns a source's lines into a compact index of where each name stands. ReadNameUses hands each
 * line's tokens to a builder, which follows its place in the current statement, looks the spelling
 * up in a hash table and appends one pending place per name token. A later token may still change
 * a place already appended, so packing waits for Finish, which sorts the names and writes each
 * one's places side by side. Lines must come in rising order, because places are stored as
 * distances.
 */
#include "analysis/uses.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "analysis/code.h"
#include "analysis/keywords.h"
#include "analysis/kinds.h"
#include "platform/pc/cp437.h"

namespace analysis {
namespace {

// What the first word of a statement makes of the names after it.
enum class Statement : uint8_t { Other, Declaring, Declare, Let, Call };

// The kind of declaration whose word a token is, if any.
const DeclarationKind* KindOfWord(std::string_view line, const Token& token) {
  // The result points into the table itself, so declaring_ can keep it over several tokens; null
  // means the word declares nothing.
  for (const DeclarationKind& kind : DeclarationKinds) {
    if (IsWord(line, token, kind.word)) return &kind;
  }
  return nullptr;
}

Statement StatementOf(std::string_view line, const Token& first, Dialect dialect) {
  if (KindOfWord(line, first)) return Statement::Declaring;
  if (IsWord(line, first, "DECLARE")) return Statement::Declare;
  if (IsWord(line, first, "LET")) return Statement::Let;
  if (IsCall(line.substr(first.column, first.length), dialect)) return Statement::Call;
  return Statement::Other;
}

bool IsSymbol(std::string_view line, const Token& token, char symbol) {
  return token.kind == TokenKind::Symbol && line[token.column] == symbol;
}

// Counts the bytes PutNumber writes for the same value, one even for 0. Finish sizes its buffer by
// this, so the two must change together.
size_t NumberSize(uint64_t value) {
  size_t size = 1;
  for (; value >= 0x80; value >>= 7) ++size;
  return size;
}

// Low bits go first, and the top bit is set on every byte but the last: 300 becomes 0xAC 0x02. The
// caller's pointer is left just past the number.
void PutNumber(uint8_t*& at, uint64_t value) {
  for (; value >= 0x80; value >>= 7) *at++ = static_cast<uint8_t>(value | 0x80);
  *at++ = static_cast<uint8_t>(value);
}

// FNV-1a in 32 bits. The cast keeps bytes above 127 from being sign-extended into the hash where
// char is signed.
uint32_t Hash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char ch : text) hash = (hash ^ static_cast<uint8_t>(ch)) * 16777619u;
  return hash;
}

}  // namespace

// Matching compares this byte by byte with the stored spellings, so it has to give capitals in the
// form Find stores.
std::string NameUses::UpperBase(std::string_view declared) { return JoinedUpper(BaseName(LeadingName(declared))); }

bool MayCall(ItemKind kind, std::string_view spelling, bool statement) {
  return !KindOf(kind).statementOnly || (statement && BaseName(spelling).size() == spelling.size());
}

// Names as they come, each found again in a table by its capitals; the
// places in the order of the lines, packed by name at the end.
class NameUsesBuilder {
 public:
  explicit NameUsesBuilder(Dialect dialect) : dialect_(dialect) {}

  // The statement's state lives in members and is cleared only by a token that starts a statement,
  // so a statement may run on over several calls.
  void Line(int number, std::string_view line, const std::vector<Token>& tokens) {
    for (const Token& token : tokens) {
      if (token.starts) {
        position_ = 0;
        statement_ = Statement::Other;
        assignable_.reset();
        head_.reset();
        depth_ = 0;
      }
      // Tested before the reset below, so "=" counts only as the token right after the name: "a =
      // 5" makes a Assigned, "a(1) = 5" does not.
      if (IsSymbol(line, token, '=') && assignable_) pending_[*assignable_].role = NameRole::Assigned;
      assignable_.reset();
      if (head_ && position_ > 0) Head(line, token);
      if (token.kind == TokenKind::Name) Name(number, line, token);
      ++position_;
    }
  }

  NameUses Finish() {
    NameUses uses;
    std::vector<uint32_t> order(entries_.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts entry numbers rather than entries, since pending_ refers to entries by number; rank is
    // the inverse. With FOO met first and BAR second, order is {1, 0} and FOO's rank is 1.
    // Matching's binary search needs this byte order.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return Spelling(a) < Spelling(b); });
    std::vector<uint32_t> rank(entries_.size());
    uses.names_.resize(entries_.size());
    size_t spelled = 0;
    for (const Entry& entry : entries_) spelled += entry.length;
    uses.spellings_.reserve(spelled);
    for (uint32_t at = 0; at < order.size(); ++at) {
      rank[order[at]] = at;
      uses.names_[at].spelling = static_cast<uint32_t>(uses.spellings_.size());
      uses.spellings_ += Spelling(order[at]);
    }
    // The bytes of each name's places, then where they go.
    std::vector<int> lastLine(entries_.size(), 0);
    std::vector<size_t> sizes(entries_.size(), 0);
    for (const Pending& place : pending_) {
      sizes[rank[place.name]] += NumberSize(LineNumber(place, lastLine[place.name])) + NumberSize(Packed(place)) +
                                 (place.gap != 0 ? NumberSize(place.gap) : 0);
      lastLine[place.name] = place.line;
    }
    std::vector<uint8_t*> next(entries_.size());
    // The buffer gets its full size before pointers into it are taken; growing it afterwards would
    // leave next dangling.
    uses.places_.resize(std::accumulate(sizes.begin(), sizes.end(), size_t{0}));
    for (size_t at = 0, offset = 0; at < sizes.size(); offset += sizes[at++]) {
      uses.names_[at].places = static_cast<uint32_t>(offset);
      next[at] = uses.places_.data() + offset;
    }
    std::fill(lastLine.begin(), lastLine.end(), 0);
    for (const Pending& place : pending_) {
      const uint32_t at = rank[place.name];
      PutNumber(next[at], LineNumber(place, lastLine[place.name]));
      PutNumber(next[at], Packed(place));
      if (place.gap != 0) PutNumber(next[at], place.gap);
      lastLine[place.name] = place.line;
    }
    return uses;
  }

 private:
  struct Entry {
    uint32_t hash = 0;
    uint32_t spelling = 0;  // in spellings_
    uint32_t length = 0;
  };
  struct Pending {
    uint32_t name = 0;  // in entries_
    int line = 0;
    size_t column = 0;
    NameRole role = NameRole::Use;
    bool statement = false;
    uint32_t gap = 0;
  };

  static uint64_t LineNumber(const Pending& place, int last) {
    return static_cast<uint64_t>(place.line - last) << 2 | (place.statement ? 2u : 0u) | (place.gap != 0 ? 1u : 0u);
  }
  static uint64_t Packed(const Pending& place) { return uint64_t{place.column} << 2 | static_cast<uint64_t>(place.role); }
  std::string_view Spelling(uint32_t entry) const {
    return {spellings_.data() + entries_[entry].spelling, entries_[entry].length};
  }

  // Judges a name by the number of tokens before it, symbols included. In "DECLARE SUB Foo (x)",
  // DECLARE clears declaring_, SUB at position 1 sets it, and Foo at position 2 takes its
  // statement flag from that kind; x has the role Declare too, but no flag.
  void Name(int number, std::string_view line, const Token& token) {
    NameRole role = NameRole::Use;
    bool statement = false;
    if (position_ == 0) {
      statement_ = StatementOf(line, token, dialect_);
      declaring_ = KindOfWord(line, token);
      statement = true;
      // pending_.size() is the index this name gets from the push_back at the end of the method.
      if (statement_ == Statement::Other) assignable_ = head_ = pending_.size();
    } else if (position_ == 1 && statement_ == Statement::Let) {
      assignable_ = pending_.size();
    } else if (position_ == 1 && statement_ == Statement::Call) {
      statement = true;
    } else if (position_ == 1 && statement_ == Statement::Declaring && !IsWord(line, token, "SEG")) {
      // The word SEG after a declaring word does not come here and stays a plain use.
      role = NameRole::Declared;
      statement = declaring_->statementOnly;
    } else if (position_ == 1 && statement_ == Statement::Declare) {
      declaring_ = KindOfWord(line, token);
    } else if (position_ == 2 && statement_ == Statement::Declare) {
      statement = declaring_ && declaring_->statementOnly;
    }
    if (statement_ == Statement::Declare) role = NameRole::Declare;
    const std::string_view name = line.substr(token.column, token.length);
    const size_t gap = PrefixGap(name);
    pending_.push_back({Find(name, gap), number, token.column, role, statement, static_cast<uint32_t>(gap)});
  }

  // A statement's first name is no call when "=" follows it or its
  // subscripts, or a field follows them ("a(1).x = 5"): an assignment.
  void Head(std::string_view line, const Token& token) {
    // Inside the first name's brackets only the nesting counts, so the "=" in "foo(a = 1)" changes
    // nothing.
    if (depth_ > 0) {
      if (IsSymbol(line, token, '(')) ++depth_;
      if (IsSymbol(line, token, ')')) --depth_;
      return;
    }
    if (position_ == 1 && IsSymbol(line, token, '(')) {
      depth_ = 1;
      return;
    }
    if (IsSymbol(line, token, '=') || (position_ > 1 && IsSymbol(line, token, '.'))) pending_[*head_].statement = false;
    // One token after the name or its closing bracket settles the question: in "foo x = 1" foo
    // stays a statement.
    head_.reset();
  }

  // The entry of a name, made at its first use; without its gap, which
  // lies after its prefix.
  uint32_t Find(std::string_view name, size_t gap) {
    if (gap != 0) {
      upper_ = JoinedUpper(name);
    } else {
      upper_.assign(name);
      for (char& ch : upper_) ch = pc::UpperChar(ch);
    }
    const uint32_t hash = Hash(upper_);
    // Must come before the mask is taken, as it changes the table's size. It keeps a quarter of
    // the slots free, and a free slot is what ends the search for a new name. The first call makes
    // 64 slots; they double on the next lookup once 48 names are held.
    if ((entries_.size() + 1) * 4 > slots_.size() * 3) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      if (slots_[slot] == 0) {
        // Pushed before the text is appended, because the entry records where its spelling will
        // begin.
        entries_.push_back({hash, static_cast<uint32_t>(spellings_.size()), static_cast<uint32_t>(upper_.size())});
        spellings_ += upper_;
        slots_[slot] = static_cast<uint32_t>(entries_.size());
        return static_cast<uint32_t>(entries_.size() - 1);
      }
      const uint32_t entry = slots_[slot] - 1;
      if (entries_[entry].hash == hash && Spelling(entry) == upper_) return entry;
    }
  }

  void Grow() {
    // Sizes stay powers of two, which hash & mask relies on. Entries keep their indexes, and being
    // distinct they need only a free slot, no comparison.
    slots_.assign(std::max<size_t>(64, slots_.size() * 2), 0);
    const size_t mask = slots_.size() - 1;
    for (uint32_t entry = 0; entry < entries_.size(); ++entry) {
      size_t slot = entries_[entry].hash & mask;
      while (slots_[slot] != 0) slot = (slot + 1) & mask;
      slots_[slot] = entry + 1;
    }
  }

  const Dialect dialect_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;  // open addressing: an entry's index + 1, 0 free
  std::string spellings_;
  std::string upper_;
  std::vector<Pending> pending_;
  // The statement read: its kind, the kind of procedure it declares, how
  // many tokens came before, the place of a name that "=" would make
  // Assigned, and that of its first name while what follows may show it
  // assigned, with the brackets open after it.
  Statement statement_ = Statement::Other;
  const DeclarationKind* declaring_ = nullptr;
  size_t position_ = 0;
  std::optional<size_t> assignable_;
  std::optional<size_t> head_;
  int depth_ = 0;
};

NameUses ReadNameUses(dos::TextReader& text, Dialect dialect) {
  NameUsesBuilder builder(dialect);
  CodeReader reader;
  std::vector<Token> tokens;
  std::string_view line;
  for (int number = 1; text.ReadLine(line); ++number) {
    reader.Read(line, tokens);
    builder.Line(number, line, tokens);
  }
  return builder.Finish();
}

}  // namespace analysis
