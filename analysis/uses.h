// Where a source's code uses each name, read once with the code reader:
// every name in code (none inside a string, a comment or a DATA item), its
// place, and what its statement makes of it. Held without the source's
// text: each name once, in capitals, and its places packed a few bytes
// apiece, so that an index of many files stays small.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/names.h"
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
};

class NameUses {
 public:
  // Calls visit(spelling, use) for each use of each name that SameName
  // matches to declared, a name after name; spelling is in capitals.
  template <typename Visit>
  void Matching(std::string_view declared, Visit&& visit) const {
    const std::string base = UpperBase(declared);
    if (base.empty()) return;
    auto at = std::lower_bound(names_.begin(), names_.end(), base,
                               [&](const Name& name, const std::string& wanted) { return SpellingOf(name) < wanted; });
    for (; at != names_.end(); ++at) {
      const std::string_view spelling = SpellingOf(*at);
      if (!spelling.starts_with(base)) break;
      if (spelling.size() > base.size() && !IsSuffix(spelling[base.size()])) break;
      if (SameName(spelling, declared)) Places(*at, visit);
    }
  }
  // Every use, a name after name.
  template <typename Visit>
  void All(Visit&& visit) const {
    for (const Name& name : names_) Places(name, visit);
  }
  // The heap it holds, in bytes.
  size_t heapBytes() const { return spellings_.capacity() + names_.capacity() * sizeof(Name) + places_.capacity(); }

 private:
  friend class NameUsesBuilder;
  struct Name {
    uint32_t spelling = 0;  // in spellings_
    uint32_t length = 0;
    uint32_t places = 0;  // in places_
    uint32_t count = 0;
  };

  static std::string UpperBase(std::string_view declared);
  std::string_view SpellingOf(const Name& name) const { return {spellings_.data() + name.spelling, name.length}; }
  uint64_t Number(size_t& at) const {
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
      const uint8_t byte = places_[at++];
      value |= uint64_t{byte & 0x7Fu} << shift;
      if (byte < 0x80) return value;
    }
  }
  // Each place: the line's distance from the one before (from line 0),
  // then the column and the role, column * 4 + role, seven bits a byte.
  template <typename Visit>
  void Places(const Name& name, Visit& visit) const {
    const std::string_view spelling = SpellingOf(name);
    size_t at = name.places;
    NameUse use;
    for (uint32_t count = 0; count < name.count; ++count) {
      use.line += static_cast<int>(Number(at));
      const uint64_t place = Number(at);
      use.column = static_cast<size_t>(place >> 2);
      use.role = static_cast<NameRole>(place & 3);
      visit(spelling, use);
    }
  }

  std::string spellings_;     // the names in capitals, in byte order, one after the other
  std::vector<Name> names_;   // in that order
  std::vector<uint8_t> places_;
};

NameUses ReadNameUses(dos::TextReader& text);

}  // namespace analysis
