#include "shell/setup.h"

#include <algorithm>
#include <span>

#include "platform/pc/cp437.h"

namespace shell {
namespace {

struct TextField {
  size_t offset, width;
};
constexpr TextField SignatureField{0, 23};
constexpr TextField HeaderDirField{23, 65};
constexpr TextField IncludeDirField{88, 65};
constexpr TextField SwapFileField{153, 65};
constexpr size_t HotShiftAt = 218;
constexpr size_t HotScanAt = 220;
constexpr size_t PaletteAt = 222;

// Bytes read of an executable's header: enough for the image length.
constexpr size_t HeaderBytes = 16;
constexpr uint32_t PageBytes = 512;
constexpr uint32_t ParagraphBytes = 16;
// The formatted part of an MZ header, up to its relocation table's offset.
constexpr uint32_t FormattedHeaderBytes = 0x1C;
// The attribute bits a save ever passes: read-only, hidden, system, archive.
constexpr uint8_t PassedAttributes = dos::attr::ReadOnly | dos::attr::Hidden | dos::attr::System | dos::attr::Archive;

uint16_t GetWord(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

void PutWord(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

std::string GetText(std::string_view bytes, TextField field) {
  return std::string(pc::TrimRight(bytes.substr(field.offset, field.width)));
}

void PutText(std::string& bytes, TextField field, std::string_view text) {
  text = text.substr(0, field.width);
  bytes.replace(field.offset, text.size(), text);
}

// Where the save failed: the program's error number and the step, shown in
// the fatal box.
struct Failure {
  int error;
  int location;
};

// The steps of a save after its first failure still run where they put the
// file back, but their errors are silent.
class FirstFailure {
 public:
  // True when the step went well.
  bool Note(dos::DosError error, int location) {
    if (error == dos::DosError::None) return true;
    if (!failure_) failure_ = Failure{dos::FileErrorNumber(error), location};
    return false;
  }
  const std::optional<Failure>& failure() const { return failure_; }

 private:
  std::optional<Failure> failure_;
};

// Binary files are opened for reading and writing, created when missing;
// failing that for writing only, and failing that for reading only.
dos::Result<dos::Handle> OpenBinary(dos::Files& files, std::string_view path) {
  dos::Result<dos::Handle> handle = files.Open(path, dos::Access::ReadWrite);
  if (handle.error() == dos::DosError::FileNotFound) handle = files.Create(path, 0);
  if (handle) return handle;
  for (const dos::Access access : {dos::Access::Write, dos::Access::Read}) {
    if (const dos::Result<dos::Handle> other = files.Open(path, access)) return other;
  }
  return handle;
}

dos::Result<std::string> ReadUpTo(dos::Files& files, dos::Handle handle, size_t count) {
  std::string bytes(count, '\0');
  size_t got = 0;
  while (got < count) {
    const dos::Result<size_t> read = files.Read(handle, std::span(bytes).subspan(got));
    if (!read) return read.error();
    if (*read == 0) break;
    got += *read;
  }
  bytes.resize(got);
  return bytes;
}

// Moves to the record's position in an open executable.
dos::DosError SeekRecord(dos::Files& files, dos::Handle handle) {
  const dos::Result<std::string> header = ReadUpTo(files, handle, HeaderBytes);
  if (!header) return header.error();
  const dos::Result<uint32_t> length = files.Length(handle);
  if (!length) return length.error();
  const std::optional<uint32_t> position = RecordPosition(*header, *length);
  // A file access error (75): nothing is read or written at a position
  // computed from a header that is not valid.
  if (!position) return dos::DosError::BadFormat;
  return files.Seek(handle, static_cast<int32_t>(*position), dos::SeekFrom::Start).error();
}

// Writes the record at the position. One that fails part way, as onto a disk
// that fills up, has the bytes it covered put back and the file cut to its
// length again: the stored record stays as it was.
dos::DosError WriteRecord(dos::Files& files, dos::Handle handle, std::string_view record) {
  const dos::Result<uint32_t> position = files.Seek(handle, 0, dos::SeekFrom::Current);
  if (!position) return position.error();
  const dos::Result<uint32_t> length = files.Length(handle);
  if (!length) return length.error();
  const dos::Result<std::string> covered = ReadUpTo(files, handle, record.size());
  if (!covered) return covered.error();
  const auto seek = [&](uint32_t to) { return files.Seek(handle, static_cast<int32_t>(to), dos::SeekFrom::Start).error(); };
  if (const dos::DosError error = seek(*position); error != dos::DosError::None) return error;
  const dos::DosError error = files.Write(handle, record).error();
  if (error != dos::DosError::None && seek(*position) == dos::DosError::None && files.Write(handle, *covered) &&
      seek(*length) == dos::DosError::None) {
    files.Write(handle, {});
  }
  return error;
}

// The stored record of an executable, as far as it is the record's.
std::string StoredRecord(dos::Files& files, std::string_view path) {
  const dos::Result<dos::Handle> handle = OpenBinary(files, path);
  if (!handle) return {};
  std::string stored;
  if (SeekRecord(files, *handle) == dos::DosError::None) stored = ReadUpTo(files, *handle, SetupSize).value_or({});
  files.Close(*handle);
  return stored;
}

std::string ReadSetupFile(dos::Files& files) {
  const dos::Result<dos::Handle> handle = OpenBinary(files, SetupFileName());
  if (!handle) return {};
  const dos::Result<std::string> stored = ReadUpTo(files, *handle, SetupSize);
  files.Close(*handle);
  return stored.value_or({});
}

// The setup file gets the record at its start.
std::optional<Failure> WriteSetupFile(dos::Files& files, std::string_view record) {
  FirstFailure result;
  const dos::Result<dos::Handle> handle = OpenBinary(files, SetupFileName());
  if (!result.Note(handle.error(), 21)) return result.failure();
  result.Note(WriteRecord(files, *handle, record), 22);
  result.Note(files.Close(*handle), 23);
  return result.failure();
}

// Writable for the write; afterwards, also after a failure, the file has its
// attributes back with the archive bit added, and its date and time.
std::optional<Failure> UpdateExecutable(dos::Files& files, const std::string& path, std::string_view record) {
  FirstFailure result;
  const dos::Result<uint8_t> attributes = files.GetAttributes(path);
  if (!result.Note(attributes.error(), 31)) return result.failure();
  const auto kept = static_cast<uint8_t>((*attributes | dos::attr::Archive) & PassedAttributes);
  if (!result.Note(files.SetAttributes(path, kept & ~dos::attr::ReadOnly), 32)) return result.failure();
  if (const dos::Result<dos::Handle> handle = OpenBinary(files, path); result.Note(handle.error(), 33)) {
    if (const dos::Result<dos::Stamp> stamp = files.GetStamp(*handle); result.Note(stamp.error(), 34)) {
      if (result.Note(SeekRecord(files, *handle), 35)) result.Note(WriteRecord(files, *handle, record), 35);
      result.Note(files.SetStamp(*handle, *stamp), 36);
    }
    result.Note(files.Close(*handle), 37);
  }
  result.Note(files.SetAttributes(path, kept), 37);
  return result.failure();
}

// The image's code, as DOS itself would run it: it prints the note after it
// and ends with error level 1.
constexpr char ImageCode[] = {
    '\x0E',                  // push cs
    '\x1F',                  // pop ds
    '\xBA', '\x0E', '\x00',  // mov dx, offset of the note
    '\xB4', '\x09',          // mov ah, 09h: print up to "$"
    '\xCD', '\x21',          // int 21h
    '\xB8', '\x01', '\x4C',  // mov ax, 4C01h: end with error level 1
    '\xCD', '\x21',          // int 21h
};
static_assert(sizeof ImageCode == 0x0E);
constexpr std::string_view ImageNote = "KVX runs on the Korvex PC.\r\n$";
constexpr size_t ImageHeaderBytes = 32;  // two paragraphs
constexpr uint16_t ImageStackBytes = 256;

}  // namespace

std::string SetupFileName() { return std::string(ShortName) + "-CNF.DAT"; }

std::string ExecutableName() { return std::string(ShortName) + ".EXE"; }

std::string SwapFileName() { return std::string(ShortName) + "-SWP.$$$"; }

std::string EncodeSetup(const SetupRecord& setup) {
  std::string bytes(SetupSize, ' ');
  PutText(bytes, SignatureField, setup.Signature);
  PutText(bytes, HeaderDirField, setup.HeaderDir);
  PutText(bytes, IncludeDirField, setup.IncludeDir);
  PutText(bytes, SwapFileField, setup.SwapFile);
  PutWord(bytes, HotShiftAt, static_cast<uint16_t>(setup.HotShift));
  PutWord(bytes, HotScanAt, static_cast<uint16_t>(setup.HotScan));
  PutWord(bytes, PaletteAt, static_cast<uint16_t>(setup.Palette));
  return bytes;
}

SetupRecord DecodeSetup(std::string_view stored) {
  std::string bytes(stored.substr(0, SetupSize));
  bytes.resize(SetupSize, ' ');
  return {.Signature = GetText(bytes, SignatureField),
          .HeaderDir = GetText(bytes, HeaderDirField),
          .IncludeDir = GetText(bytes, IncludeDirField),
          .SwapFile = GetText(bytes, SwapFileField),
          .HotShift = static_cast<int16_t>(GetWord(bytes, HotShiftAt)),
          .HotScan = static_cast<int16_t>(GetWord(bytes, HotScanAt)),
          .Palette = static_cast<int16_t>(GetWord(bytes, PaletteAt))};
}

std::string DefaultsMarker() {
  std::string marker(SignatureText);
  marker.resize(SetupSize, ' ');
  return marker;
}

bool HoldsSettings(std::string_view stored) {
  if (stored.substr(0, SignatureText.size()) != SignatureText) return false;
  const std::string_view rest = stored.substr(SignatureText.size(), SetupSize - SignatureText.size());
  return !pc::Trim(rest).empty();
}

std::optional<uint32_t> RecordPosition(std::string_view header, uint32_t fileLength) {
  if (header.size() < 10 || header.substr(0, 2) != "MZ") return {};
  const uint16_t lastPage = GetWord(header, 2);
  const uint16_t pages = GetWord(header, 4);
  if (pages == 0) return {};
  const uint32_t position = (pages - 1u) * PageBytes + (lastPage == 0 ? PageBytes : lastPage);
  // A record inside the header would be written over it.
  const uint32_t headerLength = std::max<uint32_t>(FormattedHeaderBytes, GetWord(header, 8) * ParagraphBytes);
  if (position > fileLength || position < headerLength) return {};
  return position;
}

std::string SaveErrorText(int error, char drive) {
  const std::string x(1, drive);
  switch (error) {
    case 70: return "Disk in drive " + x + " write protected," + " Setup not saved!";
    case 71: return "No disk in drive " + x + "," + " Setup not saved!";
    case 75: return "Disk in drive " + x + " full," + " Setup not saved!";
    default: return {};
  }
}

std::string FatalErrorLine(int error, int location) {
  return "Error" + NumberText(error) + " at" + NumberText(location);
}

std::string SetupStore::DefaultSwapFile() {
  const dos::Environment& environment = dos_.environment();
  std::string directory = environment.Get("TEMP").value_or("");
  if (directory.empty()) directory = environment.Get("TMP").value_or("");
  if (directory.empty()) {
    const std::string drive = files_.CurDrive();
    directory = drive + files_.CurDir(drive);
  }
  if (directory.back() != '\\') directory += '\\';
  return directory + SwapFileName();
}

SetupRecord SetupStore::SetupDefaults() {
  const std::string drive = files_.CurDrive();
  const std::string current = drive + files_.CurDir(drive);
  return {.Signature = std::string(SignatureText),
          .HeaderDir = current,
          .IncludeDir = current,
          .SwapFile = DefaultSwapFile(),
          .HotShift = 8,
          .HotScan = 60,
          .Palette = 1};
}

SetupRecord SetupStore::LoadSetup() {
  SetupRecord setup = SetupDefaults();
  dos::Files& files = dos_.files();
  // The setup file, when development mode has one, stands for any executable.
  const bool setupFile = dos_.process().developmentMode() && files_.FindFirst(SetupFileName()) != 0;
  const std::string executable = dos_.process().developmentMode() ? ExecutableName() : files_.ProgramPath();
  std::string stored;
  if (setupFile) stored = ReadSetupFile(files);
  else if (files_.FindFirst(executable) != 0) stored = StoredRecord(files, executable);
  if (HoldsSettings(stored)) setup = DecodeSetup(stored);
  if (setup.SwapFile.empty()) setup.SwapFile = DefaultSwapFile();
  return setup;
}

SaveResult SetupStore::SaveStep(const SetupRecord& setup, bool defaultRequest, const FatalReporter& fatal) {
  Print("\r\n");
  Print(SavingText);
  Print("\r");
  const SaveResult result = SaveSetup(defaultRequest ? DefaultsMarker() : EncodeSetup(setup), fatal);
  if (result.saved != False) Print(std::string(SavedText) + "\r\n");
  return result;
}

SaveResult SetupStore::SaveSetup(std::string_view record, const FatalReporter& fatal) {
  dos::Files& files = dos_.files();
  const bool development = dos_.process().developmentMode();
  const std::string executable = development ? ExecutableName() : files_.ProgramPath();
  const char drive = development ? files_.CurDrive().front() : pc::AsciiUpperChar(executable.empty() ? ' ' : executable.front());
  std::optional<Failure> failure;
  if (development) failure = WriteSetupFile(files, record);
  if (!failure) {
    if (files_.FindFirst(executable) != 0) failure = UpdateExecutable(files, executable, record);
    else if (!development) failure = Failure{dos::FileErrorNumber(dos::DosError::NotReady), 4};
  }
  if (!failure) return {};

  dos_.machine().speaker().Beep();
  if (const std::string message = SaveErrorText(failure->error, drive); !message.empty()) {
    Print(message + "\r\n");
    return {.saved = False};
  }
  if (fatal) fatal(FatalTitle, FatalErrorLine(failure->error, failure->location), FatalAdviceLine);
  return {.saved = False, .endProgram = true};
}

std::string KvxImage() {
  std::string module(ImageCode, sizeof ImageCode);
  module += ImageNote;
  module.resize((module.size() + 15) / 16 * 16, '\0');
  const size_t length = ImageHeaderBytes + module.size();
  std::string header(ImageHeaderBytes, '\0');
  header[0] = 'M';
  header[1] = 'Z';
  PutWord(header, 0x02, static_cast<uint16_t>(length % PageBytes));            // bytes in the last page
  PutWord(header, 0x04, static_cast<uint16_t>((length + PageBytes - 1) / PageBytes));  // pages
  PutWord(header, 0x08, ImageHeaderBytes / 16);                                // header paragraphs
  PutWord(header, 0x0A, ImageStackBytes / 16);                                 // least memory beyond: the stack
  PutWord(header, 0x0C, 0xFFFF);                                               // most memory beyond
  PutWord(header, 0x0E, static_cast<uint16_t>(module.size() / 16));           // SS, just past the code
  PutWord(header, 0x10, ImageStackBytes);                                      // SP
  PutWord(header, 0x18, 0x1C);                                                 // relocation table, empty
  return header + module + DefaultsMarker();
}

void SetupStore::Print(std::string_view text) { dos_.files().Write(dos::handle::StdOut, text); }

}  // namespace shell
