/*
 * Keeps the scan's results as lines of fixed columns in arrays, with kinds, states and names in
 * further arrays under the same index. ProcedureEntry and IncludeEntry build such lines;
 * ProcedureName and DeclarationText take a procedure's line apart again by the same column width.
 * A rebuild goes reset, add, then CompleteScan, which sorts and moves the parallel values along.
 * Slots count from 0 inside, while the reading methods take numbers from 1.
 */
#include "analysis/tables.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/pc/cp437.h"
#include "services/strings.h"

namespace analysis {
namespace {

// Cut at width or padded with blanks to it.
std::string Field(std::string_view text, size_t width) {
  std::string field(text.substr(0, width));
  field.resize(width, ' ');
  return field;
}

// Writes text over the line from a 1-based column on.
void Overwrite(std::string& line, size_t column, std::string_view text) { line.replace(column - 1, text.size(), text); }

// Folds a to z onto the capitals, so "alpha" and "ALPHA" compare equal. The byte is taken as
// unsigned to put codes above 127 after the letters; "_" (95) also sorts after "z", which counts
// as 90.
unsigned CollationCode(char ch) {
  const auto code = static_cast<uint8_t>(ch);
  return code >= 'a' && code <= 'z' ? code - ('a' - 'A') : code;
}

// Sorts the entries from index from up to count, stably by before; the
// values of each parallel array move with their entries.
template <size_t N, typename Before, typename... Parallel>
void SortWith(std::array<std::string, N>& entries, int from, int count, Before before, Parallel&... parallel) {
  // Also keeps a count below from out of the size conversion that follows, where a negative
  // difference would turn into a huge size.
  if (count - from < 2) return;
  std::vector<int> order(static_cast<size_t>(count - from));
  for (int at = from; at < count; ++at) order[static_cast<size_t>(at - from)] = at;
  // Only the indices are sorted here; the entries must stay put until the comparisons are done.
  // "B", "A", "C" give the order 1, 0, 2, which reorder then applies to each array alike.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before(entries[a], entries[b]); });
  const auto reorder = [&](auto& array) {
    std::vector<std::remove_reference_t<decltype(array[0])>> sorted;
    sorted.reserve(order.size());
    for (const int at : order) sorted.push_back(std::move(array[at]));
    std::move(sorted.begin(), sorted.end(), array.begin() + from);
  };
  reorder(entries);
  (reorder(parallel), ...);
}

template <size_t N>
std::string_view EntryAt(const std::array<std::string, N>& list, int number) {
  // The bound is the array's size, not the count in use, so number 1 still reads the NoProcedures
  // line when the count is 0.
  return number >= 1 && number <= static_cast<int>(N) ? std::string_view(list[number - 1]) : std::string_view();
}

}  // namespace

std::string ProcedureEntry(std::string_view name, bool bracketed, std::string_view declaration) {
  std::string field(name);
  field += bracketed ? " (...)" : " ()";
  // The cut or padding puts the declaration at offset DisplayWidth whatever the name's length,
  // which is what DeclarationText relies on.
  return Field(field, DisplayWidth) + std::string(declaration);
}

std::string IncludeEntry(std::string_view name, const std::optional<FoundStamp>& found) {
  std::string entry(IncludeEntryWidth, ' ');
  Overwrite(entry, 1, name.substr(0, IncludeNameWidth));
  if (found) {
    Overwrite(entry, 24, services::DateText(found->date));
    Overwrite(entry, 34, services::TimeText(found->time) + "h");
  } else {
    Overwrite(entry, 24, "(n/a)");
  }
  return entry;
}

std::string ProcedureName(std::string_view entry) {
  const std::string_view field = entry.substr(0, DisplayWidth);
  const size_t bracket = field.find('(');
  // A name of 39 characters or more leaves no room for the bracket in the
  // field; its name is then the field itself, never a part of the declaration.
  if (bracket == std::string_view::npos) return std::string(pc::TrimRight(field));
  // Drops the blank ProcedureEntry puts before the bracket: "Foo ()" has its bracket at 4, so the
  // end is 3. An empty name gives " ()" and the end 0.
  const size_t end = bracket > 0 && field[bracket - 1] == ' ' ? bracket - 1 : bracket;
  return std::string(field.substr(0, end));
}

std::string DeclarationText(std::string_view entry) {
  return entry.size() > DisplayWidth ? std::string(entry.substr(DisplayWidth)) : std::string();
}

bool IsHeaderName(std::string_view name) { return name.ends_with(".H") || name.ends_with(".UH"); }

bool CollatesBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return CollationCode(x) < CollationCode(y); });
}

std::string_view Tables::procedure(int number) const { return EntryAt(procedureList_, number); }

ItemKind Tables::procedureKind(int number) const {
  return number >= 1 && number <= ProcedureSlots ? procedureKinds_[number - 1] : ItemKind::Sub;
}

std::string_view Tables::include(int number) const { return EntryAt(includeList_, number); }

int16_t Tables::includeState(int number) const {
  return number >= 1 && number <= IncludeSlots ? includeState_[number - 1] : int16_t{0};
}

std::string_view Tables::includeName(int number) const { return EntryAt(includeNames_, number); }

void Tables::ResetProcedures() {
  procedureList_.fill({});
  procedureKinds_.fill(ItemKind::Sub);
  procedureCount_ = 0;
}

bool Tables::AddProcedure(std::string entry, ItemKind kind) {
  if (procedureCount_ >= MaxProcedures) return false;
  procedureKinds_[procedureCount_] = kind;
  procedureList_[procedureCount_++] = std::move(entry);
  return true;
}

void Tables::ResetIncludes(std::string_view mainFileName, std::string_view drive, std::string_view fileName) {
  mainFileName_ = mainFileName;
  includeList_.fill({});
  includeState_.fill(0);
  includeNames_.fill({});
  includeList_[0] = "Mainprogram " + std::string(drive) + std::string(fileName);
  includeNames_[0] = mainFileName;
  // The main program takes one of the MaxIncludes places, leaving one fewer for AddInclude.
  includeCount_ = 1;
}

bool Tables::AddInclude(std::string entry, int16_t state, std::string name) {
  if (includeCount_ >= MaxIncludes) return false;
  includeList_[includeCount_] = std::move(entry);
  includeState_[includeCount_] = state;
  includeNames_[includeCount_] = std::move(name);
  ++includeCount_;
  return true;
}

void Tables::CompleteScan(int16_t sortOrder) {
  if (sortOrder == Alphabetical) SortWith(procedureList_, 0, procedureCount_, CollatesBefore, procedureKinds_);
  // Entry 1, the main program, stays first. std::string compares bytes as
  // unsigned codes, as the include order asks.
  SortWith(includeList_, 1, includeCount_, std::less<std::string>(), includeState_, includeNames_);
  // Comes after the sort and leaves the count at 0, so the line is text to show and not a
  // procedure; a later AddProcedure writes over it.
  if (procedureCount_ == 0) procedureList_[0] = NoProcedures;
}

}  // namespace analysis
