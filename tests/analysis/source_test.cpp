#include "analysis/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analysis {
namespace {

// Each item as "line kind name@column | text"; a column on a continuation line is "-".
std::vector<std::string> Items(std::string_view source, Dialect dialect = Dialect::Pb,
                               SourceReader::Ends ends = SourceReader::Ends::Skipped) {
  static constexpr const char* Kinds[] = {"SUB", "FUNCTION", "DEF", "INCLUDE", "END"};
  dos::TextReader text(source);
  SourceReader reader(text, dialect, ends);
  std::vector<std::string> items;
  for (SourceItem item; reader.Next(item);) {
    const bool onFirstLine = item.nameColumn != std::string_view::npos;
    if (onFirstLine) {
      EXPECT_EQ(item.physical.substr(item.nameColumn, item.name.size()), item.name);
    }
    const std::string column = onFirstLine ? std::to_string(item.nameColumn) : "-";
    items.push_back(std::to_string(item.line) + " " + Kinds[static_cast<int>(item.kind)] + " " + std::string(item.name) +
                    "@" + column + (item.bracketed ? " (" : "") + " | " + std::string(item.text));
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

TEST(SourceReader, AnItemKnowsHowItsFirstLineEnded) {
  dos::TextReader text(std::string_view("SUB A\r\nSUB B (x, _\ny)\r\nSUB C"));
  SourceReader reader(text);
  std::vector<dos::LineEnd> ends;
  for (SourceItem item; reader.Next(item);) ends.push_back(item.end);
  EXPECT_EQ(ends, (std::vector{dos::LineEnd::CrLf, dos::LineEnd::Lf, dos::LineEnd::None}));
}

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
  EXPECT_EQ(item.lastLength, 7u);
  ASSERT_TRUE(reader.Next(item));
  EXPECT_EQ(item.lastLine, 3);
  EXPECT_EQ(item.lastLength, 7u);
}

}  // namespace
}  // namespace analysis
