#include "host/terminal/decoder.h"

#include <gtest/gtest.h>

#include "platform/pc/bda.h"

namespace host {
namespace {

constexpr uint8_t Alt = pc::shift::Alt, Ctrl = pc::shift::Ctrl, Shift = pc::shift::LeftShift;

struct KeyCase {
  const char* bytes;
  uint16_t word;
  uint8_t shifts;
};

// What xterm, tmux and the Linux console send.
const KeyCase Keys[] = {
    {"\x1b[1;3Q", 0x6900, Alt},   {"\x1b[6;5~", 0x7600, Ctrl},  {"\x1b[Z", 0x0F00, Shift},
    {"\x1b[24~", 0x8600, 0},      {"\x1b[1;2P", 0x5400, Shift}, {"\x1b[25~", 0x5400, Shift},  // F13 of the Linux console
    {"\x1bs", 0x1F00, Alt},       {"\x1b ", 0x3920, Alt},       {"\x03", 0x2E03, Ctrl},
    {"\r", 0x1C0D, 0},            {"\x7f", 0x0E08, 0},          {"\t", 0x0F09, 0},
    {"\x1b[A", 0x4800, 0},        {"\x1bOB", 0x5000, 0},        {"\x1b[1;5D", 0x7300, Ctrl},
    {"\x1b[2~", 0x5200, 0},       {"\x1b[3~", 0x5300, 0},       {"\x1b[H", 0x4700, 0},
    {"\x1b[F", 0x4F00, 0},        {"\x1b[5~", 0x4900, 0},       {"\x1bOP", 0x3B00, 0},
    {"a", 0x1E61, 0},             {"Q", 0x1051, Shift},         {"\xc3\xa9", 0x0082, 0},  // é
};

TEST(Decoder, TerminalSequencesBecomeBiosKeyWords) {
  for (const char* term : {"xterm-256color", "tmux-256color", "screen", "linux"}) {
    for (const KeyCase& c : Keys) {
      SCOPED_TRACE(std::string(term) + " " + c.bytes);
      Decoder decoder(term, pc::Layout::Us);
      decoder.Push(c.bytes);
      const std::vector<TerminalInput> events = decoder.Take(true);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(std::get<pc::KeyEvent>(events[0]), (pc::KeyEvent{c.word, c.shifts}));
    }
  }
}

TEST(Decoder, SgrMouseReportsPressDragReleaseAndMove) {
  Decoder decoder("xterm-256color", pc::Layout::Us);
  decoder.Push("\x1b[<0;11;6M\x1b[<32;12;6M\x1b[<0;12;7m\x1b[<2;1;1M\x1b[<64;3;3M\x1b[<35;40;20M\x1b[<1;5;5M"
               "\x1b[<33;6;5M\x1b[<1;6;5m\x1b[<2;300;2m\x1b[<38;3;4M");
  const std::vector<TerminalInput> events = decoder.Take(false);
  using Action = MouseInput::Action;
  const std::vector<TerminalInput> expected = {
      MouseInput{Action::Press, 0, 6, 11}, MouseInput{Action::Drag, 0, 6, 12}, MouseInput{Action::Release, 0, 7, 12},
      MouseInput{Action::Press, 1, 1, 1},  // the wheel is ignored
      MouseInput{Action::Move, -1, 20, 40},  // motion without a button
      MouseInput{Action::Move, -1, 5, 6},  // the middle button is none of the PC's: its drag moves the pointer
      MouseInput{Action::Release, 1, 2, 255}, MouseInput{Action::Drag, 1, 4, 3}};  // with Shift (4)
  EXPECT_EQ(events, expected);
}

// A terminal without SGR reports sends "\e[M" and three bytes, 32 more than
// the button and the column and row, whatever bytes they make: they must
// not split a character or a sequence after them.
TEST(Decoder, LegacyMouseReportsAreReadWhole) {
  using Action = MouseInput::Action;
  const pc::KeyEvent space{0x3920, 0}, d{0x2044, Shift}, q{0x1071, 0};
  struct Case {
    std::vector<std::string_view> reads;
    std::vector<TerminalInput> events;
  };
  const Case cases[] = {
      {{"\x1b[M +&"}, {MouseInput{Action::Press, 0, 6, 11}}},
      {{"\x1b[M", " +", "&"}, {MouseInput{Action::Press, 0, 6, 11}}},
      {{"\x1b[M#+&q"}, {MouseInput{Action::Release, -1, 6, 11}, q}},
      // A report of UTF-8's bytes once left a C1 CSI (9Bh) to start "\x9b D" in libtermkey.
      {{"\x1b[M;\xe2\x9b\x9b D"}, {MouseInput{Action::Release, -1, 123, 194}, space, d}},
      {{"\x1b[M;\xe2", "\x9b\x9b D"}, {MouseInput{Action::Release, -1, 123, 194}, space, d}},
      {{"\x1b[M \x1b[!Zq"}, {MouseInput{Action::Press, 0, 59, 1}, pc::KeyEvent{0x0221, Shift}, pc::KeyEvent{0x2C5A, Shift}, q}},
      {{"\x1b[MC+&"}, {MouseInput{Action::Move, -1, 6, 11}}},
      // libtermkey took other "M" sequences with fewer than three numbers for reports too.
      {{"\x1b[1;2M \xe2\x9b\x9b D"}, {space, space, d}},
      {{"\x1b[;M  D"}, {space, space, d}},
      {{"\x1b[?1M  D"}, {space, space, d}},
      {{"\x1b[32;11;6M  D"}, {space, space, d}},  // rxvt's report, never asked for
  };
  for (const Case& c : cases) {
    Decoder decoder("xterm-256color", pc::Layout::Us);
    std::vector<TerminalInput> events;
    std::string trace;
    for (const std::string_view read : c.reads) {
      trace += read;
      decoder.Push(read);
      for (const TerminalInput& input : decoder.Take(false)) events.push_back(input);
    }
    for (const TerminalInput& input : decoder.Take(true)) events.push_back(input);
    EXPECT_EQ(events, c.events) << trace;
  }
}

TEST(Decoder, ALoneEscWaitsForTheRestOfASequence) {
  Decoder decoder("xterm-256color", pc::Layout::Us);
  decoder.Push("\x1b");
  EXPECT_TRUE(decoder.Take(false).empty());
  EXPECT_TRUE(decoder.HasPartial());
  decoder.Push("[B");
  EXPECT_EQ(std::get<pc::KeyEvent>(decoder.Take(false).at(0)).word, 0x5000);
  decoder.Push("\x1b");
  EXPECT_EQ(std::get<pc::KeyEvent>(decoder.Take(true).at(0)).word, 0x011B);
  EXPECT_FALSE(decoder.HasPartial());
  // A mouse report broken off is dropped once the wait is over; what follows is typed.
  decoder.Push("\x1b[M +");
  EXPECT_TRUE(decoder.Take(true).empty());
  EXPECT_FALSE(decoder.HasPartial());
  decoder.Push("q");
  EXPECT_EQ(std::get<pc::KeyEvent>(decoder.Take(false).at(0)).word, 0x1071);
}

TEST(Decoder, MalformedSequencesGiveNoKeys) {
  Decoder decoder("xterm-256color", pc::Layout::Us);
  // libtermkey reports the unknown final "\x1b[u" as a key symbol it never sets.
  decoder.Push(std::string_view("\x1b[<;110;2M\x1b[usdr\xd9\xe8\0\0 `", 22));
  for (const TerminalInput& input : decoder.Take(true)) {
    if (const auto* key = std::get_if<pc::KeyEvent>(&input)) {
      EXPECT_NE(key->word, 0);
    }
  }
  EXPECT_FALSE(decoder.HasPartial());
  // Intermediate bytes before a letter once crashed libtermkey; such sequences are dropped.
  decoder.Push("\x1b[!Zq\x1b[1;2 A\x1b[1;3Q");
  const std::vector<TerminalInput> events = decoder.Take(false);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[0]).word, 0x1071);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[1]).word, 0x6900);
  // An ESC whose next byte is dropped is Esc: what follows makes no sequence of it.
  decoder.Push("\x1b\xb1[!Zq\x1b\x1bOPz");
  std::vector<uint16_t> words;
  for (const TerminalInput& input : decoder.Take(true)) words.push_back(std::get<pc::KeyEvent>(input).word);
  EXPECT_EQ(words, (std::vector<uint16_t>{0x011B, 0x1A5B, 0x0221, 0x2C5A, 0x1071, 0x011B, 0x3B00, 0x2C7A}));
}

