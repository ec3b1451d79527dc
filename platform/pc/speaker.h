// The PC speaker, as a log of what it sounded.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace pc {

struct SoundEvent {
  enum class Kind { Tone, Beep };
  Kind kind = Kind::Beep;
  int hz = 0;
  int ms = 0;
  bool operator==(const SoundEvent&) const = default;
};

class Speaker {
 public:
  void Tone(int hz, int ms) { events_.push_back({SoundEvent::Kind::Tone, hz, ms}); }
  void Beep() { events_.push_back({SoundEvent::Kind::Beep, 0, 0}); }

  // The events since the last call.
  std::vector<SoundEvent> TakeEvents() { return std::exchange(events_, {}); }

 private:
  std::vector<SoundEvent> events_;
};

}  // namespace pc
