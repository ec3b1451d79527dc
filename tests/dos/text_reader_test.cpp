#include "platform/dos/text_reader.h"

#include <gtest/gtest.h>

#include "tests/dos/fixture.h"

namespace dos {
namespace {

struct Line {
  std::string text;
  LineEnd end;
  bool operator==(const Line&) const = default;
};

template <typename LineText>
std::vector<Line> Read(TextReader& reader) {
  std::vector<Line> lines;
  // The text is copied into a std::string because a view does not own its characters; lineEnd() is
  // asked before the next ReadLine moves on.
  for (LineText line; reader.ReadLine(line);) lines.push_back({std::string(line), reader.lineEnd()});
  EXPECT_EQ(reader.error(), DosError::None);
  return lines;
}

// The lines of a file, read into a string; read as views, and from the
// text in memory, they are the same.
std::vector<Line> Lines(std::string_view contents) {
  TestDos t;
  t.c.Write("t.txt", contents);
  const auto fromFile = [&]<typename LineText>() {
    const Handle handle = *t.dos.files().Open("T.TXT", Access::Read);
    TextReader reader(t.dos.files(), handle);
    std::vector<Line> lines = Read<LineText>(reader);
    t.dos.files().Close(handle);
    return lines;
  };
  const std::vector<Line> lines = fromFile.operator()<std::string>();
  EXPECT_EQ(fromFile.operator()<std::string_view>(), lines);
  TextReader inMemory(contents);
  EXPECT_EQ(Read<std::string_view>(inMemory), lines);
  return lines;
}

TEST(TextReader, LineEndsOfEverySystem) {
  using L = std::vector<Line>;
  struct Case {
    const char* name;
    std::string contents;
    L lines;
  };
  // "\x1A" "C" is written in two pieces because C is a hex digit and would otherwise be taken into
  // the escape.
  const Case cases[] = {
      {"empty", "", {}},
      {"CR LF", "SUB A\r\nEND SUB\r\n", {{"SUB A", LineEnd::CrLf}, {"END SUB", LineEnd::CrLf}}},
      {"LF", "SUB A\nEND SUB\n", {{"SUB A", LineEnd::Lf}, {"END SUB", LineEnd::Lf}}},
      {"CR", "SUB A\rEND SUB", {{"SUB A", LineEnd::Cr}, {"END SUB", LineEnd::None}}},
      {"blank lines", "\r\n\n\r", {{"", LineEnd::CrLf}, {"", LineEnd::Lf}, {"", LineEnd::Cr}}},
      {"Ctrl-Z ends", "A\r\nB\x1A" "C\r\n", {{"A", LineEnd::CrLf}, {"B", LineEnd::None}}},
      {"Ctrl-Z alone", "A\r\n\x1A", {{"A", LineEnd::CrLf}}},
      {"other control bytes stay", "A\tB\x01\xFF\r\n", {{"A\tB\x01\xFF", LineEnd::CrLf}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(c.contents), c.lines);
  }
}

TEST(TextReader, KnowsWhichLineEndsItSaw) {
  struct Case {
    const char* contents;
    bool crLf, lf, cr;
  };
  for (const Case& c : {Case{"A\r\nB\r\n", true, false, false}, Case{"A\r\nB\nC", true, true, false},
                        Case{"A\rB\r", false, false, true}, Case{"A", false, false, false}}) {
    SCOPED_TRACE(c.contents);
    TextReader reader{std::string_view(c.contents)};
    for (std::string_view line; reader.ReadLine(line);) {
    }
    EXPECT_EQ(reader.Saw(LineEnd::CrLf), c.crLf);
    EXPECT_EQ(reader.Saw(LineEnd::Lf), c.lf);
    EXPECT_EQ(reader.Saw(LineEnd::Cr), c.cr);
  }
}

TEST(TextReader, ACrLfAcrossTheReadAheadIsOneEnd) {
  // With BufferSize - 1 letters in front, the CR is the last byte of the first full buffer and the
  // LF the first byte of the next.
  const std::string first(Files::BufferSize - 1, 'x');
  const std::vector<Line> lines = Lines(first + "\r\nlast");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Line{first, LineEnd::CrLf}));
  EXPECT_EQ(lines[1], (Line{"last", LineEnd::None}));
}

TEST(TextReader, MixedEndsOverManyReadAheads) {
  // Line lengths and ends that fall across the read-ahead's edges in every way.
  std::string contents;
  std::vector<Line> expected;
  const std::pair<const char*, LineEnd> ends[] = {{"\r\n", LineEnd::CrLf}, {"\n", LineEnd::Lf}, {"\r", LineEnd::Cr}};
  // The ends must keep this order: after a lone CR comes a line ending in CR LF, so even when that
  // line is empty the next byte is a CR. An LF there would join the CR before it into one end.
  for (int i = 0; contents.size() < 3 * Files::BufferSize; ++i) {
    const std::string text(static_cast<size_t>(i * 37 % 101), static_cast<char>('a' + i % 26));
    const auto& [bytes, end] = ends[i % 3];
    contents += text + bytes;
    expected.push_back({text, end});
  }
  EXPECT_EQ(Lines(contents), expected);
}

TEST(TextReader, ALineLongerThanTheReadAhead) {
  const std::string line(3 * Files::BufferSize + 5, 'q');
  EXPECT_EQ(Lines(line + "\n"), (std::vector<Line>{{line, LineEnd::Lf}}));
}

// What a reader that passes over the lines that cannot matter gives of a
// text, from a file through its read-ahead and from memory, by each way of
// passing them: each line that matters as "number text", then which line
// ends it saw. Lines that matter begin with "SU" in either case, or end in
// "_"; those passed over by none of the ways are read a line at a time.
std::vector<std::string> Passing(std::string_view contents, TextReader::Blocks blocks) {
  TextReader::Matters matters{.mark = '_'};
  matters.firsts['S'] = matters.firsts['s'] = 'U';
  const auto read = [&](TextReader& reader) {
    reader.Use(blocks);
    std::vector<std::string> lines;
    size_t number = 0;
    for (std::string_view line;;) {
      number += reader.PassPlainLines(matters);
      if (!reader.ReadLine(line)) break;
      ++number;
      if ((line.size() >= 2 && (line[0] & ~0x20) == 'S' && (line[1] & ~0x20) == 'U') || line.ends_with('_')) {
        lines.push_back(std::to_string(number) + " " + std::string(line));
      }
    }
    EXPECT_EQ(reader.error(), DosError::None);
    for (const LineEnd end : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr}) lines.push_back(reader.Saw(end) ? "saw" : "not");
    return lines;
  };
  TestDos t;
  t.c.Write("t.txt", contents);
  const Handle handle = *t.dos.files().Open("T.TXT", Access::Read);
  TextReader fromFile(t.dos.files(), handle);
  const std::vector<std::string> lines = read(fromFile);
  t.dos.files().Close(handle);
  TextReader inMemory(contents);
  EXPECT_EQ(read(inMemory), lines);
  return lines;
}

