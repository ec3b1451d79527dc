// PB.EXE: PB, the BASIC editor of apps/ide, over the real PC. It runs as
// any DOS program does and ends when PB does.
#include "apps/ide/ide.h"
#include "host/dos/program.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"

int DosMain() {
  pc::Machine machine;
  dos::Dos dos(machine);
  return apps::NewIde()->Main(dos).code;
}
