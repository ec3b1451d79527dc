// Where a source's code uses each name, read once with the code reader:
// every name token (none inside a string, a comment or a DATA item, no
// label, nothing a TYPE block declares, no type after AS), its place, what
// its statement makes of it, and whether it stands as a statement, where
// alone a SUB's name may. Held without the source's text: each
// name once, in capitals and without the blanks after a DEF FN's FN, and
// its places packed a few bytes apiece, so that an index of many files
// stays small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/kinds.h"
#include "analysis/names.h"
#include "analysis/source.h"
#include "platform/dos/text_reader.h"

namespace analysis {

enum class NameRole : uint8_t {
  Use,       // called, or used in an expression
  Declared,  // what a SUB, FUNCTION or DEF statement declares
  Declare,   // in a DECLARE statement
  Assigned,  // given a value: its statement begins with it (after LET) and "=" follows, as a FUNCTION's result
};

struct NameUse {
  int line = 0;  // physical, from 1
  size_t column = 0;
  NameRole role = NameRole::Use;
  // The name stands as a statement: its first word, unless "=" follows
  // the name or its subscripts (an assignment); the name after CALL (and
  // CALLS in qb); the name a SUB or a DECLARE SUB statement gives.
  bool statement = false;
  size_t gap = 0;  // the blanks written after a DEF FN's FN ("FN Spaced"), no part of the spelling
};

class NameUses {
 public:
  // Calls visit(spelling, use) for each use of each name that SameName
  // matches to declared, a name after name; spelling is in capitals, a
  // DEF FN's without its gap.
  template <typename Visit>
  void Matching(std::string_view declared, Visit&& visit) const {
    const std::string base = UpperBase(declared);
    if (base.empty()) return;
    size_t at = 0;
    for (size_t end = names_.size(); at < end;) {
      const size_t middle = (at + end) / 2;
      if (SpellingOf(middle) < base) {
        at = middle + 1;
      } else {
        end = middle;
      }
    }
    // The base alone, then with each suffix: no name character sorts before a suffix.
    for (; at < names_.size(); ++at) {
      const std::string_view spelling = SpellingOf(at);
      if (!spelling.starts_with(base)) break;
      if (spelling.size() > base.size() && !IsSuffix(spelling[base.size()])) break;
      if (SameName(spelling, declared)) Places(at, visit);
    }
  }
  // Every use, a name after name.
  template <typename Visit>
  void All(Visit&& visit) const {
    for (size_t at = 0; at < names_.size(); ++at) Places(at, visit);
  }
  // The heap it holds, in bytes.
  size_t heapBytes() const { return spellings_.capacity() + names_.capacity() * sizeof(Name) + places_.capacity(); }

 private:
  friend class NameUsesBuilder;
  // Where a name's spelling and places begin; each ends where the next
  // name's begin.
  struct Name {
    uint32_t spelling = 0;  // in spellings_
    uint32_t places = 0;    // in places_
  };

  static std::string UpperBase(std::string_view declared);
  std::string_view SpellingOf(size_t name) const {
    const size_t end = name + 1 == names_.size() ? spellings_.size() : names_[name + 1].spelling;
    return {spellings_.data() + names_[name].spelling, end - names_[name].spelling};
  }
  uint64_t Number(size_t& at) const {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = places_[at++];
      value |= uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return value;
    }
  }
  // Each place: the line's distance from the one before (from line 0)
  // times 4, plus 2 when the name stands as a statement, plus 1 when a gap
  // follows (most distances are small, most columns not); then the column
  // and the role, column * 4 + role; then the gap, if any; seven bits a
  // byte.
  template <typename Visit>
  void Places(size_t name, Visit& visit) const {
    const std::string_view spelling = SpellingOf(name);
    const size_t end = name + 1 == names_.size() ? places_.size() : names_[name + 1].places;
    NameUse use;
    for (size_t at = names_[name].places; at < end;) {
      const uint64_t line = Number(at);
      use.line += static_cast<int>(line >> 2);
      use.statement = (line & 2) != 0;
      const uint64_t place = Number(at);
      use.column = static_cast<size_t>(place >> 2);
      use.role = static_cast<NameRole>(place & 3);
      use.gap = (line & 1) != 0 ? static_cast<size_t>(Number(at)) : 0;
      visit(spelling, use);
    }
  }

  std::string spellings_;     // the names in capitals, in byte order, one after the other
  std::vector<Name> names_;   // in that order
  std::vector<uint8_t> places_;
};

// The dialect's words that call (CALL, and in qb CALLS) make the name
// after them stand as a statement.
NameUses ReadNameUses(dos::TextReader& text, Dialect dialect);

// Whether a use of a name spelled so may call a procedure of the kind: any
// use, but for a kind that only a statement calls (a SUB), which a use
// calls only when it stands as a statement and has no type suffix.
bool MayCall(ItemKind kind, std::string_view spelling, bool statement);

}  // namespace analysis
