/*
 * Turns key names, characters and named keys into the words the PC BIOS gives for them, together
 * with the shift bits that go with the press. Tables hold four words for each key, and the
 * modifiers choose among them. KeyFromName parses text such as "Ctrl+F5" and hands the rest to
 * KeyForNamed or KeyForChar, which look up the row and take its column. KeyScanCode goes the other
 * way, from a word back to the key that gives it. The German layout is a short list of rows that
 * stand in for US rows with the same scan code.
 */
#include "platform/pc/keys.h"

#include <array>
#include <charconv>
#include <span>

#include "platform/pc/bda_fields.h"
#include "platform/pc/cp437.h"

namespace pc {
namespace {

// One key of the US keyboard: its words alone, with Shift, Ctrl and Alt;
// 0 where the BIOS gives no key.
struct KeyRow {
  // The high byte of a word is the scan code and the low byte the character: 1E61h is key 1Eh
  // typing 61h, 'a'. The low byte is 0 where no character is typed, as in 3B00h for F1.
  uint16_t normal, shifted, ctrl, alt;
};

// FindCharacterKey takes the first row that matches, and FindControlKey looks through this table
// alone.
constexpr std::array<KeyRow, 48> CharacterKeys = {{
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x0231, 0x0221, 0x0000, 0x7800}, {0x0332, 0x0340, 0x0300, 0x7900},
    {0x0433, 0x0423, 0x0000, 0x7A00}, {0x0534, 0x0524, 0x0000, 0x7B00},
    {0x0635, 0x0625, 0x0000, 0x7C00}, {0x0736, 0x075E, 0x071E, 0x7D00},
    {0x0837, 0x0826, 0x0000, 0x7E00}, {0x0938, 0x092A, 0x0000, 0x7F00},
    {0x0A39, 0x0A28, 0x0000, 0x8000}, {0x0B30, 0x0B29, 0x0000, 0x8100},
    {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}, {0x0D3D, 0x0D2B, 0x0000, 0x8300},
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x1071, 0x1051, 0x1011, 0x1000}, {0x1177, 0x1157, 0x1117, 0x1100},
    {0x1265, 0x1245, 0x1205, 0x1200}, {0x1372, 0x1352, 0x1312, 0x1300},
    {0x1474, 0x1454, 0x1414, 0x1400}, {0x1579, 0x1559, 0x1519, 0x1500},
    {0x1675, 0x1655, 0x1615, 0x1600}, {0x1769, 0x1749, 0x1709, 0x1700},
    {0x186F, 0x184F, 0x180F, 0x1800}, {0x1970, 0x1950, 0x1910, 0x1900},
    {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}, {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x1E61, 0x1E41, 0x1E01, 0x1E00}, {0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {0x2064, 0x2044, 0x2004, 0x2000}, {0x2166, 0x2146, 0x2106, 0x2100},
    {0x2267, 0x2247, 0x2207, 0x2200}, {0x2368, 0x2348, 0x2308, 0x2300},
    {0x246A, 0x244A, 0x240A, 0x2400}, {0x256B, 0x254B, 0x250B, 0x2500},
    {0x266C, 0x264C, 0x260C, 0x2600}, {0x273B, 0x273A, 0x0000, 0x2700},
    {0x2827, 0x2822, 0x0000, 0x2800}, {0x2960, 0x297E, 0x0000, 0x2900},
    {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}, {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {0x2D78, 0x2D58, 0x2D18, 0x2D00}, {0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {0x2F76, 0x2F56, 0x2F16, 0x2F00}, {0x3062, 0x3042, 0x3002, 0x3000},
    {0x316E, 0x314E, 0x310E, 0x3100}, {0x326D, 0x324D, 0x320D, 0x3200},
}};

constexpr std::array<KeyRow, 4> MoreCharacterKeys = {{
    {0x332C, 0x333C, 0x0000, 0x3300}, {0x342E, 0x343E, 0x0000, 0x3400},
    {0x352F, 0x353F, 0x0000, 0x3500}, {0x3920, 0x3920, 0x3920, 0x3920},  // Space
}};

// Where the German layout differs: Y and Z swapped, the umlauts and sharp s.
constexpr std::array<KeyRow, 6> GermanKeys = {{
    {0x157A, 0x155A, 0x151A, 0x1500}, {0x2C79, 0x2C59, 0x2C19, 0x2C00},
    {0x2794, 0x2799, 0x0000, 0x2700}, {0x2884, 0x288E, 0x0000, 0x2800},
    {0x1A81, 0x1A9A, 0x1A1B, 0x1A00}, {0x0CE1, 0x0C3F, 0x0C1F, 0x8200},
}};

// In NamedKey order.
constexpr std::array<KeyRow, 27> NamedKeys = {{
    {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},  // Enter
    {0x011B, 0x011B, 0x011B, 0x0100},  // Esc
    {0x0F09, 0x0F00, 0x9400, 0xA500},  // Tab
    {0x0E08, 0x0E08, 0x0E7F, 0x0E00},  // Backspace
    {0x3920, 0x3920, 0x3920, 0x3920},  // Space
    {0x5200, 0x5200, 0x9200, 0xA200},  // Ins
    {0x5300, 0x5300, 0x9300, 0xA300},  // Del
    {0x4700, 0x4700, 0x7700, 0x9700},  // Home
    {0x4F00, 0x4F00, 0x7500, 0x9F00},  // End
    {0x4900, 0x4900, 0x8400, 0x9900},  // PgUp
    {0x5100, 0x5100, 0x7600, 0xA100},  // PgDn
    {0x4800, 0x4800, 0x8D00, 0x9800},  // Up
    {0x5000, 0x5000, 0x9100, 0xA000},  // Down
    {0x4B00, 0x4B00, 0x7300, 0x9B00},  // Left
    {0x4D00, 0x4D00, 0x7400, 0x9D00},  // Right
    {0x3B00, 0x5400, 0x5E00, 0x6800}, {0x3C00, 0x5500, 0x5F00, 0x6900},  // F1 F2
    {0x3D00, 0x5600, 0x6000, 0x6A00}, {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00}, {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00}, {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000}, {0x4400, 0x5D00, 0x6700, 0x7100},  // F9 F10
    {0x8500, 0x8700, 0x8900, 0x8B00}, {0x8600, 0x8800, 0x8A00, 0x8C00},  // F11 F12
}};

// In the same order as NamedKeys: the index of a name is cast to NamedKey and then picks the row
// there, so a key added to one list needs the same place in the other.
constexpr std::array<std::string_view, 27> NamedKeyNames = {
    "Enter", "Esc", "Tab", "Backspace", "Space", "Ins", "Del", "Home", "End",
    "PgUp", "PgDn", "Up", "Down", "Left", "Right",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};

uint8_t Scan(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t Char(uint16_t word) { return static_cast<uint8_t>(word); }

// Shift with Ctrl or Alt takes the Ctrl or Alt column.
uint16_t Column(const KeyRow& row, Modifiers mods) {
  // Alt is tested first, so it wins when Ctrl is held as well. The answer may be 0, which callers
  // must take as no key.
  if (mods.alt) return row.alt;
  if (mods.ctrl) return row.ctrl;
  return mods.shift ? row.shifted : row.normal;
}

// The key of the layout whose plain or shifted word types code.
const KeyRow* FindCharacterKey(uint8_t code, Layout layout, bool& shifted) {
  auto search = [&](const auto& rows) -> const KeyRow* {
    for (const KeyRow& row : rows) {
      if (Char(row.normal) == code || Char(row.shifted) == code) {
        // Set only on a match, and false when both columns type the same character, as for Space
        // or Enter.
        shifted = Char(row.normal) != code;
        return &row;
      }
    }
    return nullptr;
  };
  // Tells whether the German layout puts other characters on this US key, going by scan code. '-'
  // is found at key 0Ch, but a German row has that key, so the US row must not be used.
  auto replacedByLayout = [&](const KeyRow* row) {
    if (layout != Layout::De || row == nullptr) return false;
    for (const KeyRow& german : GermanKeys) {
      if (Scan(german.normal) == Scan(row->normal)) return true;
    }
    return false;
  };
  if (layout == Layout::De) {
    if (const KeyRow* row = search(GermanKeys)) return row;
  }
  // Both searches run before the loop starts and write the same shifted. That works because the
  // two tables have no character in common; a character put in both could leave the flag of one
  // row with the other.
  for (const KeyRow* row : {search(CharacterKeys), search(MoreCharacterKeys)}) {
    if (row != nullptr && !replacedByLayout(row)) return row;
  }
  return nullptr;
}

// The key that types a control code together with Ctrl. Keys whose plain character is itself a
// control code are left out, so 0Ah finds J (240Ah) and not Ctrl+Enter (1C0Ah).
const KeyRow* FindControlKey(uint8_t code) {
  for (const KeyRow& row : CharacterKeys) {
    if (row.ctrl != 0 && Char(row.ctrl) == code && Char(row.normal) >= 0x20) return &row;
  }
  return nullptr;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpperChar(a[i]) != AsciiUpperChar(b[i])) return false;
  }
  return true;
}

// Something must follow the prefix, and text changes only on success. "Ctrl++" thus leaves "+" as
// the key, while a bare "Ctrl+" is left whole.
bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() <= prefix.size() || !EqualsIgnoringCase(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::optional<KeyEvent> RawKeyWord(std::string_view text) {
  // One to four digits after 0x, so the value cannot overflow 16 bits.
  if (text.size() < 3 || text.size() > 6 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) return std::nullopt;
  uint16_t word = 0;
  auto [end, error] = std::from_chars(text.data() + 2, text.data() + text.size(), word, 16);
  // Parsing stops quietly at the first character that is no hex digit, so the end is checked too:
  // "0x1G" is refused.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return KeyEvent{word, 0};
}

}  // namespace

// Shift is reported as the left Shift key, since Modifiers does not tell the two apart.
uint8_t ShiftBits(Modifiers mods) {
  return static_cast<uint8_t>((mods.shift ? shift::LeftShift : 0) | (mods.ctrl ? shift::Ctrl : 0) |
                              (mods.alt ? shift::Alt : 0));
}

// The key indexes the table unchecked, so it must be one of the 27 in it. Tab with Shift gives
// 0F00h.
std::optional<KeyEvent> KeyForNamed(NamedKey key, Modifiers mods) {
  const uint16_t word = Column(NamedKeys[static_cast<size_t>(key)], mods);
  if (word == 0) return std::nullopt;
  return KeyEvent{word, ShiftBits(mods)};
}

std::optional<KeyEvent> KeyForChar(char32_t ch, Modifiers mods, Layout layout) {
  const std::optional<uint8_t> code = UnicodeToCp437(ch);
  // Code 0 must not reach the search, where it would match the empty character byte of Shift+Tab
  // (0F00h).
  if (!code || *code == 0) return std::nullopt;
  bool shifted = false;
  const KeyRow* row = FindCharacterKey(*code, layout, shifted);
  // A control character without a key of its own is typed with Ctrl, whether or not the caller
  // asked for it: 01h becomes Ctrl+A, word 1E01h. Esc, Backspace, Tab and Enter were already found
  // above.
  if (row == nullptr && *code < 0x20) {
    row = FindControlKey(*code);
    mods.ctrl = row != nullptr;
  }
  // No key types this character, so its word has scan code 0, as 0082h for é. With Ctrl or Alt
  // there is no such word, as those columns belong to keys.
  if (row == nullptr) {
    if (mods.ctrl || mods.alt) return std::nullopt;
    return KeyEvent{*code, ShiftBits(mods)};
  }
  // A letter after Alt or Ctrl stands for its key, whatever its case.
  const char upper = AsciiUpperChar(static_cast<char>(Char(row->normal)));
  const bool letter = upper >= 'A' && upper <= 'Z';
  // '!' comes from the shifted column, so Shift is added and the word is 0221h. 'A' with Ctrl is
  // 1E01h without a Shift bit, the same as 'a' with Ctrl.
  if (shifted && !(letter && (mods.ctrl || mods.alt))) mods.shift = true;
  const uint16_t word = Column(*row, mods);
  // The BIOS gives nothing for some combinations, such as Ctrl with '1'.
  if (word == 0) return std::nullopt;
  return KeyEvent{word, ShiftBits(mods)};
}

uint16_t StandardKeyWord(uint16_t word) {
  constexpr uint8_t GreyPrefix = 0xE0;
  // 4BE0h becomes 4B00h, the word NamedKeys has for Left. 00E0h stays, because with scan code 0 it
  // is the character E0h and not a prefix.
  if ((word & 0xFF) == GreyPrefix && (word >> 8) != 0) return word & 0xFF00;
  return word;
}

// The high byte alone is not enough, since many Ctrl and Alt words carry another number there:
// Alt+1 is 7800h, yet its key is 02h. The row that holds the word is found first, and its plain
// word gives the scan code.
uint8_t KeyScanCode(uint16_t word) {
  if (word == 0) return 0;  // the tables' mark for no key
  const auto gives = [word](const KeyRow& row) {
    return word == row.normal || word == row.shifted || word == row.ctrl || word == row.alt;
  };
  // Spans give the four arrays of different lengths one type, so that one loop can go through
  // them.
  for (const auto& rows : {std::span<const KeyRow>(CharacterKeys), std::span<const KeyRow>(MoreCharacterKeys),
                           std::span<const KeyRow>(GermanKeys), std::span<const KeyRow>(NamedKeys)}) {
    for (const KeyRow& row : rows) {
      // F11 and F12 (57h, 58h) have words of their own even alone.
      if (gives(row)) return Scan(row.normal) >= 0x85 ? static_cast<uint8_t>(Scan(row.normal) - 0x2E) : Scan(row.normal);
    }
  }
  // A word in none of the tables keeps its own high byte, which is 0 for a character without a
  // key.
  return Scan(word);
}

std::optional<NamedKey> NamedKeyFromName(std::string_view name) {
  for (size_t i = 0; i < NamedKeyNames.size(); ++i) {
    if (EqualsIgnoringCase(name, NamedKeyNames[i])) return static_cast<NamedKey>(i);
  }
  return std::nullopt;
}

// A raw word such as 0x1E61 is taken as it stands, with no shift bits and no regard to the layout.
std::optional<KeyEvent> KeyFromName(std::string_view name, Layout layout) {
  if (auto raw = RawKeyWord(name)) return raw;
  Modifiers mods;
  // Goes round until a pass takes nothing, so prefixes may come in any order. "Shift+Ctrl+F5"
  // loses Shift in the first pass and Ctrl in the second; Ctrl then picks the column, giving 6200h
  // with both shift bits set.
  for (bool more = true; more;) {
    more = false;
    if (ConsumePrefix(name, "Alt+")) more = mods.alt = true;
    if (ConsumePrefix(name, "Ctrl+")) more = mods.ctrl = true;
    if (ConsumePrefix(name, "Shift+")) more = mods.shift = true;
  }
  if (auto named = NamedKeyFromName(name)) return KeyForNamed(*named, mods);
  const std::vector<char32_t> chars = DecodeUtf8(name);
  // What is left must be exactly one printable character. This refuses an empty name, an unknown
  // word and a malformed byte, which decodes to U+FFFD.
  if (chars.size() != 1 || chars[0] < 0x20 || chars[0] == 0xFFFD) return std::nullopt;
  return KeyForChar(chars[0], mods, layout);
}

}  // namespace pc
