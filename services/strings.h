// Strings and dates: the library's string space, a budget for the strings it
// keeps, and the few string services and date formatters it uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

// The bytes the library may hold in strings at once. Strings it keeps (saved
// screens, dialog state) are DynStrings charged here; a buffer it needs only
// for one operation must merely fit.
class StringSpace {
 public:
  static constexpr size_t DefaultBytes = 32 * 1024;

  explicit StringSpace(size_t budget = DefaultBytes) : budget_(budget) {}
  StringSpace(const StringSpace&) = delete;
  StringSpace& operator=(const StringSpace&) = delete;

  size_t budget() const { return budget_; }
  size_t used() const { return used_; }
  size_t Free() const { return used_ < budget_ ? budget_ - used_ : 0; }
  bool CanSupply(size_t bytes) const { return bytes <= Free(); }
  void SetBudget(size_t bytes) { budget_ = bytes; }

 private:
  friend class DynString;
  size_t budget_;
  size_t used_ = 0;
};

// A string held in the string space until it is released or destroyed.
// A default DynString is the empty string and holds nothing.
class DynString {
 public:
  DynString() = default;
  DynString(DynString&& other) noexcept;
  DynString& operator=(DynString&& other) noexcept;
  DynString(const DynString&) = delete;
  DynString& operator=(const DynString&) = delete;
  ~DynString() { Release(); }

  size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char* data() { return text_.data(); }
  std::string_view view() const { return text_; }
  void Release();

 private:
  friend DynString StrAlloc(StringSpace& space, size_t n);
  DynString(StringSpace& space, size_t n);

  StringSpace* space_ = nullptr;
  std::string text_;
};

// A new string of exactly n bytes, contents undefined; empty when the string space cannot supply it.
DynString StrAlloc(StringSpace& space, size_t n);

// The text up to its NUL; empty for a null pointer or an empty text.
std::string StrFromZ(const char* text);
// count characters from start (1-based); a start below 1 counts as 1.
std::string StrMid(std::string_view s, int start, int count);
std::string StrCopy(std::string_view s);

// DOS date word as "dd-mm-yy" and time word as "hh:mm".
std::string DateText(uint16_t date);
std::string TimeText(uint16_t time);

}  // namespace services
