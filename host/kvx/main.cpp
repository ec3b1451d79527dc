// KVX.EXE: the program of kvx/ over the real PC. DosMain runs KVX's
// start-up; when it goes resident, everything here stays for the wake-ups
// that follow.
#include "host/dos/program.h"
#include "kvx/program.h"
#include "platform/dos/dos.h"
#include "platform/pc/machine.h"
#include "platform/resident/popup_service.h"

namespace {

struct Kvx {
  pc::Machine machine;
  dos::Dos dos{machine};
  resident::PopupService service{dos};
  kvx::Kvx program{service};
};

}  // namespace

int DosMain() {
  static Kvx kvx;
  return kvx.program.Main(kvx.dos).code;
}
