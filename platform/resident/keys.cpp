#include "platform/resident/keys.h"

#include "platform/pc/bda_fields.h"

namespace resident {
namespace {

constexpr uint8_t BothShifts = pc::shift::LeftShift | pc::shift::RightShift;

// A left Shift pressed against a mask that names the right one becomes the pair on both sides, so
// the two compare equal.
uint8_t EitherShiftAsBoth(uint8_t state) { return state & BothShifts ? state | BothShifts : state; }

}  // namespace

std::optional<PopupKey> ParsePopupKey(std::string_view bytes) {
  if (bytes.size() < 3 || bytes[1] == 0) return std::nullopt;
  return PopupKey{static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]), static_cast<uint8_t>(bytes[2])};
}

bool Matches(const PopupKey& key, uint16_t word, uint8_t shiftState) {
  if (pc::KeyScanCode(word) != key.scan) return false;
  const auto counted = static_cast<uint8_t>(~key.ignore);
  return (EitherShiftAsBoth(shiftState) & counted) == (EitherShiftAsBoth(key.shift) & counted);
}

std::vector<uint16_t> KeystrokeWords(std::string_view keys) {
  // The cut comes before decoding, so a three-byte key word that straddles the limit is dropped.
  keys = keys.substr(0, MaxKeystrokes);
  std::vector<uint16_t> words;
  for (size_t at = 0; at < keys.size(); ++at) {
    const auto byte = static_cast<uint8_t>(keys[at]);
    // The hex bytes 41, 00, 00, 3B give the words 0041 and 3B00.
    if (byte != 0) {
      words.push_back(byte);
    } else if (at + 2 < keys.size()) {
      words.push_back(static_cast<uint16_t>(static_cast<uint8_t>(keys[at + 2]) << 8 | static_cast<uint8_t>(keys[at + 1])));
      at += 2;
    } else {
      break;
    }
  }
  return words;
}

}  // namespace resident
