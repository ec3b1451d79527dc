// The kinds of item a source holds, and for each kind of declaration
// (SUB, FUNCTION, DEF FN) one row of facts: how its declarations and END
// lines are written, the rules only some kinds follow, and what the
// pop-up, the tags file and the language server call it. Every reader of
// a kind reads it here; a new kind is a new enumerator and a new row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace analysis {

// The declarations first, in the order of their rows. End: a line whose
// statement, first or after a colon, is END and a declaration's word;
// read only when asked for.
enum class ItemKind : uint8_t { Sub, Function, DefFn, Include, End };

struct DeclarationKind {
  ItemKind kind;
  // The first word of a declaration, in capitals, and the word after END
  // that ends one; Goto searches for it, a blank and the name.
  std::string_view word;
  // What the name begins with after the word and one blank, and keeps
  // ("FN"); the rest of the name begins after it and any blanks. Empty
  // when the name follows the word's blank; no other kind's name may
  // begin with a kind's prefix.
  std::string_view namePrefix;
  // The kind as the information window's type line shows it, with its blank.
  std::string_view typeText;
  // What the information window always shows of the kind's variable class
  // and access, with their blanks; empty: what the declaration says.
  std::string_view variables;
  std::string_view access;
  // The word followed by "=" assigns a function's result: no declaration.
  bool assignsWithWord;
  // Returns no value, so only a statement calls it (as its first word, or
  // after CALL), and no name with a type suffix is it.
  bool statementOnly;
  // A declaration that assigns its value after its name ("DEF FNPi = 3.14")
  // is the whole procedure, on its line.
  bool oneLineWhenAssigned;
  // May stand inside a procedure of the other kinds, which it neither
  // ends nor is ended by: its declarations are open on their own.
  bool nested;
  // The tags file's kind: a letter, its long name and its description.
  char tagLetter;
  std::string_view tagName;
  std::string_view tagDescription;
  // The language server's numbers: SymbolKind (Method 6, Function 12) and
  // CompletionItemKind (Method 2, Function 3).
  int symbolKind;
  int completionKind;
};

inline constexpr std::array<DeclarationKind, static_cast<size_t>(ItemKind::Include)> DeclarationKinds{{
    {.kind = ItemKind::Sub,
     .word = "SUB",
     .namePrefix = "",
     .typeText = "SUB ",
     .variables = "",
     .access = "",
     .assignsWithWord = false,
     .statementOnly = true,
     .oneLineWhenAssigned = false,
     .nested = false,
     .tagLetter = 's',
     .tagName = "sub",
     .tagDescription = "SUB procedures",
     .symbolKind = 6,
     .completionKind = 2},
    {.kind = ItemKind::Function,
     .word = "FUNCTION",
     .namePrefix = "",
     .typeText = "FUNCTION ",
     .variables = "",
     .access = "",
     .assignsWithWord = true,
     .statementOnly = false,
     .oneLineWhenAssigned = false,
     .nested = false,
     .tagLetter = 'f',
     .tagName = "function",
     .tagDescription = "FUNCTION procedures",
     .symbolKind = 12,
     .completionKind = 3},
    {.kind = ItemKind::DefFn,
     .word = "DEF",
     .namePrefix = "FN",
     .typeText = "DEF FN ",
     .variables = "SHARED ",
     .access = "PRIVATE ",
     .assignsWithWord = false,
     .statementOnly = false,
     .oneLineWhenAssigned = true,
     .nested = true,
     .tagLetter = 'd',
     .tagName = "deffn",
     .tagDescription = "DEF FN functions",
     .symbolKind = 12,
     .completionKind = 3},
}};

// Every row in its kind's place and whole: a kind without its row, or a
// row without a field it needs, does not compile.
static_assert([] {
  for (size_t at = 0; at < DeclarationKinds.size(); ++at) {
    const DeclarationKind& row = DeclarationKinds[at];
    if (static_cast<size_t>(row.kind) != at || row.word.size() < 2 || row.typeText.empty() || row.tagLetter == 0 ||
        row.tagName.empty() || row.tagDescription.empty() || row.symbolKind == 0 || row.completionKind == 0) {
      return false;
    }
    for (size_t other = 0; other < at; ++other) {
      if (DeclarationKinds[other].tagLetter == row.tagLetter) return false;
    }
  }
  return true;
}());

constexpr bool IsDeclaration(ItemKind kind) { return static_cast<size_t>(kind) < DeclarationKinds.size(); }

// The row of a declaration's kind; a kind that declares nothing has none.
constexpr const DeclarationKind& KindOf(ItemKind kind) { return DeclarationKinds[static_cast<size_t>(kind)]; }

}  // namespace analysis
