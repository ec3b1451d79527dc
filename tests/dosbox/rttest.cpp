// RTTEST: the runtime of the 32-bit image in DOS. Prints one line per
// check to standard output; "RTTEST FAULT" divides by zero, "RTTEST ABORT"
// calls at() past a vector's end, "RTTEST BENCH" counts round trips to
// real mode (INT 11h) in 18 ticks.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/dos/program.h"
#include "platform/real/realmode.h"

namespace {

// Sends the text through DOS function 40h, write to a handle, with BX = 1 for standard output.
// Real mode can't reach the string where it lies, so it is copied to the transfer buffer first; it
// must fit there and in the 16-bit count in CX.
void Write(std::string_view text) {
  const real::TransferBuffer buffer = real::Transfer();
  std::memcpy(buffer.data, text.data(), text.size());
  real::Registers registers{.ax = 0x4000, .bx = 1, .cx = static_cast<uint16_t>(text.size()), .dx = 0};
  registers.ds = buffer.segment;
  real::Interrupt(0x21, registers);
}

void Check(std::string_view name, bool passed) {
  Write(std::string(name) + (passed ? ": ok\r\n" : ": FAILED\r\n"));
}

// Made before DosMain runs.
struct Constructed {
  Constructed() : value(real::Peek16(0x410) != 0xFFFF ? 42 : 0) {}  // the equipment word: not folded away
  int value;
};
// Static storage starts out as zero, so the 42 that DosMain looks for can only come from the
// constructor having run.
Constructed constructed;

// The first call sets both calls and first to 1 and gives 1 + 1 * 10 = 11. A second call gives 11
// again only if the guard holds; a rerun initialiser would give 2 + 20 = 22.
int Counted() {
  static int calls = 0;
  static const int first = ++calls;  // a guarded static
  return first + calls * 10;
}

struct Shape {
  virtual ~Shape() = default;
  virtual int Sides() const = 0;
};
struct Square : Shape {
  int Sides() const override { return 4; }
};

// The byte at 80h of the program segment is the tail's length and the text follows it. Leading
// blanks go, so " FAULT" becomes "FAULT"; DosMain compares exactly, letter case included.
std::string CommandLine() {
  const uint32_t tail = real::Linear(real::ProgramSegment(), 0x80);
  std::string text(reinterpret_cast<const char*>(real::Memory(tail + 1)), real::Peek8(tail));
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

int Faulting(int divisor) { return 100 / divisor; }

constexpr uint32_t TickCount = 0x46C;

uint32_t RoundTripsIn18Ticks() {
  const uint32_t start = real::Peek32(TickCount);
  // Waits for the tick to change, so that the count starts at the beginning of a tick and not
  // partway through one.
  while (real::Peek32(TickCount) == start) {
  }
  const uint32_t first = real::Peek32(TickCount);
  uint32_t trips = 0;
  while (real::Peek32(TickCount) - first < 18) {
    real::Registers registers;
    real::Interrupt(0x11, registers);
    ++trips;
  }
  return trips;
}

}  // namespace

int DosMain() {
  const std::string command = CommandLine();
  if (command == "FAULT") {
    // volatile keeps the compiler from working out the division beforehand, so it happens at run
    // time.
    volatile int zero = 0;
    Write(std::to_string(Faulting(zero)));
    return 0;
  }
  if (command == "BENCH") {
    Write("round trips in 18 ticks: " + std::to_string(RoundTripsIn18Ticks()) + "\r\n");
    return 0;
  }
  if (command == "ABORT") {
    std::vector<int> few(2);
    return few.at(5);
  }
  Check("constructors", constructed.value == 42);
  Check("static guards", Counted() == 11 && Counted() == 11);
  std::unique_ptr<Shape> shape = std::make_unique<Square>();
  Check("virtual calls", shape->Sides() == 4);
  std::vector<std::string> words;
  for (int i = 0; i < 2000; ++i) words.push_back("word " + std::to_string(i));
  Check("heap", words[1999] == "word 1999" && words.size() == 2000);
  words.clear();
  words.shrink_to_fit();
  char bytes[] = "abcdefgh";
  // The ranges overlap: a plain forward byte copy would give "abababah".
  std::memmove(bytes + 2, bytes, 5);
  Check("memmove", std::string(bytes) == "ababcdeh");
  std::function<int(int)> twice = [](int x) { return 2 * x; };
  Check("function", twice(21) == 42);
  Check("strtod", std::strtod("1.5E3", nullptr) == 1500.0 && std::strtod("-0.125", nullptr) == -0.125);
  // Halves round to the even neighbour, the default mode: 2.5 to 2, 3.5 to 4.
  Check("nearbyint", std::nearbyint(2.5) == 2.0 && std::nearbyint(3.5) == 4.0 && std::nearbyint(-1.4) == -1.0);
  const uint32_t ticks = real::Peek32(0x46C);
  real::WaitForInterrupt();
  real::WaitForInterrupt();
  Check("ticks", real::Peek32(0x46C) - ticks <= 2);
  // Reached whether or not checks failed; only the printed lines tell that.
  return 7;
}
