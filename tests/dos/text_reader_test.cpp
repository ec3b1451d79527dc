/*
 * Checks that a text splits into the same lines, with the same line ends, whichever way it is
 * read. A helper writes the text to a file on a test DOS drive, reads it once into strings and
 * once as views, reads it again straight from memory and compares the three results. Several tests
 * then place line ends around the size of the file buffer, where a wrong split would show.
 */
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

}  // namespace
}  // namespace dos
