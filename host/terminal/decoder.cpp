#include "host/terminal/decoder.h"

#include <termkey.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

namespace host {
namespace {

// Terminfo describes modified function keys as key_f13 ... key_f63 and mouse
// reports as key_mouse; matched literally they hide the modifiers (Alt+F2
// turns into F50) and garble SGR mouse reports. The CSI parser reads them right.
const char* DropMisleadingStrings(const char* name, const char* value, void*) {
  const std::string_view key(name);
  if (key == "key_mouse") return nullptr;
  if (key.starts_with("key_f")) {
    int number = 0;
    const std::string_view digits = key.substr(5);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (ec == std::errc() && end == digits.data() + digits.size() && number >= 13 && number <= 63) return nullptr;
  }
  return value;
}

pc::Modifiers ModifiersOf(const TermKeyKey& key) {
  return {(key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0, (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0,
          (key.modifiers & TERMKEY_KEYMOD_ALT) != 0};
}

std::optional<pc::NamedKey> NamedKeyForSym(TermKeySym sym) {
  using pc::NamedKey;
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE: return NamedKey::Backspace;
    case TERMKEY_SYM_TAB: return NamedKey::Tab;
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER: return NamedKey::Enter;
    case TERMKEY_SYM_ESCAPE: return NamedKey::Esc;
    case TERMKEY_SYM_SPACE: return NamedKey::Space;
    case TERMKEY_SYM_DEL: return NamedKey::Backspace;
    case TERMKEY_SYM_INSERT: return NamedKey::Ins;
    case TERMKEY_SYM_DELETE: return NamedKey::Del;
    case TERMKEY_SYM_PAGEUP: return NamedKey::PgUp;
    case TERMKEY_SYM_PAGEDOWN: return NamedKey::PgDn;
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND: return NamedKey::Home;
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT: return NamedKey::End;
    case TERMKEY_SYM_UP: return NamedKey::Up;
    case TERMKEY_SYM_DOWN: return NamedKey::Down;
    case TERMKEY_SYM_LEFT: return NamedKey::Left;
    case TERMKEY_SYM_RIGHT: return NamedKey::Right;
    default: return std::nullopt;
  }
}

// Keypad keys in application mode type their characters.
std::optional<char32_t> KeypadChar(TermKeySym sym) {
  if (sym >= TERMKEY_SYM_KP0 && sym <= TERMKEY_SYM_KP9) return U'0' + static_cast<char32_t>(sym - TERMKEY_SYM_KP0);
  switch (sym) {
    case TERMKEY_SYM_KPPLUS: return U'+';
    case TERMKEY_SYM_KPMINUS: return U'-';
    case TERMKEY_SYM_KPMULT: return U'*';
    case TERMKEY_SYM_KPDIV: return U'/';
    case TERMKEY_SYM_KPCOMMA: return U',';
    case TERMKEY_SYM_KPPERIOD: return U'.';
    case TERMKEY_SYM_KPEQUALS: return U'=';
    default: return std::nullopt;
  }
}

size_t TrailingDigits(std::string_view text) {
  const size_t last = text.find_last_not_of("0123456789");
  return last == std::string_view::npos ? text.size() : text.size() - last - 1;
}

// The n-th number of a control sequence's parameters, if it is there.
std::optional<int> Parameter(std::string_view sequence, size_t n) {
  std::string_view parameters = sequence.substr(2, sequence.size() - 3);
  for (; n > 0; --n) {
    const size_t semicolon = parameters.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    parameters.remove_prefix(semicolon + 1);
  }
  parameters = parameters.substr(0, parameters.find(';'));
  int number = 0;
  const auto [end, ec] = std::from_chars(parameters.data(), parameters.data() + parameters.size(), number);
  if (ec != std::errc() || end != parameters.data() + parameters.size()) return std::nullopt;
  return number;
}

// libtermkey reads the numbers a final byte asks for without looking whether
// they were sent, and then decodes what its stack held: "~" and "u" need a
// first one, "27~" (a key with modifiers) a third.
bool HoldsTheNumbersItsFinalNeeds(std::string_view sequence) {
  const char final = sequence.back();
  if (final != '~' && final != 'u') return true;
  const std::optional<int> first = Parameter(sequence, 0);
  return first && (final == 'u' || *first != 27 || Parameter(sequence, 2));
}

// libtermkey leaves fields unset for some malformed input, so its enums are
// read as plain numbers and checked before use.
template <typename Enum>
int NumberOf(const Enum& value) {
  int number = 0;
  std::memcpy(&number, &value, sizeof number);
  return number;
}

std::optional<pc::KeyEvent> KeyFor(const TermKeyKey& key, pc::Layout layout) {
  pc::Modifiers mods = ModifiersOf(key);
  switch (NumberOf(key.type)) {
    case TERMKEY_TYPE_UNICODE: return pc::KeyForChar(static_cast<char32_t>(key.code.codepoint), mods, layout);
    case TERMKEY_TYPE_FUNCTION: {
      int number = key.code.number;
      // The Linux console sends Shift+F1-F12 as F13-F24.
      if (number >= 13 && number <= 24 && key.modifiers == 0) {
        number -= 12;
        mods.shift = true;
      }
      if (number < 1 || number > 12) return std::nullopt;
      return pc::KeyForNamed(static_cast<pc::NamedKey>(static_cast<int>(pc::NamedKey::F1) + number - 1), mods);
    }
    case TERMKEY_TYPE_KEYSYM: {
      const int sym = NumberOf(key.code.sym);
      if (sym <= TERMKEY_SYM_UNKNOWN || sym >= TERMKEY_N_SYMS) return std::nullopt;
      if (auto named = NamedKeyForSym(static_cast<TermKeySym>(sym))) return pc::KeyForNamed(*named, mods);
      if (auto ch = KeypadChar(static_cast<TermKeySym>(sym))) return pc::KeyForChar(*ch, mods, layout);
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

// A mouse report's button code (bits 0-1 the button: left, middle, right,
// or none; 32 motion; 64 and 128 the wheel and further buttons; 4, 8 and
// 16 the shift keys) as the PC's mouse sees it, if at all: the middle
// button is none of its two, and moves the pointer only.
std::optional<MouseInput> MouseFor(int code, int col, int row, bool released) {
  using Action = MouseInput::Action;
  if (code < 0 || (code & (64 | 128)) != 0) return std::nullopt;
  const int button = code & 3;
  const int pcButton = button == 0 ? 0 : button == 2 ? 1 : -1;
  MouseInput input{Action::Press, pcButton, std::clamp(row, 1, 255), std::clamp(col, 1, 255)};
  if (released || (button == 3 && (code & 32) == 0)) {  // a legacy release names no button
    if (button == 1) return std::nullopt;
    input.action = Action::Release;
  } else if ((code & 32) != 0) {
    input.action = pcButton >= 0 ? Action::Drag : Action::Move;
  } else if (pcButton < 0) {
    return std::nullopt;
  }
  return input;
}

}  // namespace

void Decoder::Deleter::operator()(TermKey* termKey) const { termkey_destroy(termKey); }

Decoder::Decoder(const char* term, pc::Layout layout)
    : termKey_(termkey_new_abstract(term, TERMKEY_FLAG_NOSTART | TERMKEY_FLAG_CTRLC | TERMKEY_FLAG_SPACESYMBOL |
                                              TERMKEY_FLAG_EINTR | TERMKEY_FLAG_UTF8)),
      layout_(layout) {
  if (!termKey_) return;
  termkey_hook_terminfo_getstr(termKey_.get(), DropMisleadingStrings, nullptr);
  termkey_start(termKey_.get());
  termkey_set_waittime(termKey_.get(), static_cast<int>(WaitTime.count()));
}

Decoder::~Decoder() = default;

// libtermkey 0.22 crashes on some malformed input (intermediate bytes before
// a letter, "\x1b[!Z"; a sequence broken off by a stray byte; a stray C1
// byte; a number too long for its long, "\x1b[22222222222222222222222u"; a
// number missing, "\x1b[27~"). So it only ever sees whole UTF-8 characters
// and whole, plain control sequences (ESC [, parameter bytes, one final
// byte) of a length and with the numbers a terminal sends; anything else is
// dropped. Mouse reports are decoded here and never go to it: it would take
// "\x1b[M", and any "M" sequence with fewer than three numbers, for a
// legacy report and read the three bytes after it, whatever they are, so
// that a UTF-8 character cut after its first byte would leave a C1 CSI
// (9Bh) to start a sequence that skipped these checks. An ESC goes to it only together
// with what follows it (a sequence, SS3 and its key, Alt and a key) or is
// decoded at once as Esc, so that no later bytes can make a sequence of it.
void Decoder::Push(std::string_view bytes) {
  for (char byte : bytes) Feed(static_cast<uint8_t>(byte));
}

void Decoder::Feed(uint8_t code) {
  const char byte = static_cast<char>(code);
  switch (state_) {
    case State::Ground:
      if (code == 0x1B) {
        held_ = byte;
        state_ = State::Escape;
      } else if (code < 0x80) {
        PassOn(std::string_view(&byte, 1));
      } else if (code >= 0xC2 && code <= 0xF4) {
        held_ = byte;
        left_ = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : 1;
        state_ = State::Utf8;
      }
      return;
    case State::Utf8:
      if ((code & 0xC0) != 0x80) break;
      held_ += byte;
      if (--left_ == 0) PassHeld();
      return;
    case State::MouseReport:  // after "\x1b[M": the button and the column and row, each 32 more
      held_ += byte;
      if (--left_ == 0) TakeMouseReport();
      return;
    case State::Escape:  // a control sequence, SS3 and a key, or Alt with a key
      if (code == '[' || code == 'O') {
        held_ += byte;
        state_ = code == '[' ? State::Csi : State::Ss3;
        return;
      }
      if (code < 0x80 && code != 0x1B) {
        held_ += byte;
        PassHeld();
        return;
      }
      PassAlone();
      Feed(code);
      return;
    case State::Ss3:
      if (code >= 0x40 && code <= 0x7E) {
        held_ += byte;
        PassHeld();
        return;
      }
      PassAlone();  // Alt+O
      Feed(code);
      return;
    case State::Csi:
      if (code >= 0x30 && code <= 0x3F) {
        held_ += byte;
        if (held_.size() > MaxSequence || TrailingDigits(held_) > MaxDigits ||
            static_cast<size_t>(std::count(held_.begin(), held_.end(), ';')) >= MaxNumbers) {
          Drop();
          state_ = State::Discard;
        }
        return;
      }
      if (code >= 0x40 && code <= 0x7E) {
        held_ += byte;
        if (held_ == "\x1b[M") {
          left_ = 3;
          state_ = State::MouseReport;
        } else if (code == 'M' || code == 'm') {
          TakeMouseReport();
        } else if (HoldsTheNumbersItsFinalNeeds(held_)) {
          PassHeld();
        } else {
          Drop();
        }
        return;
      }
      if (code >= 0x20 && code <= 0x2F) {
        Drop();
        state_ = State::Discard;
        return;
      }
      break;
    case State::Discard:  // up to the final byte of a sequence with intermediates
      if (code >= 0x20 && code <= 0x3F) return;
      Drop();
      if (code >= 0x40 && code <= 0x7E) return;
      Feed(code);
      return;
  }
  Drop();
  Feed(code);
}

// When the wait time runs out, a lone ESC is Esc, "ESC [" is Alt+[ and
// "ESC O" Alt+O; any other broken-off start is dropped.
void Decoder::Flush() {
  if (held_ == "\x1b" || held_ == "\x1b[" || held_ == "\x1bO") {
    PassHeld();
  } else {
    Drop();
  }
}

void Decoder::PassHeld() {
  PassOn(held_);
  Drop();
}

void Decoder::PassAlone() {
  PassHeld();
  Decode(true, decoded_);
}

void Decoder::Drop() {
  held_.clear();
  state_ = State::Ground;
}

// libtermkey keeps what its buffer holds and drops the rest, so a buffer
// without room for the bytes is decoded first: a paste longer than the
// buffer loses nothing.
void Decoder::PassOn(std::string_view bytes) {
  if (!termKey_) return;
  if (termkey_get_buffer_remaining(termKey_.get()) < bytes.size()) Decode(false, decoded_);
  termkey_push_bytes(termKey_.get(), bytes.data(), bytes.size());
}

void Decoder::TakeMouseReport() {
  std::optional<MouseInput> input;
  const auto byte = [this](size_t i) { return static_cast<uint8_t>(held_[i]) - 32; };
  if (held_.size() == 6 && held_.starts_with("\x1b[M")) {
    input = MouseFor(byte(3), byte(4), byte(5), false);
  } else if (held_.starts_with("\x1b[<")) {
    const std::string_view numbers = std::string_view(held_).substr(1);  // "[<", numbers and the final byte
    const std::optional<int> code = Parameter(numbers, 0), col = Parameter(numbers, 1), row = Parameter(numbers, 2);
    if (code && col && row) input = MouseFor(*code, *col, *row, held_.back() == 'm');
  }
  Drop();
  if (!input) return;
  Decode(false, decoded_);  // the keys before it first
  decoded_.push_back(*input);
}

bool Decoder::HasPartial() const {
  return !held_.empty() ||
         (termKey_ && termkey_get_buffer_remaining(termKey_.get()) < termkey_get_buffer_size(termKey_.get()));
}

std::vector<TerminalInput> Decoder::Take(bool force) {
  if (force) Flush();
  std::vector<TerminalInput> events = std::exchange(decoded_, {});
  Decode(force, events);
  return events;
}

void Decoder::Decode(bool force, std::vector<TerminalInput>& events) {
  if (!termKey_) return;
  TermKeyKey key{};
  while ((force ? termkey_getkey_force : termkey_getkey)(termKey_.get(), &key) == TERMKEY_RES_KEY) {
    if (auto pcKey = KeyFor(key, layout_)) events.emplace_back(*pcKey);
  }
}

}  // namespace host