// Where lines are passed over 64 bytes at a time, what is read, the lines'
// numbers and the ends seen are those of reading a line at a time.
TEST(TextReader, PassingOverLinesKeepsTheirNumbersAndEnds) {
  using Blocks = TextReader::Blocks;
  // Plain lines up to a CR LF pair across the read-ahead's edge, the CR
  // the last byte of a block: a file's blocks begin after its first line,
  // read before the first read-ahead is there to pass over.
  std::string acrossTheEdge = std::string(62, 'x') + "\r\n";
  while (acrossTheEdge.size() < Files::BufferSize - 100) acrossTheEdge += "x = 1\r\n";
  const size_t lines = 1 + (acrossTheEdge.size() - 64) / 7;
  acrossTheEdge += std::string(Files::BufferSize - 1 - acrossTheEdge.size(), 'y') + "\r\nSUB After\r\n";
  // Lines ending in LF alone only among those passed over.
  std::string lfAmongPlain = "SUB A\r\n";
  for (int line = 0; line < 20; ++line) lfAmongPlain += "y = 2\n";
  for (int line = 0; line < 20; ++line) lfAmongPlain += "y = 3\r\n";
  lfAmongPlain += "SUB B\r\n";
  // And only in the block where a line that matters stops the passing.
  std::string lfBeforeMatter = "SUB A\r\n";
  for (int line = 0; line < 20; ++line) lfBeforeMatter += "y = 3\r\n";
  lfBeforeMatter += "y = 2\nSUB B\r\n" + std::string(100, ' ') + "\r\n";
  struct Case {
    const char* what;
    std::string contents;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"CR LF across the read-ahead", acrossTheEdge, {std::to_string(lines + 2) + " SUB After", "saw", "not", "not"}},
      {"LF among plain lines", lfAmongPlain, {"1 SUB A", "42 SUB B", "saw", "saw", "not"}},
      {"LF before a line that matters", lfBeforeMatter, {"1 SUB A", "23 SUB B", "saw", "saw", "not"}},
      {"a mark as the 64th byte", std::string(63, 'z') + "_\r\nSUB Joined\r\n" + std::string(200, ' ') + "\r\n",
       {"1 " + std::string(63, 'z') + "_", "2 SUB Joined", "saw", "not", "not"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Blocks blocks : {Blocks::Off, Blocks::Avx2, Blocks::Sse2, Blocks::Plain}) {
      EXPECT_EQ(Passing(c.contents, blocks), c.lines) << static_cast<int>(blocks);
    }
  }
}

}  // namespace
}  // namespace dos
