/*
 * Translates between code page 437 bytes, Unicode and UTF-8, and puts text in upper case by two
 * different rules. One glyph table is the source of both directions: the UTF-8 form of each byte
 * is worked out from it at compile time, and a sorted reverse list is built from it at the first
 * lookup that needs one. Text goes out through AppendUtf8, which picks between a byte as it stands
 * and its ready-made glyph. Encoding and decoding UTF-8 work on bare code points and use neither
 * table.
 */
#include "platform/pc/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pc {
namespace {

// What each byte shows on a PC screen; 00h shows as a blank.
constexpr std::array<char32_t, 256> Glyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 bytes of each code's glyph, and how many of the four count. The rest stay zero.
struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<uint8_t, 256> length{};
};

// Code E1h has glyph U+00DF, which splits into C3 9F with length 2; code DBh has U+2588, which
// becomes E2 96 88 with length 3.
constexpr Utf8Table BuildUtf8Table() {
  Utf8Table table;
  for (size_t i = 0; i < 256; ++i) {
    const char32_t ch = Glyphs[i];
    std::array<char, 4>& out = table.bytes[i];
    if (ch < 0x80) {
      out[0] = static_cast<char>(ch);
      table.length[i] = 1;
    } else if (ch < 0x800) {
      out[0] = static_cast<char>(0xC0 | (ch >> 6));
      out[1] = static_cast<char>(0x80 | (ch & 0x3F));
      table.length[i] = 2;
    } else {  // the glyphs all lie in the basic plane
      out[0] = static_cast<char>(0xE0 | (ch >> 12));
      out[1] = static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      out[2] = static_cast<char>(0x80 | (ch & 0x3F));
      table.length[i] = 3;
    }
  }
  return table;
}

// Being constexpr, the table is ready before any code runs, so other static initialisers may use
// it.
constexpr Utf8Table Utf8 = BuildUtf8Table();

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) { return Glyphs[code]; }

// The view points into the static table, so it stays valid for the whole run and nobody owns it.
std::string_view Cp437ToUtf8(uint8_t code) {
  return {Utf8.bytes[code].data(), Utf8.length[code]};
}

std::optional<uint8_t> UnicodeToCp437(char32_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
  if (ch < 0x20) return static_cast<uint8_t>(ch);  // control characters stand for themselves
  // Built once, on the first call that gets this far. It starts at 1 because 00h shows as a blank
  // too, and U+0020 must keep meaning 20h.
  static const std::vector<std::pair<char32_t, uint8_t>> reverse = [] {
    std::vector<std::pair<char32_t, uint8_t>> pairs;
    for (int i = 1; i < 256; ++i) pairs.emplace_back(Glyphs[static_cast<size_t>(i)], static_cast<uint8_t>(i));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }();
  // Pairs sort by character and then by byte, so a search with byte 0 lands on the first entry for
  // ch if there is one. U+263A finds 01h here, while U+0001 has already become 01h above.
  auto it = std::lower_bound(reverse.begin(), reverse.end(), std::pair<char32_t, uint8_t>{ch, 0});
  if (it != reverse.end() && it->first == ch) return it->second;
  return std::nullopt;
}

// The size of ch picks one to four bytes: U+1F600 takes the last branch and gives F0 9F 98 80.
// U+0000 gives a string of one zero byte, not an empty one.
std::string EncodeUtf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    // The number of continuation bytes the lead calls for; -1 marks a continuation byte (80h-BFh)
    // standing where a lead should be.
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    char32_t ch = extra == 0 ? lead : extra == 1 ? lead & 0x1Fu : extra == 2 ? lead & 0x0Fu : lead & 0x07u;
    // Checked before the loop below reads ahead, so a sequence cut off by the end of the text is
    // never read past it.
    bool valid = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      ch = ch << 6 | (next & 0x3Fu);
    }
    if (!valid) {
      // Only the lead is passed over, and the next byte is tried as a lead of its own: C3 41 gives
      // U+FFFD and then 'A', so a good character after a broken one is not lost.
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(ch);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// Adds to what out already holds. With Kept::None a tab becomes the glyph U+25CB and 00h a blank;
// 7Fh becomes its glyph except under Kept::Ascii.
void AppendUtf8(std::string& out, std::string_view cp437, Kept kept) {
  for (const char ch : cp437) {
    const auto code = static_cast<uint8_t>(ch);
    const bool itself = (code >= 0x20 && code < 0x7F) || (kept == Kept::Tab && ch == '\t') ||
                        (kept == Kept::Ascii && code < 0x80);
    if (itself) {
      out += ch;
    } else {
      out += Cp437ToUtf8(code);
    }
  }
}

std::string TextToUtf8(std::string_view cp437, Kept kept) {
  std::string out;
  // A lower bound, since each code gives at least one byte; glyphs of two or three bytes make the
  // string grow further.
  out.reserve(cp437.size());
  AppendUtf8(out, cp437, kept);
  return out;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = UpperChar(ch);
  return upper;
}

// The prefix must already be in upper case, because only text is converted: a prefix with 'a' in
// it matches nothing. An empty prefix matches any text.
bool UpperStartsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (UpperChar(text[i]) != prefix[i]) return false;
  }
  return true;
}

// Bytes from 80h up stay as they are: 84h remains 84h here, where UpperCase makes it 8Eh.
std::string AsciiUpperCase(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = AsciiUpperChar(ch);
  return upper;
}

}  // namespace pc
