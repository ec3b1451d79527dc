#include "apps/ide/text_file.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "tests/dos/fixture.h"

namespace ide {
namespace {

using dos::DosError;
using dos::LineEnd;

// The host names in a directory, to see that no temporary file stays.
std::vector<std::string> Names(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  // A directory iterator gives entries in no fixed order, so they are sorted to be comparable. The
  // order is by byte: "PB00000.$$$" comes before "app.bas" because capitals sort below small
  // letters.
  std::sort(names.begin(), names.end());
  return names;
}

// Puts a line "' changed" before the first one: Insert answers the place after the typed text, and
// Break splits the line there. A file "old\r\n" becomes "' changed\r\nold\r\n". The result of the
// read is dereferenced unchecked, so the file must exist and be readable.
TextBuffer Edited(dos::Files& files, std::string_view path) {
  TextBuffer text = *ReadTextFile(files, path);
  text.Break(text.Insert({0, 0}, "' changed"));
  return text;
}

TEST(TextFile, ReadsEachLinesEndAndSavesThemBack) {
  dos::TestDos t;
  // All three kinds of line break and a last line without one, so a save that made them uniform
  // would show in the bytes.
  const std::string bytes = "CR LF\r\nLF\nCR\rlast";
  t.c.Write("app.bas", bytes);
  dos::Result<TextBuffer> text = ReadTextFile(t.dos.files(), "C:\\APP.BAS");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->lines(), (std::vector<Line>{{"CR LF", LineEnd::CrLf}, {"LF", LineEnd::Lf}, {"CR", LineEnd::Cr},
                                              {"last", LineEnd::None}, {}}));
  EXPECT_FALSE(text->modified());
  // Place {3, 4} is the end of "last", which had no break. It gets CR LF, and the end line moves
  // to index 4, where "new" is typed; the file grows by "\r\nnew".
  text->Break({3, 4});  // a new line gets the first line's end
  text->Insert({4, 0}, "new");
  ASSERT_EQ(WriteTextFile(t.dos.files(), "C:\\APP.BAS", *text), DosError::None);
  EXPECT_FALSE(text->modified());
  EXPECT_EQ(t.c.Read("app.bas"), bytes + "\r\nnew");
  EXPECT_EQ(Names(t.c.path()), (std::vector<std::string>{"app.bas"}));
}

TEST(TextFile, EmptyFilesCtrlZAndMissingFiles) {
  dos::TestDos t;
  t.c.Write("empty.bas", "");
  t.c.Write("old.bas", "PRINT\r\n\x1A");
  // An empty file gives the end line alone. In OLD.BAS the text stops at the Ctrl-Z byte, which is
  // not part of a line.
  EXPECT_EQ(ReadTextFile(t.dos.files(), "EMPTY.BAS")->lines(), (std::vector<Line>{{"", LineEnd::None}}));
  EXPECT_EQ(ReadTextFile(t.dos.files(), "OLD.BAS")->lines(), (std::vector<Line>{{"PRINT", LineEnd::CrLf}, {}}));
  EXPECT_EQ(ReadTextFile(t.dos.files(), "NONE.BAS").error(), DosError::FileNotFound);
  EXPECT_EQ(ReadTextFile(t.dos.files(), "NODIR\\A.BAS").error(), DosError::PathNotFound);
  // A new file's first save creates it.
  TextBuffer text;
  // The text goes into the end line and no Break follows, so the file gets no final line break.
  text.Insert({}, "PRINT 1");
  ASSERT_EQ(WriteTextFile(t.dos.files(), "C:\\NEW.BAS", text), DosError::None);
  EXPECT_EQ(t.c.Read("NEW.BAS"), "PRINT 1");
}

// A file that ends in a Ctrl-Z keeps it, as its lines keep their ends: saved
// unchanged, or after an edit undone, it is the same file byte for byte.
TEST(TextFile, AFinalCtrlZIsSavedBack) {
  struct Case {
    std::string bytes;
    std::string saved;
  };
  const Case cases[] = {
      {"PRINT\r\n\x1A", "PRINT\r\n\x1A"},
      {"A\r\nB\x1A", "A\r\nB\x1A"},
      {"A\rB\r\x1A", "A\rB\r\x1A"},
      {"A\n\x1A", "A\n\x1A"},
      {"\x1A", "\x1A"},
      {"A\r\n\x1A junk after it\r\n", "A\r\n\x1A"},  // what follows the Ctrl-Z is not kept
  };
  for (const Case& c : cases) {
    for (const bool undone : {false, true}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + (undone ? ", an edit undone" : ", unchanged"));
      dos::TestDos t;
      t.c.Write("app.bas", c.bytes);
      TextBuffer text = *ReadTextFile(t.dos.files(), "APP.BAS");
      if (undone) text.EraseBefore(text.Insert({0, 0}, "x"));
      ASSERT_EQ(WriteTextFile(t.dos.files(), "C:\\APP.BAS", text), DosError::None);
      EXPECT_EQ(t.c.Read("app.bas"), c.saved);
    }
  }
  // Text typed at the end comes before it; a file without one gets none.
  dos::TestDos t;
  t.c.Write("app.bas", "A\r\n\x1A");
  t.c.Write("new.bas", "A\r\n");
  for (const char* name : {"APP.BAS", "NEW.BAS"}) {
    TextBuffer text = *ReadTextFile(t.dos.files(), name);
    text.Insert({1, 0}, "B");
    ASSERT_EQ(WriteTextFile(t.dos.files(), name, text), DosError::None);
  }
  EXPECT_EQ(t.c.Read("app.bas"), "A\r\nB\x1A");
  EXPECT_EQ(t.c.Read("new.bas"), "A\r\nB");
}

