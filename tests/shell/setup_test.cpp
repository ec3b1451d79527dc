/*
 * Checks the setup record from its bytes up to whole saves on a failing disk. A record is 224
 * bytes placed straight after the executable's image, at a position worked out from the MZ header,
 * and loading falls back to the defaults wherever no usable record is found. A save writes the
 * record there, or in development mode to a setup file first and then to the executable if there
 * is one. When a save fails, the files must be left with their old bytes and dates, and one beep
 * and one message tell why.
 */
#include "shell/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "tests/shell/fixture.h"

namespace shell {
namespace {

// Every field but the signature differs from the defaults of these tests, so comparing a loaded
// record with either one shows which was loaded.
SetupRecord Settings() {
  return {.Signature = std::string(SignatureText),
          .HeaderDir = "D:\\PB\\H\\",
          .IncludeDir = "D:\\PB\\INC\\",
          .SwapFile = "E:\\KVX.SWP",
          .HotShift = 4,
          .HotScan = 64,
          .Palette = 2};
}

// Reads a little-endian word. The casts to uint8_t keep a byte above 0x7F from being sign-extended
// into the high half; both at and at + 1 must lie inside bytes.
uint16_t Word(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// An executable of `image` bytes (a header of two paragraphs giving that
// length, then filler), followed by `after`.
std::string ImageWith(uint32_t image, std::string_view after = "", uint16_t headerParagraphs = 2) {
  std::string bytes(image, '\x90');
  // The header gives the length as a count of 512-byte pages and the bytes used in the last one:
  // 80 gives 1 page and 80, 1000 gives 2 and 488, 1024 gives 2 and 0. These ten bytes replace
  // filler, so image must be at least 10, and the page count has to fit one byte, as its high byte
  // is fixed at 0.
  bytes.replace(0, 10, std::string{'M', 'Z', static_cast<char>(image % 512 & 0xFF), static_cast<char>(image % 512 >> 8),
                                   static_cast<char>((image + 511) / 512), '\0', '\0', '\0',
                                   static_cast<char>(headerParagraphs & 0xFF), static_cast<char>(headerParagraphs >> 8)});
  return bytes + std::string(after);
}

TEST(SetupRecord, StoredLayout) {
  SetupRecord setup = Settings();
  setup.HotShift = -1;
  setup.SwapFile = std::string(70, 'S');  // cut at the field's 65
  const std::string bytes = EncodeSetup(setup);
  ASSERT_EQ(bytes.size(), SetupSize);
  // The signature's 20 characters are padded to 23. Three paths of 65 follow at 23, 88 and 153,
  // and three words from 218 close the record at 224.
  EXPECT_EQ(bytes.substr(0, 23), std::string(SignatureText) + "   ");
  EXPECT_EQ(bytes.substr(23, 65), "D:\\PB\\H\\" + std::string(57, ' '));
  EXPECT_EQ(bytes.substr(88, 65), "D:\\PB\\INC\\" + std::string(55, ' '));
  EXPECT_EQ(bytes.substr(153, 65), std::string(65, 'S'));
  EXPECT_EQ(bytes.substr(218), std::string("\xFF\xFF\x40\x00\x02\x00", 6));  // little-endian, signed

  // Decoding gives back the 65 characters that were stored, not the 70 that were set, so the
  // expected record is cut the same way.
  SetupRecord cut = setup;
  cut.SwapFile.resize(65);
  EXPECT_EQ(DecodeSetup(bytes), cut);
  EXPECT_EQ(DecodeSetup(bytes + "not the record's"), cut);
}

TEST(SetupRecord, AShortRecordIsPaddedWithBlanks) {
  // The text ends inside the first path, and what is missing reads as blanks. Paths come out
  // trimmed, but a number made of two blanks is 0x2020, or 8224.
  const SetupRecord setup = DecodeSetup(std::string(SignatureText) + "   C:\\H\\");
  EXPECT_EQ(setup.Signature, SignatureText);
  EXPECT_EQ(setup.HeaderDir, "C:\\H\\");
  EXPECT_EQ(setup.IncludeDir, "");
  EXPECT_EQ(setup.HotShift, 0x2020);
  EXPECT_EQ(setup.Palette, 8224);
}

TEST(SetupRecord, WhatHoldsSettingsOfItsOwn) {
  const std::string marker = DefaultsMarker();
  // The marker is a whole record with nothing but blanks after the signature. It has the full 224
  // bytes, so storing it overwrites every field of an older record.
  ASSERT_EQ(marker, std::string(SignatureText) + std::string(SetupSize - SignatureText.size(), ' '));
  struct Case {
    std::string stored;
    bool holds;
    const char* why;
  };
  // Settings count as present only if the full signature is there and something other than a blank
  // follows within the 224 bytes. A short record can therefore hold settings, while a full-length
  // marker does not.
  const Case cases[] = {
      {marker, false, "the defaults marker"},
      {marker + "appended data", false, "what follows the 224 bytes is not the record's"},
      {std::string(SignatureText), false, "nothing after the signature"},
      {std::string(SignatureText) + "   ", false, "only blanks after it"},
      {"", false, "nothing stored"},
      {"Copyright (C) Korvek" + marker.substr(20), false, "a foreign signature"},
      {std::string(SignatureText).substr(0, 12), false, "shorter than the signature"},
      {EncodeSetup(Settings()), true, "a record of settings"},
      {std::string(SignatureText) + "   C:\\H\\", true, "a short record of settings"},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsSettings(c.stored), c.holds) << c.why;
}

TEST(SetupRecord, PositionFromTheExecutableHeader) {
  struct Case {
    std::string header;
    // Given apart from the header, so a case can claim a file longer or shorter than the bytes it
    // supplies.
    uint32_t fileLength;
    std::optional<uint32_t> position;
    const char* why;
  };
  // The position is (pages - 1) * 512 plus the last page's bytes, or pages * 512 when that count
  // is 0: 2 pages and 488 give 1000. It is refused when it passes the file's end, falls below 28
  // bytes or lies inside the header: 20 paragraphs are 320 bytes, more than an image of 300.
  const Case cases[] = {
      {ImageWith(80), 80, 80, "the image and nothing after it"},
      {ImageWith(80), 304, 80, "a record after it"},
      {ImageWith(1000), 1224, 1000, "a last page of 488 bytes"},
      {ImageWith(1024), 1024, 1024, "a last-page count of 0 is a full page"},
      {ImageWith(80), 79, std::nullopt, "an image longer than the file"},
      {"ZM" + ImageWith(80).substr(2), 304, std::nullopt, "no MZ"},
      {std::string("MZ\x50\x02\0\0", 6), 304, std::nullopt, "no pages, whatever the last page says"},
      {"MZ\x50", 304, std::nullopt, "a file shorter than the words"},
      {ImageWith(32, "", 2), 256, 32, "an image of its header alone"},
      {ImageWith(31, "", 2), 256, std::nullopt, "an image shorter than its header's paragraphs"},
      {ImageWith(27, "", 0), 256, std::nullopt, "shorter than the formatted header"},
      {ImageWith(300, "", 20), 304, std::nullopt, "header paragraphs beyond the image"},
  };
  for (const Case& c : cases) EXPECT_EQ(RecordPosition(c.header, c.fileLength), c.position) << c.why;
}

TEST(SetupRecord, DeliveredProgramFileIsAGenuineExecutable) {
  const std::string file = KvxImage();
  ASSERT_EQ(file.substr(0, 2), "MZ");
  const uint16_t lastPage = Word(file, 2), pages = Word(file, 4), headerParagraphs = Word(file, 8);
  // The delivered file ends with exactly one record, so all that stands before it is the image the
  // header must describe.
  const uint32_t image = static_cast<uint32_t>(file.size() - SetupSize);
  EXPECT_EQ(pages, (image + 511) / 512);
  EXPECT_EQ(lastPage, image % 512);
  EXPECT_GE(headerParagraphs * 16u, 0x1Cu);  // the header's words fit
  EXPECT_EQ(Word(file, 6), 0);             // no relocations
  // The code segment at 0x16 and the offset at 0x14 count from the end of the header, so the
  // header's own paragraphs are added to get a position in the file.
  const uint32_t entry = headerParagraphs * 16u + Word(file, 0x16) * 16u + Word(file, 0x14);
  EXPECT_LT(entry, image);
  // The stack is placed the same way from the words at 0x0E and 0x10. It may lie beyond the image,
  // but not beyond the extra paragraphs asked for at 0x0A.
  const uint32_t stackTop = headerParagraphs * 16u + Word(file, 0x0E) * 16u + Word(file, 0x10);
  EXPECT_LE(stackTop, image + Word(file, 0x0A) * 16u);  // inside the memory the header asks for
  EXPECT_EQ(RecordPosition(file, static_cast<uint32_t>(file.size())), image);
  EXPECT_EQ(file.substr(image), DefaultsMarker());
}

TEST(SetupRecord, SaveErrorMessagesAndTheFatalBox) {
  EXPECT_EQ(SaveErrorText(70, 'A'), "Disk in drive A write protected, Setup not saved!");
  EXPECT_EQ(SaveErrorText(71, 'B'), "No disk in drive B, Setup not saved!");
  EXPECT_EQ(SaveErrorText(75, 'C'), "Disk in drive C full, Setup not saved!");
  // Error 76 has no message of its own, and the text is then empty.
  EXPECT_EQ(SaveErrorText(76, 'C'), "");
  EXPECT_EQ(FatalErrorLine(67, 33), "Error 67 at 33");
  EXPECT_EQ(NumberText(-5), "-5");
  // A number that is not negative has a blank where the minus sign would stand.
  EXPECT_EQ(NumberText(0), " 0");
}

// C:\WORK current, the program in C:\TOOLS, and what a save reports.
struct SetupDrive : ShellDos {
  // The current directory is kept apart from the program's, so a file looked for in the wrong one
  // of the two is not found.
  SetupDrive() {
    c.Directory("WORK");
    dos.drives().ChangeDirectory("C:\\WORK");
  }
  // Writes the file and makes it the running program's path in one step. A test of development
  // mode writes its files directly instead, as this would end that mode.
  void WriteExecutable(const std::string& bytes) {
    c.Write("TOOLS/KVX.EXE", bytes);
    StartedFrom("C:\\TOOLS\\KVX.EXE");
  }
  std::string ProgramFile() const { return c.Read("TOOLS/KVX.EXE"); }
  SetupRecord Defaults() { return store.SetupDefaults(); }
  int Beeps() {
    int beeps = 0;
    // Taking the events also removes them, so each call counts only the beeps since the last one.
    // Tones are not counted.
    for (const pc::SoundEvent& event : machine.speaker().TakeEvents()) beeps += event.kind == pc::SoundEvent::Kind::Beep;
    return beeps;
  }
  SaveResult Save(const SetupRecord& setup) { return store.SaveSetup(EncodeSetup(setup), fatal); }

  dos::TempDir d;
  std::vector<std::string> fatalBox;
  // The reporter holds this object's address, so a SetupDrive must stay where it was built.
  // fatalBox stays empty unless a save takes the fatal path.
  FatalReporter fatal = [this](std::string_view title, std::string_view first, std::string_view second) {
    fatalBox = {std::string(title), std::string(first), std::string(second)};
  };
};

// The drive is no test fixture by itself, which lets the table tests further down build a fresh
// one for each case.
struct SetupFiles : testing::Test, SetupDrive {};

TEST_F(SetupFiles, DefaultSwapFileFromTempTmpOrTheCurrentDirectory) {
  struct Case {
    const char* temp;
    const char* tmp;
    const char* directory;
    const char* path;
  };
  // TEMP comes before TMP, TMP before the current directory, and an empty variable counts as not
  // set. A backslash is added only where the path does not end in one, so "D:" gives the root of
  // D.
  const Case cases[] = {
      {"D:\\TMP", "", "C:\\WORK", "D:\\TMP\\KVX-SWP.$$$"},
      {"D:\\TMP\\", "C:\\OTHER", "C:\\WORK", "D:\\TMP\\KVX-SWP.$$$"},  // TEMP first, no second "\"
      {"", "C:\\", "C:\\WORK", "C:\\KVX-SWP.$$$"},
      {"D:", "", "C:\\WORK", "D:\\KVX-SWP.$$$"},
      {"", "", "C:\\WORK", "C:\\WORK\\KVX-SWP.$$$"},
      {"", "", "C:\\", "C:\\KVX-SWP.$$$"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.path);
    dos.environment().Set("TEMP", item.temp);
    dos.environment().Set("TMP", item.tmp);
    dos.drives().ChangeDirectory(item.directory);
    EXPECT_EQ(store.DefaultSwapFile(), item.path);
  }
}

TEST_F(SetupFiles, DefaultsFollowTheCurrentDirectory) {
  const SetupRecord setup = Defaults();
  EXPECT_EQ(setup.Signature, SignatureText);
  EXPECT_EQ(setup.HeaderDir, "C:\\WORK\\");
  EXPECT_EQ(setup.IncludeDir, "C:\\WORK\\");
  EXPECT_EQ(setup.SwapFile, "C:\\WORK\\KVX-SWP.$$$");
  EXPECT_EQ(setup.HotShift, 8);
  EXPECT_EQ(setup.HotScan, 60);
  EXPECT_EQ(setup.Palette, 1);
}

TEST_F(SetupFiles, WhatLoadsAsTheDefaults) {
  struct Case {
    std::string file;
    const char* why;
  };
  // The replaced byte at 4 is the low byte of the page count. With 2 pages the position becomes
  // 512 + 80 = 592, past the end of a file of 80 + 224 = 304 bytes.
  const Case cases[] = {
      {KvxImage(), "the program file as delivered"},
      {ImageWith(80), "no bytes after the image"},
      {ImageWith(80, DefaultsMarker() + "appended"), "the marker, then bytes that are not the record's"},
      {ImageWith(80, "Copyright (C) Other  " + EncodeSetup(Settings()).substr(20)), "a foreign signature"},
      {"ZM" + ImageWith(80, EncodeSetup(Settings())).substr(2), "no MZ"},
      {ImageWith(80, EncodeSetup(Settings())).replace(4, 1, 1, '\0'), "a page count of 0"},
      {ImageWith(80, EncodeSetup(Settings())).replace(4, 1, 1, '\x02'), "a record position beyond the end"},
      {"MZ", "a file shorter than its header"},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.why);
    WriteExecutable(item.file);
    EXPECT_EQ(store.LoadSetup(), Defaults());
  }
  StartedFrom("C:\\TOOLS\\GONE.EXE");
  EXPECT_EQ(store.LoadSetup(), Defaults());
}

TEST_F(SetupFiles, StoredSettingsLoadAsTheyAre) {
  for (const int16_t palette : {0, 9}) {  // the start-up judges the palette
    SetupRecord stored = Settings();
    stored.Palette = palette;
    WriteExecutable(ImageWith(1000, EncodeSetup(stored)));
    // The stored palette comes back as it is, even 0 or 9, so a caller cannot take a loaded value
    // to be in range.
    EXPECT_EQ(store.LoadSetup(), stored);
  }
  SetupRecord noSwap = Settings();
  noSwap.SwapFile.clear();
  WriteExecutable(ImageWith(80, EncodeSetup(noSwap)));
  dos.environment().Set("TEMP", "D:\\TMP");
  EXPECT_EQ(store.LoadSetup().SwapFile, "D:\\TMP\\KVX-SWP.$$$");  // an empty swap path is the default one
}

TEST_F(SetupFiles, TheFirstSaveAppendsTheRecordToTheImage) {
  WriteExecutable(ImageWith(80));
  ASSERT_EQ(store.LoadSetup(), Defaults());
  // The file grows from 80 to 304 bytes, and the header stays as it was: the record lies beyond
  // the length the header gives, which is how the next load finds it.
  EXPECT_EQ(Save(Settings()).saved, True);
  EXPECT_EQ(ProgramFile(), ImageWith(80, EncodeSetup(Settings())));
  EXPECT_EQ(store.LoadSetup(), Settings());
}

TEST_F(SetupFiles, BytesBeyondTheRecordStay) {
  const std::string trailer(300, 'T');
  SetupRecord older = Settings();
  older.Palette = 5;
  // The record sits between the image and 300 foreign bytes, so the save has to overwrite exactly
  // 224 bytes at 1000 and must neither append nor cut the file.
  WriteExecutable(ImageWith(1000, EncodeSetup(older) + trailer));
  EXPECT_EQ(store.LoadSetup(), older);
  EXPECT_EQ(Save(Settings()).saved, True);
  EXPECT_EQ(ProgramFile(), ImageWith(1000, EncodeSetup(Settings()) + trailer));
}

TEST_F(SetupFiles, AReadOnlyProgramFileIsSavedAndStaysReadOnlyWithItsDate) {
  WriteExecutable(KvxImage());
  const dos::Stamp old{0x1CC6, 0x5140};  // 06-06-94 10:10
  const dos::Result<dos::Handle> handle = dos.files().Open("C:\\TOOLS\\KVX.EXE", dos::Access::Read);
  ASSERT_TRUE(handle);
  dos.files().SetStamp(*handle, old);
  dos.files().Close(*handle);
  ASSERT_EQ(dos.files().SetAttributes("C:\\TOOLS\\KVX.EXE", dos::attr::ReadOnly), dos::DosError::None);

  EXPECT_EQ(Save(Settings()).saved, True);
  EXPECT_EQ(store.LoadSetup(), Settings());
  // Setting the attributes to read-only alone cleared the archive bit, so its return shows that
  // the file was written. The read-only bit has to be lifted for the write and put back after it.
  EXPECT_EQ(*dos.files().GetAttributes("C:\\TOOLS\\KVX.EXE"), dos::attr::ReadOnly | dos::attr::Archive);
  // FoundDate and FoundTime answer for the last file found, so the search has to come first.
  ASSERT_EQ(files.FindFirst("C:\\TOOLS\\KVX.EXE"), -1);
  EXPECT_EQ(files.FoundDate(), old.date);
  EXPECT_EQ(files.FoundTime(), old.time);
}

TEST_F(SetupFiles, DevelopmentModeReadsTheSetupFileBeforeTheExecutable) {
  StartedFrom("");
  SetupRecord inExecutable = Settings();
  // Palette 3 here against 2 in the other files tells which of them was loaded.
  inExecutable.Palette = 3;
  c.Write("WORK/KVX.EXE", ImageWith(80, EncodeSetup(inExecutable)));
  c.Write("TOOLS/KVX.EXE", ImageWith(80, EncodeSetup(Settings())));  // not where development mode looks
  EXPECT_EQ(store.LoadSetup(), inExecutable);
  c.Write("WORK/KVX-CNF.DAT", EncodeSetup(Settings()));
  EXPECT_EQ(store.LoadSetup(), Settings());
  // A setup file that holds only the marker still ends the search: the answer is the defaults,
  // although the executable beside it holds settings.
  c.Write("WORK/KVX-CNF.DAT", DefaultsMarker());
  EXPECT_EQ(store.LoadSetup(), Defaults());  // the executable is not looked at
}

TEST_F(SetupFiles, DevelopmentModeSavesTheSetupFileAndTheExecutableIfThere) {
  StartedFrom("");
  EXPECT_EQ(Save(Settings()).saved, True);  // no executable: only the setup file, created
  EXPECT_EQ(c.Read("WORK/KVX-CNF.DAT"), EncodeSetup(Settings()));
  c.Write("WORK/KVX.EXE", ImageWith(80));
  SetupRecord changed = Settings();
  changed.HotScan = 68;
  // The changed scan code must reach both files, so that the two do not disagree about the
  // settings.
  EXPECT_EQ(Save(changed).saved, True);
  EXPECT_EQ(c.Read("WORK/KVX-CNF.DAT"), EncodeSetup(changed));
  EXPECT_EQ(c.Read("WORK/KVX.EXE"), ImageWith(80, EncodeSetup(changed)));
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(SetupFiles, SaveStepPrintsOverItsLine) {
  WriteExecutable(KvxImage());
  const SaveResult result = store.SaveStep(Settings(), false, fatal);
  EXPECT_EQ(result.saved, True);
  EXPECT_FALSE(result.endProgram);
  // The saved message stands on the second row and the cursor waits at the start of the third,
  // counted from 0 as row 2.
  EXPECT_EQ(Printed(), "\nSetup saved.\n");
  const pc::DisplayState display = machine.video().Display();
  EXPECT_EQ(display.cursorRow, 2);
  EXPECT_EQ(display.cursorCol, 0);
}

TEST_F(SetupFiles, TheDefaultRequestStoresTheMarker) {
  WriteExecutable(ImageWith(80, EncodeSetup(Settings())));
  SetupRecord inMemory = Defaults();
  // With the second argument true the marker is stored in place of the record passed in, although
  // that record holds the default values. Stored as it is, it would tie later starts to today's
  // directory.
  EXPECT_EQ(store.SaveStep(inMemory, true, fatal).saved, True);
  EXPECT_EQ(ProgramFile(), ImageWith(80, DefaultsMarker()));
  dos.drives().ChangeDirectory("C:\\");
  const SetupRecord next = store.LoadSetup();
  EXPECT_EQ(next.HeaderDir, "C:\\");  // the defaults afresh, for the next start's directory
  EXPECT_EQ(next, Defaults());
}

TEST_F(SetupFiles, ErrorsPrintTheirMessageWithTheDriveAndOneBeep) {
  // 70: a setup file that cannot be written; nothing further is written.
  StartedFrom("");
  c.Write("WORK/KVX-CNF.DAT", DefaultsMarker());
  c.Write("WORK/KVX.EXE", ImageWith(80));
  dos.files().SetAttributes("C:\\WORK\\KVX-CNF.DAT", dos::attr::ReadOnly);
  SaveResult result = store.SaveStep(Settings(), false, fatal);
  EXPECT_EQ(result.saved, False);
  EXPECT_FALSE(result.endProgram);
  EXPECT_EQ(Printed(), "\nDisk in drive C write protected, Setup not saved!\n");
  EXPECT_EQ(Beeps(), 1);
  // The setup file is written first and its failure ends the save, so the executable has not been
  // touched.
  EXPECT_EQ(c.Read("WORK/KVX.EXE"), ImageWith(80));

  // 71: the program's own file has gone; the drive is the path's.
  d.Directory("GONE");
  dos.drives().Mount('D', d.path());
  // The current drive is still C, so the D in the message can only come from the program's path.
  StartedFrom("D:\\GONE\\KVX.EXE");
  EXPECT_EQ(Save(Settings()).saved, False);
  EXPECT_EQ(Beeps(), 1);
  // The first message is still on the screen, so only the end of the text is compared.
  EXPECT_TRUE(Printed().ends_with("No disk in drive D, Setup not saved!\n"));
  EXPECT_TRUE(fatalBox.empty());
}

TEST_F(SetupFiles, AnInvalidHeaderIsNeverWrittenAtAndTheFileIsPutBack) {
  // Nine pages put the record at 8 * 512 + 80 = 4176, far beyond the file's 304 bytes. Writing
  // there would stretch the file, so the save must give up with error 75 instead.
  const std::string damaged = ImageWith(80, EncodeSetup(Settings())).replace(4, 1, 1, '\x09');
  WriteExecutable(damaged);
  ASSERT_EQ(dos.files().SetAttributes("C:\\TOOLS\\KVX.EXE", dos::attr::ReadOnly), dos::DosError::None);
  ASSERT_EQ(files.FindFirst("C:\\TOOLS\\KVX.EXE"), -1);
  const uint16_t date = files.FoundDate(), time = files.FoundTime();

  EXPECT_EQ(Save(Defaults()).saved, False);
  EXPECT_EQ(Printed(), "Disk in drive C full, Setup not saved!\n");
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(ProgramFile(), damaged);
  EXPECT_EQ(*dos.files().GetAttributes("C:\\TOOLS\\KVX.EXE"), dos::attr::ReadOnly | dos::attr::Archive);
  ASSERT_EQ(files.FindFirst("C:\\TOOLS\\KVX.EXE"), -1);
  EXPECT_EQ(files.FoundDate(), date);
  EXPECT_EQ(files.FoundTime(), time);
}

TEST_F(SetupFiles, AnyOtherErrorTakesTheFatalPath) {
  WriteExecutable(KvxImage());
  c.Write("OTHER.TXT");
  // The handles are left open on purpose: the loop ends when DOS has none left, and the save's own
  // open then fails with error 67.
  while (dos.files().Open("C:\\OTHER.TXT", dos::Access::Read)) {
  }
  const SaveResult result = Save(Settings());
  EXPECT_EQ(result.saved, False);
  EXPECT_TRUE(result.endProgram);
  EXPECT_EQ(fatalBox, (std::vector<std::string>{"OOPS!", "Error 67 at 33", "Inform the author!"}));
  EXPECT_EQ(Beeps(), 1);
  EXPECT_EQ(Printed(), "");
  // The file is read through the temporary directory and not through DOS, so this works with no
  // handle left.
  EXPECT_EQ(ProgramFile(), KvxImage());
}

// A file as a save must leave it when it fails: its bytes, attributes, date and time.
struct FileState {
  std::string bytes;
  uint8_t attributes = 0;
  uint16_t date = 0, time = 0;
  // Compares all four members, so a test that expects an added archive bit has to put it into the
  // expected state itself.
  bool operator==(const FileState&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const FileState& file) {
    // Gives the size and not the bytes, which would fill the log. The attributes are widened to
    // int, as a uint8_t would be printed as a character.
    return out << file.bytes.size() << " bytes, attributes " << int{file.attributes} << ", stamp " << file.date << " "
               << file.time;
  }
};

FileState StateOf(SetupDrive& t, const std::string& dosPath, const std::string& hostPath) {
  // The search must succeed before the return line, since the date and time there are those of the
  // file it found.
  EXPECT_EQ(t.files.FindFirst(dosPath), -1) << dosPath;
  return {t.c.Read(hostPath), t.dos.files().GetAttributes(dosPath).value_or(0), t.files.FoundDate(), t.files.FoundTime()};
}

// Each step of a save failing as a failing disk makes it fail: one beep, the
// message for its error or the fatal box, and every file as it was (an
// executable the save reached with its archive bit added).
TEST(SetupSave, AFailingDiskLosesNothing) {
  SetupRecord stored = Settings();
  stored.Palette = 5;
  struct Case {
    const char* what;
    bool development;
    std::string executable;
    dos::FileCall call;
    dos::DosError error;
    // Which call of that kind fails, counted from 1: the seek case uses 2 to let the first seek
    // through.
    int nth = 1;
    // Whether later calls of that kind fail too, as on a missing or protected disk, or just the
    // one. After a single failure the save can still write the old bytes back.
    bool lasting = false;
    // How many bytes reach the disk before the write fails. Anything above 0 leaves a torn record
    // that the save has to undo.
    size_t written = 0;
    std::string said;  // the message printed, or the fatal box's first line
    bool fatal = false;
  };
  const std::string full = "Disk in drive C full, Setup not saved!";
  // The cases with 100 bytes written test the undoing: the image of 80 must shrink back to 80, and
  // the stored record must get its old bytes back with "TAIL" still behind it. Errors with a
  // message of their own print it, while 52 and 67 go to the fatal box.
  const Case cases[] = {
      {"no disk: every open fails", false, KvxImage(), dos::FileCall::Open, dos::DosError::NotReady, 1, true, 0,
       "No disk in drive C, Setup not saved!"},
      {"a write-protected disk", false, KvxImage(), dos::FileCall::Write, dos::DosError::WriteProtected, 1, true, 0,
       "Disk in drive C write protected, Setup not saved!"},
      {"a disk that fills up while the record is appended", false, ImageWith(80), dos::FileCall::Write,
       dos::DosError::DiskFull, 1, false, 100, full},
      {"a write that fails part way over a stored record", false, ImageWith(1000, EncodeSetup(stored) + "TAIL"),
       dos::FileCall::Write, dos::DosError::GeneralFailure, 1, false, 100, full},
      {"the seek to the record", false, KvxImage(), dos::FileCall::Seek, dos::DosError::GeneralFailure, 2, false, 0, full},
      {"the header unreadable", false, KvxImage(), dos::FileCall::Read, dos::DosError::InvalidHandle, 1, false, 0,
       "Error 52 at 35", true},
      {"the setup file on a disk that fills up", true, KvxImage(), dos::FileCall::Write, dos::DosError::DiskFull, 1,
       false, 10, full},
      {"the setup file on a write-protected disk", true, KvxImage(), dos::FileCall::Open,
       dos::DosError::WriteProtected, 1, true, 0, "Disk in drive C write protected, Setup not saved!"},
      {"no handle left for the setup file", true, KvxImage(), dos::FileCall::Open, dos::DosError::TooManyOpenFiles, 1,
       true, 0, "Error 67 at 21", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupDrive t;
    const std::string executable = c.development ? "C:\\WORK\\KVX.EXE" : "C:\\TOOLS\\KVX.EXE";
    const std::string hostExecutable = c.development ? "WORK/KVX.EXE" : "TOOLS/KVX.EXE";
    t.c.Write(hostExecutable, c.executable);
    t.StartedFrom(c.development ? "" : executable);
    if (c.development) t.c.Write("WORK/KVX-CNF.DAT", EncodeSetup(stored));
    ASSERT_EQ(t.dos.files().SetAttributes(executable, dos::attr::ReadOnly), dos::DosError::None);
    // Taken after the read-only bit is set and before the fault is armed, so it is the state the
    // save itself starts from.
    FileState before = StateOf(t, executable, hostExecutable);
    if (!c.development) before.attributes |= dos::attr::Archive;  // the setup file's failure ends the save before it

    t.dos.files().faults().Fail(c.call, c.error, c.nth, c.lasting, c.written);
    const SaveResult result = t.Save(Settings());
    // The faults are cleared before the files are looked at, so that the checks below cannot fail
    // on them.
    t.dos.files().faults().Clear();
    EXPECT_EQ(result.saved, False);
    EXPECT_EQ(result.endProgram, c.fatal);
    EXPECT_EQ(t.Beeps(), 1);
    if (c.fatal) {
      EXPECT_EQ(t.fatalBox, (std::vector<std::string>{"OOPS!", c.said, "Inform the author!"}));
      EXPECT_EQ(t.Printed(), "");
    } else {
      EXPECT_EQ(t.Printed(), c.said + "\n");
      EXPECT_TRUE(t.fatalBox.empty());
    }
    EXPECT_EQ(StateOf(t, executable, hostExecutable), before);
    if (c.development) {
      EXPECT_EQ(t.c.Read("WORK/KVX-CNF.DAT"), EncodeSetup(stored));
    }
  }
}

TEST(SetupSave, AFileThatFailsToLoadGivesTheDefaultsAndStaysAsItWas) {
  for (const dos::FileCall call : {dos::FileCall::Open, dos::FileCall::Read, dos::FileCall::Seek}) {
    SetupDrive t;
    t.WriteExecutable(ImageWith(80, EncodeSetup(Settings())));
    // The fault starts with the first call and lasts, so the load has no good attempt to fall back
    // on and must answer with the defaults.
    t.dos.files().faults().Fail(call, dos::DosError::GeneralFailure, 1, true);
    EXPECT_EQ(t.store.LoadSetup(), t.Defaults());
    t.dos.files().faults().Clear();
    EXPECT_EQ(t.ProgramFile(), ImageWith(80, EncodeSetup(Settings())));
    // With the fault gone the same file loads its settings: the failed load neither changed it nor
    // made the store keep the defaults.
    EXPECT_EQ(t.store.LoadSetup(), Settings());
  }
}

// Program files of every bad shape load as the defaults or as far as they
// hold a record, and a save either writes the record where it belongs or
// says why it did not and leaves the file alone.
TEST(SetupSave, ProgramFilesOfEveryShape) {
  const std::string record = EncodeSetup(Settings());
  struct Case {
    const char* what;
    std::string file;
    bool loadsSettings;
    std::string saved;  // the file after a good save; empty when the save fails with 75
  };
  // The record of 100 bytes loads with blanks for the rest, and a save completes it to 224. In the
  // case after it the header gives 1 page of 20 bytes, less than its own 32, so a write there
  // would land in the header and is refused.
  const Case cases[] = {
      {"empty", "", false, ""},
      {"a header alone", ImageWith(80).substr(0, 16), false, ""},
      {"an image cut short", ImageWith(80).substr(0, 60), false, ""},
      {"a record cut short", ImageWith(80, record.substr(0, 100)), true, ImageWith(80, record)},
      {"a record position inside the header", ImageWith(80, record).replace(2, 3, std::string("\x14\x00\x01", 3)), false,
       ""},
      {"no MZ", "ZM" + ImageWith(80, record).substr(2), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetupDrive t;
    t.WriteExecutable(c.file);
    const SetupRecord loaded = t.store.LoadSetup();
    EXPECT_EQ(loaded != t.Defaults(), c.loadsSettings);
    const SaveResult result = t.Save(Settings());
    EXPECT_FALSE(result.endProgram);
    // A refused save must leave the file byte for byte as it was, so the expected content is then
    // the one written at the start.
    EXPECT_EQ(t.ProgramFile(), c.saved.empty() ? c.file : c.saved);
    EXPECT_EQ(result.saved, c.saved.empty() ? False : True);
    EXPECT_EQ(t.Printed(), c.saved.empty() ? "Disk in drive C full, Setup not saved!\n" : "");
  }
  // A directory in the program file's place is not written through.
  SetupDrive t;
  t.c.Directory("TOOLS/KVX.EXE");
  t.StartedFrom("C:\\TOOLS\\KVX.EXE");
  EXPECT_EQ(t.store.LoadSetup(), t.Defaults());
  EXPECT_EQ(t.Save(Settings()).saved, False);
  // The directory is reported as write protected, not as a full disk as for the bad headers above:
  // the save fails before it can look at a header.
  EXPECT_EQ(t.Printed(), "Disk in drive C write protected, Setup not saved!\n");
  EXPECT_TRUE(std::filesystem::is_directory(t.c.path() / "TOOLS/KVX.EXE"));
}

}  // namespace
}  // namespace shell
