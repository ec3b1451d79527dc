// The stored setup: the 224-byte record kept behind the program's executable
// image (in development mode in KVX-CNF.DAT in the current directory), its
// defaults, loading it at start-up and the save step at the end of start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "services/files.h"
#include "shell/option_text.h"
#include "shell/state.h"

namespace shell {

constexpr size_t SetupSize = 224;

// The files development mode uses in the current directory.
std::string SetupFileName();   // "KVX-CNF.DAT"
std::string ExecutableName();  // "KVX.EXE"
// The swap file's name where no other is given.
std::string SwapFileName();    // "KVX-SWP.$$$"

// The record's fields. Texts are held without the blanks that pad them in
// the stored form; a longer text is cut at its field's width when encoded.
struct SetupRecord {
  std::string Signature;   // 23 bytes at 0: SignatureText
  std::string HeaderDir;   // 65 at 23: ends in "\" when not empty
  std::string IncludeDir;  // 65 at 88: ends in "\" when not empty
  std::string SwapFile;    // 65 at 153: the full path, or empty
  int16_t HotShift = 0;    // at 218: 8 Alt, 4 Ctrl, 3 Shift
  int16_t HotScan = 0;     // at 220: 60-68 for F2-F10
  int16_t Palette = 0;     // at 222: 1-5
  bool operator==(const SetupRecord&) const = default;
};

// The stored form: texts left-aligned and padded with blanks, numbers
// 16-bit little-endian.
std::string EncodeSetup(const SetupRecord& setup);
// The first 224 bytes, padded with blanks when there are fewer.
SetupRecord DecodeSetup(std::string_view stored);

// What the program file is delivered with: SignatureText, then blanks.
std::string DefaultsMarker();
// A stored record holds settings of its own when its signature matches and
// its 224 bytes are not the defaults marker; what follows them in the file
// is not the record's.
bool HoldsSettings(std::string_view stored);

// Where the stored record starts in an executable: the image length its MZ
// header gives ((pages - 1) * 512 + bytes in the last page, 0 standing for
// 512). Nothing when the header is not valid for a file of that length: no
// "MZ", no pages, an image longer than the file, or one too short to hold
// its own header (its paragraphs, and at least the 28 formatted bytes), where
// the record would be written over the header.
std::optional<uint32_t> RecordPosition(std::string_view header, uint32_t fileLength);

constexpr std::string_view SavingText = "Saving setup.";
constexpr std::string_view SavedText = "Setup saved. ";  // as long as SavingText, so it covers it
static_assert(SavedText.size() == SavingText.size());
// The message for a save that failed with error 70, 71 or 75, naming the
// drive; empty for any other error, which takes the fatal path.
std::string SaveErrorText(int error, char drive);

// The fatal path's box: the title and its two lines. Each number is shown
// as decimal text with its leading blank: "Error 67 at 33". The location is
// the step of the save that failed: 21-23 opening, writing and closing the
// setup file, 31-37 the steps on the executable, 4 a missing executable.
constexpr std::string_view FatalTitle = "OOPS!";
std::string FatalErrorLine(int error, int location);
constexpr std::string_view FatalAdviceLine = "Inform the author!";
// Shows the fatal box: clears the screen, shows the one-button message box,
// then switches attribute bit 7 back to blinking, sets light grey on black
// and clears the screen again. The program ends after it.
using FatalReporter = std::function<void(std::string_view title, std::string_view first, std::string_view second)>;

struct SaveResult {
  Flag saved = True;        // -1 when no error occurred, 0 after one
  bool endProgram = false;  // the fatal path ran: the program ends
};

// Reading and writing the setup for the running program, through its DOS
// and its file services.
class SetupStore {
 public:
  SetupStore(dos::Dos& dos, services::Files& files) : dos_(dos), files_(files) {}

  // TEMP, else TMP, else the current drive and directory, with "\" and
  // "KVX-SWP.$$$" after it.
  std::string DefaultSwapFile();
  // The signature, the current drive and directory for both directories,
  // the default swap path, Alt+F2 and palette 1.
  SetupRecord SetupDefaults();
  // The stored record when it holds settings of its own, else the defaults;
  // an empty swap path becomes the default one. Nothing stored, a foreign or
  // damaged record, or a file that cannot be read gives the defaults.
  SetupRecord LoadSetup();
  // The save step: prints "Saving setup." and over it "Setup saved. ", or
  // SaveSetup's message. With the default request it writes the defaults
  // marker in place of the record, so that the next start computes the
  // defaults afresh.
  SaveResult SaveStep(const SetupRecord& setup, bool defaultRequest, const FatalReporter& fatal);
  // Writes the 224 bytes where the record is stored, keeping the
  // executable's date, time and read-only state and adding its archive bit.
  // A failure prints its message with one beep, or shows the fatal box, and
  // writes nothing further.
  SaveResult SaveSetup(std::string_view record, const FatalReporter& fatal);

 private:
  void Print(std::string_view text);  // on standard output

  dos::Dos& dos_;
  services::Files& files_;
};

// The program file as the system drive holds it: a small MZ executable
// whose image is followed by the defaults marker.
std::string KvxImage();

}  // namespace shell