// The end line writes nothing: a file is saved with the final line break it
// had, or without it; edits at the end give the breaks the text shows.
TEST(TextFile, EditsAtTheEndWriteTheBreaksTheTextShows) {
  struct Case {
    const char* what;
    std::function<void(TextBuffer&)> edit;
    const char* withBreak;     // saved from "A\r\nB\r\n"
    const char* withoutBreak;  // saved from "A\r\nB"
  };
  // Where the two results agree, the edit made up for the missing break: typing "C" below "B"
  // gives "B" a CR LF in both. Backspace on the end line takes the final break away if there is
  // one and otherwise only moves the cursor.
  const Case cases[] = {
      {"unchanged", [](TextBuffer&) {}, "A\r\nB\r\n", "A\r\nB"},
      {"typed into the end line", [](TextBuffer& t) { t.Insert({2, 0}, "C"); }, "A\r\nB\r\nC", "A\r\nB\r\nC"},
      {"Enter on the end line", [](TextBuffer& t) { t.Break({2, 0}); }, "A\r\nB\r\n\r\n", "A\r\nB\r\n\r\n"},
      {"Enter at the end of the last line", [](TextBuffer& t) { t.Break({1, 1}); }, "A\r\nB\r\n\r\n",
       "A\r\nB\r\n"},
      {"Backspace on the end line", [](TextBuffer& t) { t.EraseBefore({2, 0}); }, "A\r\nB", "A\r\nB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool finalBreak : {true, false}) {
      dos::TestDos t;
      t.c.Write("app.bas", finalBreak ? "A\r\nB\r\n" : "A\r\nB");
      TextBuffer text = *ReadTextFile(t.dos.files(), "APP.BAS");
      // With or without the final break the lines are "A", "B" and the end line, so one edit with
      // fixed positions serves both files.
      ASSERT_EQ(text.lineCount(), 3u);
      c.edit(text);
      ASSERT_EQ(WriteTextFile(t.dos.files(), "C:\\APP.BAS", text), DosError::None);
      EXPECT_EQ(t.c.Read("app.bas"), finalBreak ? c.withBreak : c.withoutBreak);
    }
  }
}

// A save writes in chunks: lines across their boundaries, and a line longer
// than a chunk, come out whole.
TEST(TextFile, ALargeFileIsSavedByteForByte) {
  std::string bytes;
  for (int number = 0; number < 5000; ++number) bytes += "  PRINT " + std::to_string(number) + "\r\n";
  bytes += std::string(70000, 'x') + "\n" + std::string(40000, 'y') + "\r\x1A";
  dos::TestDos t;
  t.c.Write("big.bas", bytes);
  TextBuffer text = *ReadTextFile(t.dos.files(), "BIG.BAS");
  text.Insert({0, 0}, "'");
  ASSERT_EQ(WriteTextFile(t.dos.files(), "C:\\BIG.BAS", text), DosError::None);
  EXPECT_EQ(t.c.Read("big.bas"), "'" + bytes);
}

