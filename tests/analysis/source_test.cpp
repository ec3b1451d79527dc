#include "analysis/source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace analysis {
namespace {

// Each item as "line kind name@column | text"; a column on a continuation
// line is "-", and a declaration closed on its own line adds "+KEYWORD".
// The name's part on the first line is the name as that line writes it.
std::vector<std::string> Items(std::string_view source, Dialect dialect = Dialect::Pb,
                               SourceReader::Ends ends = SourceReader::Ends::Skipped) {
  dos::TextReader text(source);
  SourceReader reader(text, dialect, ends);
  std::vector<std::string> items;
  for (SourceItem item; reader.Next(item);) {
    const bool onFirstLine = item.nameColumn != std::string_view::npos;
    if (onFirstLine) {
      EXPECT_LE(item.nameEnd, item.physical.size());
      std::string written(item.physical.substr(item.nameColumn, item.nameEnd - item.nameColumn));
      std::replace(written.begin(), written.end(), '\t', ' ');
      EXPECT_TRUE(item.name.starts_with(written)) << written;
    }
    const std::string column = onFirstLine ? std::to_string(item.nameColumn) : "-";
    const std::string closing = item.closing.empty() ? "" : " +" + std::string(item.closing);
    const std::string_view kind = IsDeclaration(item.kind)         ? KindOf(item.kind).word
                                  : item.kind == ItemKind::Include ? "INCLUDE"
                                                                   : "END";
    items.push_back(std::to_string(item.line) + " " + std::string(kind) + " " + std::string(item.name) +
                    "@" + column + (item.bracketed ? " (" : "") + closing + " | " + std::string(item.text));
  }
  return items;
}

struct SourceCase {
  const char* source;
  std::vector<std::string> items;
};

TEST(SourceReader, ItemsWithTheirPhysicalLines) {
  const SourceCase cases[] = {
      {"SUB Draw (x)\r\nEND SUB\r\n", {"1 SUB Draw@4 ( | SUB Draw (x) "}},
      {"' a comment\n\tsub  Main.Ini.Config\n", {"2 SUB Main.Ini.Config@6 | sub  Main.Ini.Config "}},
      {"DEF FNMax(a, b) = a\rfunction Total% STATIC", {"1 DEF FNMax@4 ( | DEF FNMax(a, b) = a ", "2 FUNCTION Total%@9 | function Total% STATIC "}},
      {"FUNCTION   = 0\nFUNCTION=1\nDECLARE SUB Warn ()\nSUBX\nSUB Warn ()", {"5 SUB Warn@4 ( | SUB Warn () "}},
      // A continued line is one item at its first line; counting goes on after the line it joined.
      {"FUNCTION Sum% (a, _\n   b)\nEND FUNCTION\nSUB After\n", {"1 FUNCTION Sum%@9 ( | FUNCTION Sum% (a, b) ", "4 SUB After@4 | SUB After "}},
      {"SUB _\n  Late (x)\n", {"1 SUB Late@- ( | SUB Late (x) "}},
      {"SUB Last _", {"1 SUB Last@4 | SUB Last  "}},
      {"  $include \"lib.inc\" ' x\n$INCLUDE lib.inc\n$INCLUDE \"open\n", {"1 INCLUDE lib.inc@12 | $include \"lib.inc\" ' x "}},
      // QuickBASIC's metacommand is a comment for this dialect.
      {"'$INCLUDE: 'qb.bi'\nREM $INCLUDE: 'x.bi'\n", {}},
      // Bytes stay the file's own; a Ctrl-Z ends the text.
      {"SUB Gr\x94\xE1" "e\r\n\x1ASUB Hidden\r\n", {"1 SUB Gr\x94\xE1" "e@4 | SUB Gr\x94\xE1" "e "}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Items(c.source), c.items);
  }
}

// A name is the run of name characters after the keyword, followed by a
// bracket or not; without a letter to start a run, the text up to the
// first bracket or a blank.
TEST(SourceReader, NamesEndWhereBasicEndsThem) {
  const SourceCase cases[] = {
      {"SUB CursorLeft : c% = DocDat(Doc).CursorColumn\n",
       {"1 SUB CursorLeft@4 | SUB CursorLeft : c% = DocDat(Doc).CursorColumn "}},
      {"FUNCTION Currency$ (V&) : d$ = MID$(STR$(V&), 2)\n",
       {"1 FUNCTION Currency$@9 ( | FUNCTION Currency$ (V&) : d$ = MID$(STR$(V&), 2) "}},
      {"SUB Noted ' keeps (x)\nSUB Draw(x)\nSUB Pause: SLEEP 1\n",
       {"1 SUB Noted@4 | SUB Noted ' keeps (x) ", "2 SUB Draw@4 ( | SUB Draw(x) ", "3 SUB Pause@4 | SUB Pause: SLEEP 1 "}},
      {"FUNCTION Big%% (a)\nFUNCTION Odd$$$ (a)\n",
       {"1 FUNCTION Big%%@9 ( | FUNCTION Big%% (a) ", "2 FUNCTION Odd$$@9 | FUNCTION Odd$$$ (a) "}},
      // A DEF FN's name keeps its FN and the blanks after it, a tab among them.
      {"DEF FN Spaced (x) = x\nDEF FN\tTabbed = 1\nDEF FN(x) = 2\n",
       {"1 DEF FN Spaced@4 ( | DEF FN Spaced (x) = x ", "2 DEF FN Tabbed@4 | DEF FN Tabbed = 1 ", "3 DEF FN@4 ( | DEF FN(x) = 2 "}},
      {"SUB 1st Try (x)\nSUB \x81" "ber\nSUB  \n", {"1 SUB 1st Try@4 ( | SUB 1st Try (x) ", "2 SUB \x81" "ber@4 | SUB \x81" "ber ", "3 SUB @- | SUB "}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Items(c.source), c.items);
  }
}

// A name joined across the mark lies on the first line only in part; its
// range there ends with the line.
TEST(SourceReader, ANameJoinedAcrossTheMarkEndsOnItsFirstLine) {
  dos::TextReader text(std::string_view("FUNCTION Total_\r\n  Sum% (a)\r\n\tDEF FN\tSpaced = 1\r\n"));
  SourceReader reader(text);
  SourceItem item;
  ASSERT_TRUE(reader.Next(item));
  EXPECT_EQ(item.name, "TotalSum%");
  EXPECT_EQ(item.nameColumn, 9u);
  EXPECT_EQ(item.nameEnd, 14u);
  ASSERT_TRUE(reader.Next(item));
  EXPECT_EQ(item.name, "FN Spaced");
  EXPECT_EQ(item.physical.substr(item.nameColumn, item.nameEnd - item.nameColumn), "FN\tSpaced");
}

TEST(SourceReader, AnItemKnowsHowItsFirstLineEnded) {
  dos::TextReader text(std::string_view("SUB A\r\nSUB B (x, _\ny)\r\nSUB C"));
  SourceReader reader(text);
  std::vector<dos::LineEnd> ends;
  for (SourceItem item; reader.Next(item);) ends.push_back(item.end);
  // The second item spans two lines, the first ending in LF and the last in CRLF; the LF is what
  // counts. The third has no line end at all.
  EXPECT_EQ(ends, (std::vector{dos::LineEnd::CrLf, dos::LineEnd::Lf, dos::LineEnd::None}));
}

// An apostrophe or REM in front does not hide the metacommand in this dialect, and the bare form
// is taken too. The name needs its closing quote: in "'$INCLUDE: 'qb.bi'" the opening quote is
// byte 11 and the name starts at 12.
TEST(SourceReader, QuickBasicIncludeMetacommands) {
  const SourceCase cases[] = {
      {"'$INCLUDE: 'qb.bi'\n", {"1 INCLUDE qb.bi@12 | '$INCLUDE: 'qb.bi' "}},
      {"  rem $include: 'X.BI'  \n", {"1 INCLUDE X.BI@17 | rem $include: 'X.BI' "}},
      {"' $INCLUDE:'a.bi' more\n$INCLUDE \"b.inc\"\n", {"1 INCLUDE a.bi@12 | ' $INCLUDE:'a.bi' more ", "2 INCLUDE b.inc@10 | $INCLUDE \"b.inc\" "}},
      {"' just a comment\nREM $INCLUDE: no quotes\nREMARK\n'$INCLUDE: 'open\n", {}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Items(c.source, Dialect::Qb), c.items);
  }
}

TEST(SourceReader, EndsOfProceduresWhenAskedFor) {
  const SourceCase cases[] = {
      {"SUB A\n  end  sub ' done\nEND FUNCTION\n\tEND DEF\n",
       {"1 SUB A@4 | SUB A ", "2 END sub@7 | end  sub ' done ", "3 END FUNCTION@4 | END FUNCTION ", "4 END DEF@5 | END DEF "}},
      {"END\nEND IF\nEND SUBX\nENDSUB\nEND SELECT\nEND \n", {}},
      // After a colon, outside strings and comments.
      {"SUB A\nSELECT CASE x: END SELECT: END SUB\n  CLOSE #1:end function ' done\n",
       {"1 SUB A@4 | SUB A ", "2 END SUB@31 | SELECT CASE x: END SELECT: END SUB ",
        "3 END function@15 | CLOSE #1:end function ' done "}},
      {"PRINT \"a: END SUB\"\nPRINT 1 ' : END SUB\nx = 1: REM : END SUB\nEND SELECT: END SUBX\nREM a: END SUB\n' b: END SUB\n", {}},
      {"$INCLUDE \"X.BI\"\nCLOSE #1: END SUB\n", {"1 INCLUDE X.BI@10 | $INCLUDE \"X.BI\" ", "2 END SUB@14 | CLOSE #1: END SUB "}},
      // A declaration closed on its own line.
      {"SUB Pause: SLEEP 1: END SUB\nDEF FNa(x): FNa = x: END DEF\n",
       {"1 SUB Pause@4 +SUB | SUB Pause: SLEEP 1: END SUB ", "2 DEF FNa@4 ( +DEF | DEF FNa(x): FNa = x: END DEF "}},
  };
  for (const SourceCase& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(Items(c.source, Dialect::Pb, SourceReader::Ends::Read), c.items);
  }
  EXPECT_EQ(Items("SUB A\nEND SUB\n"), std::vector<std::string>{"1 SUB A@4 | SUB A "});
}

TEST(SourceReader, LastPhysicalLineOfAnItem) {
  dos::TextReader text("DEF FNA(x) = _\r\n  x * 2\r\nEND SUB\r\n");
  SourceReader reader(text, Dialect::Pb, SourceReader::Ends::Read);
  SourceItem item;
  ASSERT_TRUE(reader.Next(item));
  EXPECT_EQ(item.line, 1);
  EXPECT_EQ(item.lastLine, 2);
  // The last physical line is measured without its line end: "  x * 2" is 2 + 5 = 7 bytes.
  EXPECT_EQ(item.lastLength, 7u);
  ASSERT_TRUE(reader.Next(item));
  EXPECT_EQ(item.lastLine, 3);
  EXPECT_EQ(item.lastLength, 7u);
}

// Everything a reader gives of a source, read with the given way of passing
// lines over: each item with its lines and ends, then the line ends seen.
std::vector<std::string> ReadWith(std::string_view source, dos::TextReader::Blocks blocks, Dialect dialect,
                                  SourceReader::Ends ends) {
  dos::TextReader text(source);
  text.Use(blocks);
  SourceReader reader(text, dialect, ends);
  std::vector<std::string> read;
  for (SourceItem item; reader.Next(item);) {
    read.push_back(std::to_string(item.line) + "-" + std::to_string(item.lastLine) + ":" +
                   std::to_string(item.lastLength) + " " + std::to_string(static_cast<int>(item.kind)) + " " +
                   std::string(item.name) + "@" + std::to_string(item.nameColumn) + " " +
                   std::to_string(static_cast<int>(item.end)) + " |" + std::string(item.physical) + "|" +
                   std::string(item.text));
  }
  // Asked after the last item, when the whole text has been read, so that line ends met only in
  // passed-over lines are compared as well.
  for (const dos::LineEnd end : {dos::LineEnd::CrLf, dos::LineEnd::Lf, dos::LineEnd::Cr}) {
    read.push_back(text.Saw(end) ? "saw" : "not");
  }
  return read;
}

// Each item as "line name", read with the given way of passing lines over.
std::vector<std::string> Named(std::string_view source, dos::TextReader::Blocks blocks) {
  dos::TextReader text(source);
  text.Use(blocks);
  SourceReader reader(text);
  std::vector<std::string> named;
  for (SourceItem item; reader.Next(item);) named.push_back(std::to_string(item.line) + " " + std::string(item.name));
  return named;
}

// A line that ends in the mark, blanks or tabs after it, is joined with the
// next one however it lies in the blocks passed over: the mark at any byte
// of a block, the blanks after it reaching into the next. The declaration
// it joins is no procedure of its own.
TEST(SourceReader, AMarkBeforeBlanksJoinsTheNextLine) {
  using Blocks = dos::TextReader::Blocks;
  // Lines counted from a plain line before each source.
  const SourceCase cases[] = {
      {"x = 1 + _  \r\nSUB Joined\r\nSUB Own\r\n", {"4 Own"}},
      {"CALL Plot(a, _\t\t \nSUB b)\nSUB Own\n", {"4 Own"}},
      {"PRINT _ \t\rSUB Joined\rSUB Own\r", {"4 Own"}},
      {"SUB Own _   \r\n  (x)\r\nSUB Next\r\n", {"2 Own", "4 Next"}},
  };
  // Plain lines after, so that the blocks pass over the joined ones.
  std::string after;
  for (int line = 0; line < 10; ++line) after += "y = 2 ' after\r\n";
  for (const SourceCase& c : cases) {
    for (size_t length = 0; length < 140; ++length) {
      // A plain first line of that length puts the mark at each byte of a block.
      const std::string text = std::string(length, 'x') + "\r\n" + c.source + after;
      for (const Blocks blocks : {Blocks::Off, Blocks::Avx2, Blocks::Sse2, Blocks::Plain}) {
        ASSERT_EQ(Named(text, blocks), c.items) << c.source << " after " << length << " by " << static_cast<int>(blocks);
      }
    }
  }
}

// Lines are passed over 64 bytes at a time; each source is read at every
// offset within a block, after a long blank line and after a long plain
// one, by each way of finding the blocks' masks and a line at a time.
TEST(SourceReader, BlocksPassedOverGiveWhatLinesDo) {
  using Blocks = dos::TextReader::Blocks;
  const std::string sources[] = {
      "x = 1\r\nSUB A\r\n  y\r\n\tFUNCTION F\n",
      "a = b _\r\n  c\r\nDIM x\r\n  z _  \r\nSUB Joined\r\n",
      "CALL x_y\r\n  n_ = 1\r\n_\r\n\t_\t \nq\r\n",
      "one\rtwo\r\rSUB Cr\rthree\r\n\r\nDEF FNx = 1\n\n",
      "S\r\nF\nD\r'\r\nR\n$\r\nSU\nFU\r\nDE\n$I\r\nEN\r\nEND SUB\r\nREM $INCLUDE: 'q.bi'\r\n",
      "  $INCLUDE \"a.bi\"\r\n'$INCLUDE: 'b.bi'\r\n" + std::string(150, ' ') + "SUB Deep\r\n",
      "x\r\n" + std::string(200, 'y') + "\r\nSUB AfterLong\r\n" + std::string(130, ' ') + "\r\nz\n",
      "a\r\nb\x1A\r\nSUB Hidden\r\n",
      "a\r\n\x1ASUB Hidden\r\n",
      "last line SUB\r\nSUB NoEnd",
      "ends in a mark _",
      "\t \t\r\n \n\r\r\n\n",
      "SUB A: x = 1\r\n  CLOSE #1: END SUB\r\nSELECT CASE 1: END SELECT: END FUNCTION\r\n",
      "x:\r\ny:" + std::string(70, ' ') + "\tend sub\r\nz: En\r\nq:e\r\na$ = \": END SUB\"\r\nb:\tEnd Def\n",
  };
  const std::string fillers[] = {" ", "x"};
  for (const std::string& source : sources) {
    for (const std::string& filler : fillers) {
      for (int shift = 0; shift < 140; ++shift) {
        std::string text;
        for (int line = 0; line < 3; ++line) text += "x = 1\r\n";
        text += std::string(static_cast<size_t>(shift), filler[0]) + "\r\n" + source + "\r\n";
        text += source + source;
        SCOPED_TRACE(testing::Message() << source << " after " << shift << " of '" << filler << "'");
        for (const Dialect dialect : {Dialect::Pb, Dialect::Qb}) {
          for (const auto ends : {SourceReader::Ends::Skipped, SourceReader::Ends::Read}) {
            const std::vector<std::string> lines = ReadWith(text, Blocks::Off, dialect, ends);
            for (const Blocks blocks : {Blocks::Avx2, Blocks::Sse2, Blocks::Plain}) {
              ASSERT_EQ(ReadWith(text, blocks, dialect, ends), lines) << static_cast<int>(blocks);
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace analysis