TEST(Decoder, OverlongSequencesAndNumbersAreDropped) {
  Decoder decoder("xterm-256color", pc::Layout::Us);
  // A number past libtermkey's long once crashed it; a sequence past its
  // buffer came out as keys typed; libtermkey keeps 16 numbers, and a 17th
  // would be written past them.
  decoder.Push("\x1b[" + std::string(23, '2') + "uq\x1b[" + std::string(300, '0') + "1;5~r\x1b[1114111;1uz\x1b[" +
               std::string(16, ';') + "1Aq\x1b[" + std::string(15, ';') + "1A");
  std::vector<uint16_t> words;
  for (const TerminalInput& input : decoder.Take(true)) words.push_back(std::get<pc::KeyEvent>(input).word);
  // The code point beyond the PC's is no key; 16 numbers are Up.
  EXPECT_EQ(words, (std::vector<uint16_t>{0x1071, 0x1372, 0x2C7A, 0x1071, 0x4800}));
}

TEST(Decoder, SequencesWithoutTheNumbersTheirFinalNeedsAreDropped) {
  // libtermkey would decode whatever its stack held in place of the missing number.
  for (const char* bytes : {"\x1b[27~", "\x1b[27;5~", "\x1b[27;5;~", "\x1b[~", "\x1b[?~", "\x1b[u", "\x1b[;5u"}) {
    SCOPED_TRACE(bytes + 1);
    Decoder decoder("xterm-256color", pc::Layout::Us);
    decoder.Push(std::string(bytes) + "q");
    const std::vector<TerminalInput> events = decoder.Take(true);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::get<pc::KeyEvent>(events[0]).word, 0x1071);
  }
  Decoder decoder("xterm-256color", pc::Layout::Us);
  decoder.Push("\x1b[27;5;97~\x1b[97;5u");  // with them, Ctrl+a twice
  const std::vector<TerminalInput> events = decoder.Take(true);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[0]).word, 0x1E01);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[1]).word, 0x1E01);
}