TEST(TextFile, ASaveKeepsTheFilesHiddenBitAndLeavesOtherFilesAlone) {
  dos::TestDos t;
  t.c.Write("app.bas", "old\r\n");
  t.c.Write("PB00000.$$$", "someone else's");  // the first temporary name is taken
  ASSERT_EQ(t.dos.files().SetAttributes("APP.BAS", dos::attr::Hidden), DosError::None);
  TextBuffer text = Edited(t.dos.files(), "APP.BAS");
  ASSERT_EQ(WriteTextFile(t.dos.files(), "C:\\APP.BAS", text), DosError::None);
  EXPECT_EQ(t.c.Read("app.bas"), "' changed\r\nold\r\n");
  // Hidden was the only bit set before the save; Archive is added by the writing.
  EXPECT_EQ(*t.dos.files().GetAttributes("APP.BAS"), dos::attr::Hidden | dos::attr::Archive);
  EXPECT_EQ(t.c.Read("PB00000.$$$"), "someone else's");
  EXPECT_EQ(Names(t.c.path()), (std::vector<std::string>{"PB00000.$$$", "app.bas"}));
}

// Root writes into read-only directories; for the test's length it gives up that privilege.
class WithoutOverride {
 public:
  WithoutOverride() {
    // The sets are kept as found, so the destructor can put back exactly these.
    syscall(SYS_capget, &header_, saved_);
    __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
    // Only the effective set is lowered. The permitted set keeps the three capabilities, and that
    // is what allows the destructor to raise them again. All three have numbers below 32, so they
    // lie in the first of the two words.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    syscall(SYS_capset, &header_, lowered);
  }
  WithoutOverride(const WithoutOverride&) = delete;
  WithoutOverride& operator=(const WithoutOverride&) = delete;
  ~WithoutOverride() { syscall(SYS_capset, &header_, saved_); }

 private:
  // Version 3 of the interface splits each set into two 32-bit words, hence the arrays of two.
  // Process id 0 means the calling thread.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

// Files may grow only to a size, as on a disk that is full beyond it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default this signal ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the code under test can report.
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes. A lowered hard limit could not be raised again without
    // privilege.
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    // The limit is lifted before the signal handler returns, so the signal stays ignored as long
    // as the limit holds.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST(TextFile, AFailedSaveLeavesTheFileAndTheTextAsTheyWere) {
  struct Case {
    const char* what;
    DosError error;
  };
  const Case cases[] = {{"read-only directory", DosError::AccessDenied},
                        {"read-only file", DosError::AccessDenied},
                        {"full disk", DosError::DiskFull}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dos::TestDos t;
    const std::string old = "SUB Draw\r\nEND SUB\r\n";
    t.c.Write("work/app.bas", old);
    TextBuffer text = Edited(t.dos.files(), "WORK\\APP.BAS");
    // Makes the text more than 4000 bytes long, well over the 1000 that the full disk case lets a
    // file grow to.
    text.Insert({1, 0}, std::string(4000, 'x'));
    const std::vector<Line> edited = text.lines();
    const std::filesystem::path work = t.c.path() / "work";
    const std::string_view what = c.what;
    if (what == "read-only file") {
      ASSERT_EQ(t.dos.files().SetAttributes("WORK\\APP.BAS", dos::attr::ReadOnly), DosError::None);
    }
    if (what == "read-only directory") {
      std::filesystem::permissions(work, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    DosError error = DosError::None;
    {
      // Both guards end with this block, before the checks, so only the save itself runs under the
      // restrictions.
      const WithoutOverride unprivileged;
      const FileSizeLimit limit(what == "full disk" ? 1000 : RLIM_INFINITY);
      error = WriteTextFile(t.dos.files(), "C:\\WORK\\APP.BAS", text);
    }
    // Gives the directory its write permission back, without which an ordinary user could not
    // remove the file in it afterwards.
    std::filesystem::permissions(work, std::filesystem::perms::owner_all);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(t.c.Read("work/app.bas"), old);
    EXPECT_EQ(Names(work), (std::vector<std::string>{"app.bas"}));
    // A save that failed must not count as one: the changes are still unsaved.
    EXPECT_TRUE(text.modified());
    EXPECT_EQ(text.lines(), edited);
  }
}

}  // namespace
}  // namespace ide
