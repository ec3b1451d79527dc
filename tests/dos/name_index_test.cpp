#include "platform/dos/name_index.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/dos/fixture.h"

namespace dos::host_files {
namespace {

// The index's table has room to spare at every size: a name that is not
// there is answered as missing, also where the listing, "." and ".."
// counted, has as many entries as a table could have slots (16, 32, 64).
TEST(NameIndex, AMissingNameIsAnsweredAtEverySize) {
  for (const int files : {1, 13, 14, 15, 30, 62}) {
    SCOPED_TRACE(files);
    TempDir dir;
    for (int file = 0; file < files; ++file) dir.Write("f" + std::to_string(file) + ".bas");
    for (const bool watched : {true, false}) {
      NameIndex index;
      if (!watched) index.KeepWithoutWatches();
      EXPECT_EQ(index.Find(dir.path(), "MISSING.BAS"), std::nullopt);
      const std::optional<Listed> last = index.Find(dir.path(), "F" + std::to_string(files - 1) + ".BAS");
      ASSERT_TRUE(last.has_value());
      EXPECT_EQ(last->hostName, "f" + std::to_string(files - 1) + ".bas");
      EXPECT_EQ(index.Find(dir.path(), "ANOTHER.BAS"), std::nullopt);  // from the index kept
    }
  }
}

}  // namespace
}  // namespace dos::host_files
