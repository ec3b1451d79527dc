/*
 * Answers questions about reserved words from one table fixed at compile time, in which each word
 * carries a byte of marks. Two of the tests look a name up by binary search in any letter case and
 * then check a mark. The listing walks the table from front to back, and the test for calling
 * words compares against a small array drawn from the same table. Nothing here changes at run
 * time, so no call depends on an earlier one.
 */
#include "analysis/keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/pc/cp437.h"

namespace analysis {
namespace {

// Each mark is a bit of its own, so one byte holds any mix of them: CALLS has Qb | Calls, 2 + 8 =
// 10. A further mark needs an unused bit that still fits the byte, such as 16.
enum Dialects : uint8_t { Pb = 1, Qb = 2, Both = Pb | Qb };
// A statement by itself, without arguments (CLS, LOOP, RETURN).
constexpr uint8_t Alone = 4;
// Calls the SUB named after it (CALL).
constexpr uint8_t Calls = 8;

struct Keyword {
  std::string_view word;
  uint8_t marks;  // its dialects, and Alone
};

// In byte order, which the binary search in Find relies on. "$" sorts before the letters, so MKD$
// stands before MKDIR, and a word stands before its longer forms, as INPUT before INPUT$.
constexpr Keyword Words[] = {
    {"ABS", Both}, {"ACCESS", Both}, {"ALIAS", Qb}, {"AND", Both}, {"ANY", Both}, {"APPEND", Both}, {"AS", Both},
    {"ASC", Both}, {"ATN", Both}, {"BASE", Both}, {"BEEP", Both | Alone}, {"BINARY", Both}, {"BLOAD", Both},
    {"BSAVE", Both}, {"BYVAL", Qb}, {"CALL", Both | Calls}, {"CALLS", Qb | Calls}, {"CASE", Both}, {"CDBL", Both}, {"CDECL", Qb},
    {"CHAIN", Both}, {"CHDIR", Both}, {"CHR$", Both}, {"CINT", Both}, {"CIRCLE", Both}, {"CLEAR", Both | Alone},
    {"CLNG", Both}, {"CLOSE", Both | Alone}, {"CLS", Both | Alone}, {"COLOR", Both}, {"COM", Both},
    {"COMMAND$", Both}, {"COMMON", Both}, {"CONST", Both}, {"COS", Both}, {"CSNG", Both}, {"CSRLIN", Both},
    {"CVD", Both}, {"CVDMBF", Qb}, {"CVI", Both}, {"CVL", Both}, {"CVS", Both}, {"CVSMBF", Qb},
    {"DATA", Both | Alone}, {"DATE$", Both}, {"DECLARE", Both}, {"DECR", Pb}, {"DEF", Both}, {"DEFDBL", Both},
    {"DEFINT", Both}, {"DEFLNG", Both}, {"DEFSNG", Both}, {"DEFSTR", Both}, {"DIM", Both}, {"DO", Both | Alone},
    {"DOUBLE", Both}, {"DRAW", Both}, {"ELSE", Both | Alone}, {"ELSEIF", Both}, {"END", Both | Alone},
    {"ENVIRON", Both}, {"ENVIRON$", Both}, {"EOF", Both}, {"EQV", Both}, {"ERASE", Both}, {"ERDEV", Both},
    {"ERDEV$", Both}, {"ERL", Both}, {"ERR", Both}, {"ERROR", Both}, {"EXIT", Both}, {"EXP", Both}, {"FIELD", Both},
    {"FILEATTR", Both}, {"FILES", Both | Alone}, {"FIX", Both}, {"FOR", Both}, {"FRE", Both}, {"FREEFILE", Both},
    {"FUNCTION", Both}, {"GET", Both}, {"GOSUB", Both}, {"GOTO", Both}, {"HEX$", Both}, {"IF", Both}, {"IMP", Both},
    {"INCR", Pb}, {"INKEY$", Both}, {"INP", Both}, {"INPUT", Both}, {"INPUT$", Both}, {"INSTR", Both}, {"INT", Both},
    {"INTEGER", Both}, {"IOCTL", Both}, {"IOCTL$", Both}, {"IS", Both}, {"ITERATE", Pb}, {"KEY", Both},
    {"KILL", Both}, {"LBOUND", Both}, {"LCASE$", Both}, {"LEFT$", Both}, {"LEN", Both}, {"LET", Both}, {"LINE", Both},
    {"LOC", Both}, {"LOCAL", Pb}, {"LOCATE", Both | Alone}, {"LOCK", Both}, {"LOF", Both}, {"LOG", Both},
    {"LONG", Both}, {"LOOP", Both | Alone}, {"LPOS", Both}, {"LPRINT", Both | Alone}, {"LSET", Both},
    {"LTRIM$", Both}, {"MID$", Both}, {"MKD$", Both}, {"MKDIR", Both}, {"MKDMBF$", Qb}, {"MKI$", Both},
    {"MKL$", Both}, {"MKS$", Both}, {"MKSMBF$", Qb}, {"MOD", Both}, {"NAME", Both}, {"NEXT", Both | Alone},
    {"NOT", Both}, {"OCT$", Both}, {"OFF", Both}, {"ON", Both}, {"OPEN", Both}, {"OPTION", Both}, {"OR", Both},
    {"OUT", Both}, {"OUTPUT", Both}, {"PAINT", Both}, {"PALETTE", Both | Alone}, {"PCOPY", Both}, {"PEEK", Both},
    {"PEN", Both}, {"PLAY", Both}, {"PMAP", Both}, {"POINT", Both}, {"POKE", Both}, {"POS", Both}, {"PRESET", Both},
    {"PRINT", Both | Alone}, {"PRIVATE", Pb}, {"PSET", Both}, {"PUBLIC", Pb}, {"PUT", Both}, {"RANDOM", Both},
    {"RANDOMIZE", Both | Alone}, {"READ", Both}, {"REDIM", Both}, {"REM", Both}, {"RESET", Both | Alone},
    {"RESTORE", Both | Alone}, {"RESUME", Both | Alone}, {"RETURN", Both | Alone}, {"RIGHT$", Both}, {"RMDIR", Both},
    {"RND", Both}, {"RSET", Both}, {"RTRIM$", Both}, {"RUN", Both | Alone}, {"SADD", Qb}, {"SCREEN", Both},
    {"SEEK", Both}, {"SEG", Both}, {"SELECT", Both}, {"SETMEM", Qb}, {"SGN", Both}, {"SHARED", Both}, {"SHELL", Both},
    {"SIGNAL", Qb}, {"SIN", Both}, {"SINGLE", Both}, {"SLEEP", Both | Alone}, {"SOUND", Both}, {"SPACE$", Both},
    {"SPC", Both}, {"SQR", Both}, {"STATIC", Both}, {"STEP", Both}, {"STICK", Both}, {"STOP", Both | Alone},
    {"STR$", Both}, {"STRIG", Both}, {"STRING", Both}, {"STRING$", Both}, {"SUB", Both}, {"SWAP", Both},
    {"SYSTEM", Both | Alone}, {"TAB", Both}, {"TAN", Both}, {"THEN", Both}, {"TIME$", Both}, {"TIMER", Both},
    {"TO", Both}, {"TROFF", Both | Alone}, {"TRON", Both | Alone}, {"TYPE", Both}, {"UBOUND", Both}, {"UCASE$", Both},
    {"UEVENT", Qb}, {"UNLOCK", Both}, {"UNTIL", Both}, {"USING", Both}, {"VAL", Both}, {"VARPTR", Both},
    {"VARPTR$", Both}, {"VARSEG", Both}, {"VIEW", Both | Alone}, {"WAIT", Both}, {"WEND", Both | Alone},
    {"WHILE", Both}, {"WIDTH", Both}, {"WINDOW", Both | Alone}, {"WRITE", Both | Alone}, {"XOR", Both},
};
// An entry out of order stops the build; otherwise the search could miss words that are in the
// table. Equal neighbours pass, and Find would then read the marks of the first one.
static_assert(std::is_sorted(std::begin(Words), std::end(Words),
                             [](const Keyword& a, const Keyword& b) { return a.word < b.word; }));

constexpr bool IsCallWord(const Keyword& keyword) { return (keyword.marks & Calls) != 0; }

// The words that call, looked for without a search: one is read at each
// statement's start.
constexpr auto CallWords = [] {
  // Sized by the same test that fills it, so no empty entry is left over when a word gains or
  // loses the Calls mark.
  std::array<Keyword, std::count_if(std::begin(Words), std::end(Words), IsCallWord)> words{};
  std::copy_if(std::begin(Words), std::end(Words), words.begin(), IsCallWord);
  return words;
}();

uint8_t BitOf(Dialect dialect) { return dialect == Dialect::Qb ? Qb : Pb; }

// The word must match whole, with its "$": LEFT$ is found, LEFT is not. The result points into the
// table and stays valid; it is null for a name that is not there, an empty one included.
const Keyword* Find(std::string_view name) {
  const std::string upper = pc::UpperCase(name);
  const auto at = std::lower_bound(std::begin(Words), std::end(Words), upper,
                                   [](const Keyword& keyword, const std::string& wanted) { return keyword.word < wanted; });
  // The search gives the first word not below the name, which may be a different one: CLOSED lands
  // on CLS. Past XOR it gives the end, which must not be read.
  return at != std::end(Words) && at->word == upper ? &*at : nullptr;
}

}  // namespace

// The views refer to the table's literals, so they outlive the vector.
std::vector<std::string_view> Keywords(Dialect dialect) {
  std::vector<std::string_view> words;
  for (const Keyword& keyword : Words) {
    if ((keyword.marks & BitOf(dialect)) != 0) words.push_back(keyword.word);
  }
  return words;
}

// A word of the other dialect alone does not count: INCR is found under Qb too, but its marks, 1,
// share no bit with 2.
bool IsKeyword(std::string_view name, Dialect dialect) {
  const Keyword* keyword = Find(name);
  return keyword && (keyword->marks & BitOf(dialect)) != 0;
}

bool IsCall(std::string_view name, Dialect dialect) {
  for (const Keyword& keyword : CallWords) {
    // The sizes must agree because the comparison after them tests just a beginning: without this,
    // CALLS would pass as CALL in the Pb dialect.
    if ((keyword.marks & BitOf(dialect)) != 0 && name.size() == keyword.word.size() &&
        pc::UpperStartsWith(name, keyword.word)) {
      return true;
    }
  }
  return false;
}

// Needs no dialect, since every word marked Alone in the table belongs to both.
bool IsStatementAlone(std::string_view name) {
  const Keyword* keyword = Find(name);
  return keyword && (keyword->marks & Alone) != 0;
}

}  // namespace analysis