TEST(Decoder, APasteLongerThanLibtermkeysBufferLosesNothing) {
  Decoder decoder("xterm-256color", pc::Layout::Us);
  std::string paste;
  for (int i = 0; i < 1000; ++i) paste += i % 50 == 49 ? "\x1b[A" : "a";
  decoder.Push(paste);
  const std::vector<TerminalInput> events = decoder.Take(false);
  ASSERT_EQ(events.size(), 1000u);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[48]).word, 0x1E61);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[49]).word, 0x4800);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[999]).word, 0x4800);
}

// A paste comes in one read, many times what libtermkey's buffer holds.
TEST(Decoder, ABurstLosesNothing) {
  Decoder decoder("xterm-256color", pc::Layout::Us);
  using Action = MouseInput::Action;
  const std::vector<TerminalInput> round = {pc::KeyEvent{0x1E61, 0}, pc::KeyEvent{0x1F00, Alt},
                                            pc::KeyEvent{0x4800, 0}, MouseInput{Action::Press, 0, 6, 11},
                                            MouseInput{Action::Release, 0, 6, 11}};
  std::string bytes;
  std::vector<TerminalInput> expected;
  for (int i = 0; i < 2000; ++i) {
    bytes += "a\x1bs\x1b[A\x1b[<0;11;6M\x1b[<0;11;6m";
    expected.insert(expected.end(), round.begin(), round.end());
  }
  decoder.Push(bytes);
  const std::vector<TerminalInput> events = decoder.Take(false);
  ASSERT_EQ(events.size(), expected.size());
  EXPECT_EQ(events, expected);
  // A sequence longer than the whole buffer is no key; what follows it is.
  decoder.Push("\x1b[" + std::string(1000, '1') + "Ab");
  const std::vector<TerminalInput> after = decoder.Take(false);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_EQ(std::get<pc::KeyEvent>(after[0]).word, 0x3062);
}

TEST(Decoder, GermanLayoutSwapsYAndZ) {
  Decoder decoder("xterm-256color", pc::Layout::De);
  decoder.Push("yz");
  const std::vector<TerminalInput> events = decoder.Take(true);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[0]).word, 0x2C79);
  EXPECT_EQ(std::get<pc::KeyEvent>(events[1]).word, 0x157A);
}

}  // namespace
}  // namespace host
