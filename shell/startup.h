// KVX's start-up: the library and toolkit made ready, the command line read
// and merged with the stored setup, the banner, and the summary of the
// settings in force; the syntax help and the command line's errors end the
// program here. Also the two procedures the library calls back, and the
// palette switch.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/pc/video.h"
#include "services/files.h"
#include "shell/setup.h"
#include "shell/state.h"
#include "toolkit/toolkit.h"

namespace shell {

// Nothing while the program goes on; else the status it ends with.
using Ending = std::optional<dos::ExitStatus>;

// The cursor procedure: the usual underline for a non-zero flag, hidden for 0.
void HostCursorProc(pc::Video& video, int& flag);
// The idle procedure: this program has nothing to do while a key is awaited.
void HostIdleProc();

// The option reader. Its working copy is the command tail in capitals with
// every blank turned into "/" and a "/" in front, so that each option stands
// as a slash and its text however it was written; each option found is cut
// out of it.
class OptionReader {
 public:
  explicit OptionReader(std::string_view tail);

  // -1 when the keyword ("hdr:", "p") begins a token of the working copy: the
  // first such token, found by a plain search, so "p" also takes a token
  // "/PROG". value is the token less the keyword, "" when not found.
  Flag GetOption(std::string_view keyword, std::string& value);
  const std::string& workingCopy() const { return working_; }

 private:
  std::string working_;
};

// The two words recognised only when nothing else is on the command line.
struct Requests {
  bool defaultRequest = false;  // "/DEFAULT": the setup goes back to the defaults
  bool presetRequest = false;   // "/ZNT": the author's own directories
};
Requests WholeLineRequests(std::string_view tail);

// What the command line gives each option: nothing when it was not seen,
// else its text (which may be empty).
struct CommandOptions {
  std::optional<std::string> header, include, key, palette, swap;
};
// The default request reads no option; the preset request gives the two
// directories; otherwise "hdr:", "inc:", "key:", "p" and "swap:" are read in
// that order.
CommandOptions ReadOptions(std::string_view tail, Requests requests);

// The syntax help, sixteen lines each ending in CR LF, and printing it, which
// ends the program.
std::string SyntaxHelp(std::string_view version);
dos::ExitStatus ShowSyntax(dos::Dos& dos, std::string_view version);

// "Standard", "Blue", "Purple", "Windows", "Monochrome" for 1-5; empty otherwise.
std::string_view PaletteName(int n);

// One start of the program, up to the hand-over to residency. It works on the
// program's toolkit, state and setup record, which outlive it.
class Startup {
 public:
  Startup(dos::Dos& dos, toolkit::Toolkit& tk, State& state, SetupRecord& setup);

  // LibInit, the toolkit's start settings with menuResults as the menu's
  // result array, the command tail, LoadSetup, the banner and the options.
  // Nothing when the program goes on to become resident.
  Ending Run(std::span<int16_t> menuResults);

  // The settings in force, five lines (four for a stored palette of 0)
  // separated by CR LF, with no line end after the last.
  const std::string& summary() const { return summary_; }
  bool defaultRequest() const { return requests_.defaultRequest; }
  SetupStore& store() { return store_; }

 private:
  Ending StartToolkit(std::span<int16_t> menuResults);
  void Print(std::string_view text);  // on standard output

  // The paragraphs that apply the options, each adding its summary line.
  Ending ApplyOptions(const CommandOptions& options);
  Ending HotkeyParagraph(const std::optional<std::string>& option);
  Ending PaletteParagraph(const std::optional<std::string>& option);
  void HeaderParagraph(const std::optional<std::string>& option);
  void IncludeParagraph(const std::optional<std::string>& option);
  Ending SwapParagraph(const std::optional<std::string>& option);

  // A directory option's text with its trailing "\", or the stored directory.
  std::string OptionDirectory(const std::optional<std::string>& option, std::string_view stored);
  // Adds a directory that exists to the summary; one that does not is
  // reported there, cleared and sounded. False when it did not exist.
  bool ShowDirectory(std::string& directory);
  std::string CurrentDirectory();  // "C:\WORK\"

  dos::Dos& dos_;
  toolkit::Toolkit& tk_;
  State& state_;
  SetupRecord& setup_;
  services::Files files_;
  SetupStore store_;
  Requests requests_;
  std::string summary_;
};

}  // namespace shell
