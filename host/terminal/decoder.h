// Terminal input decoding: bytes from an xterm-compatible terminal (or tmux,
// or the Linux console) into PC key events and mouse events.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/pc/keys.h"

struct TermKey;

namespace host {

struct MouseInput {
  enum class Action { Press, Drag, Release, Move };
  Action action = Action::Press;
  int button = 0;  // 0 left, 1 right; -1 for a release that names no button, and for a move
  int row = 1, col = 1;
  bool operator==(const MouseInput&) const = default;
};

using TerminalInput = std::variant<pc::KeyEvent, MouseInput>;

class Decoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr std::chrono::milliseconds WaitTime{25};

  Decoder(const char* term, pc::Layout layout);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  void Push(std::string_view bytes);
  // The events the bytes so far make up. An incomplete sequence stays
  // buffered unless force is set (its wait time has run out).
  std::vector<TerminalInput> Take(bool force);
  bool HasPartial() const;

 private:
  struct Deleter {
    void operator()(TermKey* termKey) const;
  };
  enum class State { Ground, Escape, Csi, Ss3, Discard, Utf8, MouseReport };
  // No terminal sends a longer control sequence, a longer number in one or
  // more numbers.
  static constexpr size_t MaxSequence = 32;
  static constexpr size_t MaxDigits = 7;  // a code point up to 1114111
  static constexpr size_t MaxNumbers = 16;  // as many as libtermkey keeps

  void Feed(uint8_t code);
  void Flush();
  void PassHeld();
  // Passes what is held and decodes it at once, so nothing passed later joins it.
  void PassAlone();
  void Drop();
  void PassOn(std::string_view bytes);
  // A mouse report held whole: an SGR one ("\x1b[<" and numbers) or a
  // legacy one ("\x1b[M" and three bytes); libtermkey sees neither.
  void TakeMouseReport();
  // What libtermkey holds, as events; a partial key stays unless forced.
  void Decode(bool force, std::vector<TerminalInput>& events);

  std::unique_ptr<TermKey, Deleter> termKey_;
  pc::Layout layout_;
  // The start of a control sequence or character, held back until it is whole.
  std::string held_;
  State state_ = State::Ground;
  // The bytes still to come of a UTF-8 character or a legacy mouse report.
  int left_ = 0;
  // Events decoded to make room in libtermkey's buffer, before Take asked.
  std::vector<TerminalInput> decoded_;
};

}  // namespace host
