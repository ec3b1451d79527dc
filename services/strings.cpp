/*
 * Keeps the string space's account and formats strings and DOS dates. StrAlloc checks the budget,
 * the DynString constructor charges it, and Release, run by the destructor and by move assignment,
 * gives the bytes back.
 */
#include "services/strings.h"

#include <algorithm>
#include <utility>

namespace services {
namespace {

std::string TwoDigits(unsigned value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

}  // namespace

// Charges without checking the budget; StrAlloc has done that before.
DynString::DynString(StringSpace& space, size_t n) : space_(&space), text_(n, '\0') { space.used_ += n; }

DynString::DynString(DynString&& other) noexcept
    : space_(std::exchange(other.space_, nullptr)), text_(std::move(other.text_)) {
  other.text_.clear();
}

DynString& DynString::operator=(DynString&& other) noexcept {
  if (this != &other) {
    Release();
    space_ = std::exchange(other.space_, nullptr);
    text_ = std::move(other.text_);
    other.text_.clear();
  }
  return *this;
}

void DynString::Release() {
  // The refund is the text's present size, so the length must not change while the string is held.
  if (space_ != nullptr) space_->used_ -= text_.size();
  space_ = nullptr;
  text_.clear();
  text_.shrink_to_fit();
}

DynString StrAlloc(StringSpace& space, size_t n) {
  if (n == 0 || !space.CanSupply(n)) return {};
  return DynString(space, n);
}

std::string StrFromZ(const char* text) { return text == nullptr ? std::string() : std::string(text); }

std::string StrMid(std::string_view s, int start, int count) {
  if (s.empty() || count <= 0) return {};
  const size_t from = static_cast<size_t>(std::max(start, 1)) - 1;
  if (from >= s.size()) return {};
  return std::string(s.substr(from, std::min(static_cast<size_t>(count), s.size() - from)));
}

std::string StrCopy(std::string_view s) { return std::string(s); }

std::string DateText(uint16_t date) {
  const unsigned day = date & 0x1Fu;
  const unsigned month = (date >> 5) & 0x0Fu;
  // The word counts years from 1980: 45 gives 125, shown as 25.
  const unsigned year = ((date >> 9) + 80u) % 100u;
  return TwoDigits(day) + "-" + TwoDigits(month) + "-" + TwoDigits(year);
}

// The low five bits, the seconds, are left out: 0x6BC0 gives 13:30.
std::string TimeText(uint16_t time) { return TwoDigits(time >> 11) + ":" + TwoDigits((time >> 5) & 0x3Fu); }

}  // namespace services
