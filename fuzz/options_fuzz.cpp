// The start-up's reading of its command tail over arbitrary bytes: the option
// reader on a tail of any length, the "key:" text through the hotkey parser,
// and the whole start-up (palette, directories, swap file) on the tail as
// DOS passes it. The reader never grows a token beyond 255 characters; an
// accepted hotkey is one the pop-up service can watch for; a start-up that
// goes on has settings in range, and it leaves every drive's current
// directory where it was.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/hotkey.h"
#include "shell/startup.h"
#include "fuzz/check.h"
#include "tests/dos/fixture.h"

namespace {

using fuzz::Check;

// C: in \PB, which holds H and INC; D: at its root, holding TMP.
struct StartDrives {
  StartDrives() {
    pc.c.Directory("PB/H");
    pc.c.Directory("PB/INC");
    d.Directory("TMP");
    pc.dos.drives().Mount('D', d.path());
    pc.dos.drives().ChangeDirectory("C:\\PB");
  }
  dos::TestDos pc;
  dos::TempDir d;
};

void ReadTail(std::string_view tail) {
  shell::OptionReader reader(tail);
  size_t left = reader.workingCopy().size();
  for (const char* keyword : {"hdr:", "inc:", "key:", "p", "swap:"}) {
    std::string value;
    reader.GetOption(keyword, value);
    Check(value.size() <= 255 && reader.workingCopy().size() <= left);
    left = reader.workingCopy().size();
    if (std::string_view(keyword) != "key:") continue;
    if (const std::optional<shell::Hotkey> hotkey = shell::ParseHotkey(value)) {
      Check(hotkey->shift == shell::HotAlt || hotkey->shift == shell::HotCtrl || hotkey->shift == shell::HotShiftKeys);
      Check(hotkey->scan >= 60 && hotkey->scan <= 68);
    }
  }
}

void StartWith(std::string_view tail) {
  static StartDrives drives;
  dos::Dos& dos = drives.pc.dos;
  dos.process().commandTail = std::string(tail.substr(0, dos::Process::MaxTail));
  services::Library lib(drives.pc.machine);
  toolkit::Toolkit tk(lib);
  shell::State state;
  shell::SetupRecord setup;
  std::array<int16_t, toolkit::MaxMenuLevels> results{};
  shell::Startup startup(dos, tk, state, setup);
  const shell::Ending ending = startup.Run(results);

  Check(dos.drives().CurrentPath() == "C:\\PB" && dos.drives().CurrentDirectory(4).value_or("?").empty());
  Check(!std::filesystem::exists(drives.pc.c.path() / "PB" / "KVX-CNF.DAT"));  // nothing is saved here
  if (ending) return;
  Check(setup.Palette >= 1 && setup.Palette <= 5 && state.PaletteNumber == setup.Palette);
  Check(shell::HotkeyText(setup).size() >= 6);  // a known modifier and key
  for (const std::string* directory : {&setup.HeaderDir, &setup.IncludeDir}) {
    Check(directory->empty() || directory->back() == '\\');
  }
  Check(!state.SwapPath.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  ReadTail(tail);
  StartWith(tail);
  return 0;
}
