/*
 * Checks the two error signals by the sound events they leave on the speaker: the two-tone beep
 * that waits out its time, and the syntax error that prints, beeps once and answers exit status 1.
 */
#include "shell/errors.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/shell/fixture.h"

namespace shell {
namespace {

TEST(Errors, ErrorBeepIsTwoTonesOfAQuarterTickWaitedOutOnTheTickCounter) {
  pc::Machine machine{pc::MachineConfig{}};
  const uint32_t start = machine.timer().Ticks();
  ErrorBeep(machine);
  const std::vector<pc::SoundEvent> expected = {{pc::SoundEvent::Kind::Tone, 750, 14},
                                                {pc::SoundEvent::Kind::Tone, 600, 14}};
  EXPECT_EQ(machine.speaker().TakeEvents(), expected);
  // Each tone takes one tick of waiting, so two tones move the counter by exactly 2.
  EXPECT_EQ(machine.timer().Ticks(), start + 2);  // virtual time passes only through the idle polls
}

TEST(Errors, SyntaxErrorPrintsItsTextBeepsAndAnswersTheProgramsEnd) {
  ShellDos t;
  EXPECT_EQ(SyntaxError(t.dos, "-p"), (dos::ExitStatus{1, dos::Termination::Normal}));
  EXPECT_EQ(t.Printed(), "Syntax error: -p\n");
  EXPECT_EQ(t.machine.speaker().TakeEvents(), (std::vector<pc::SoundEvent>{{pc::SoundEvent::Kind::Beep, 0, 0}}));
}

}  // namespace
}  // namespace shell
