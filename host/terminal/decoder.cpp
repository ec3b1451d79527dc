#include "host/terminal/decoder.h"

#include <termkey.h>

#include <charconv>
#include <cstring>
#include <optional>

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

std::optional<pc::KeyEvent> KeyFor(const TermKeyKey& key, pc::Layout layout) {
  pc::Modifiers mods = ModifiersOf(key);
  switch (key.type) {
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
    case TERMKEY_TYPE_KEYSYM:
      if (auto named = NamedKeyForSym(key.code.sym)) return pc::KeyForNamed(*named, mods);
      if (auto ch = KeypadChar(key.code.sym)) return pc::KeyForChar(*ch, mods, layout);
      return std::nullopt;
    default: return std::nullopt;
  }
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

void Decoder::Push(std::string_view bytes) {
  if (termKey_) termkey_push_bytes(termKey_.get(), bytes.data(), bytes.size());
}

bool Decoder::HasPartial() const {
  return termKey_ && termkey_get_buffer_remaining(termKey_.get()) < termkey_get_buffer_size(termKey_.get());
}

std::vector<TerminalInput> Decoder::Take(bool force) {
  std::vector<TerminalInput> events;
  if (!termKey_) return events;
  TermKeyKey key;
  while ((force ? termkey_getkey_force : termkey_getkey)(termKey_.get(), &key) == TERMKEY_RES_KEY) {
    if (key.type == TERMKEY_TYPE_MOUSE) {
      TermKeyMouseEvent event;
      int button = 0, line = 0, col = 0;
      termkey_interpret_mouse(termKey_.get(), &key, &event, &button, &line, &col);
      // libtermkey numbers the buttons 1 left, 2 middle, 3 right; the wheel is 4 and 5.
      const int pcButton = button == 1 ? 0 : button == 3 ? 1 : -1;
      if (event == TERMKEY_MOUSE_RELEASE) {
        events.emplace_back(MouseInput{MouseInput::Action::Release, pcButton, line, col});
      } else if (pcButton >= 0 && (event == TERMKEY_MOUSE_PRESS || event == TERMKEY_MOUSE_DRAG)) {
        const auto action = event == TERMKEY_MOUSE_PRESS ? MouseInput::Action::Press : MouseInput::Action::Drag;
        events.emplace_back(MouseInput{action, pcButton, line, col});
      }
    } else if (auto pcKey = KeyFor(key, layout_)) {
      events.emplace_back(*pcKey);
    }
  }
  return events;
}

}  // namespace host
