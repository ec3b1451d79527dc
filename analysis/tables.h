// Symbol tables: the procedure list of the file last scanned and the include
// list of the main program last scanned, kept as fixed-layout text entries
// that the list controls show directly, each procedure with its kind beside
// it, with the parsers that read the data back out of an entry and the
// orders the scan leaves them in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analysis/kinds.h"

namespace analysis {

constexpr int MaxProcedures = 100;
constexpr int MaxIncludes = 50;  // the main program and 49 include files

// A procedure entry: the display field in columns 1-40, the declaration from column 41.
constexpr size_t DisplayWidth = 40;
// An include entry: the name in columns 1-22, date 24-31, time 34-39; 40 columns in all.
constexpr size_t IncludeNameWidth = 22;
constexpr size_t IncludeEntryWidth = 40;

// Entry 1 of a procedure list without procedures.
constexpr std::string_view NoProcedures = "(none)";

// SortOrder: alphabetical sorts the procedure list; logic keeps the file's order.
constexpr int16_t Alphabetical = 0;
constexpr int16_t Logic = 1;

// IncludeState of an include entry.
constexpr int16_t IncludeNotFound = -1;    // the entry shows "(n/a)"
constexpr int16_t IncludeAsWritten = 0;    // found under its name, relative to the current directory
constexpr int16_t IncludeInDirectory = 1;  // found in the header or the include directory

// The DOS date and time words of the file a directory search found.
struct FoundStamp {
  uint16_t date = 0;
  uint16_t time = 0;
};

// The name followed by " (...)" when a bracket follows it in the declaration,
// else " ()", as a 40-column field; then the declaration text.
std::string ProcedureEntry(std::string_view name, bool bracketed, std::string_view declaration);
// The name cut at 22 columns, then the file's date and time, or "(n/a)" when it was not found.
std::string IncludeEntry(std::string_view name, const std::optional<FoundStamp>& found);

// The name part of the display field: the text before " (...)" or " ()".
std::string ProcedureName(std::string_view entry);
// Column 41 on.
std::string DeclarationText(std::string_view entry);
// Library headers end in ".H" or ".UH"; they are opened from the header directory.
bool IsHeaderName(std::string_view name);

// The alphabetical collation: a-z count as A-Z, every other byte as its
// code, and a text comes before any longer text it begins.
bool CollatesBefore(std::string_view a, std::string_view b);

class Tables {
 public:
  // One entry more than can be filled, so each list ends in an empty entry.
  static constexpr int ProcedureSlots = MaxProcedures + 1;
  static constexpr int IncludeSlots = MaxIncludes + 1;

  // The whole arrays from entry 1, for the list controls: their items run up
  // to the first empty entry.
  std::span<const std::string> procedureList() const { return procedureList_; }
  std::span<const std::string> includeList() const { return includeList_; }
  int procedureCount() const { return procedureCount_; }
  // 0 until a main program has been scanned, then 1 to 50.
  int includeCount() const { return includeCount_; }
  // Empty until a main program has been scanned.
  const std::string& mainFileName() const { return mainFileName_; }

  // Entries by number, from 1; a number outside the array gives an empty entry, state 0.
  std::string_view procedure(int number) const;
  // The kind of the procedure the entry declares; Sub for an empty entry.
  ItemKind procedureKind(int number) const;
  std::string_view include(int number) const;
  int16_t includeState(int number) const;
  // The whole name the include line gave (upper case, as between its
  // quotes), of which the entry holds columns 1-22; for entry 1 the main
  // program's path. Choosing the entry loads this file.
  std::string_view includeName(int number) const;

  void ResetProcedures();
  // False, and nothing stored, once 100 procedures are listed.
  bool AddProcedure(std::string entry, ItemKind kind);
  // Entry 1 becomes "Mainprogram " followed by drive and fileName, state 0.
  void ResetIncludes(std::string_view mainFileName, std::string_view drive, std::string_view fileName);
  // The entry with its state and the whole name; false, and nothing
  // stored, once the list holds 50 entries.
  bool AddInclude(std::string entry, int16_t state, std::string name);

  // The end of every scan: the procedures sorted when sortOrder is
  // Alphabetical and left in file order otherwise, each keeping its kind;
  // the include files after entry 1 sorted by byte, each keeping its state
  // and name; and "(none)" as entry 1 of an empty procedure list, whose
  // count stays 0.
  void CompleteScan(int16_t sortOrder);

 private:
  std::array<std::string, ProcedureSlots> procedureList_;
  std::array<ItemKind, ProcedureSlots> procedureKinds_{};
  int procedureCount_ = 0;
  std::array<std::string, IncludeSlots> includeList_;
  std::array<int16_t, IncludeSlots> includeState_{};
  std::array<std::string, IncludeSlots> includeNames_;
  int includeCount_ = 0;
  std::string mainFileName_;
};

}  // namespace analysis
