#include "conversion/list_line_reader.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/posix_file_system.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

// A list exactly at the limit opens; one byte more is refused by its size
// alone, naming the file and the size (sparse files: nothing is read).
TEST(OpenList, TheSizeLimitHoldsOnBothSides) {
  testing::TempDirectory c;
  PosixFileSystem files({{'C', c.path().string()}}, c.path().string());
  for (const std::int64_t size : {kLargestList, kLargestList + 1}) {
    SCOPED_TRACE(size);
    testing::writeFile(c.path() / "POINTS24.066", "");
    std::filesystem::resize_file(c.path() / "POINTS24.066", static_cast<std::uintmax_t>(size));
    for (const OpenMode mode : {OpenMode::Input, OpenMode::Binary}) {
      const RunError failure =
          testing::runFailureOf([&] { openList(files, "POINTS24.066", mode, Share::DenyWrite)->close(); });
      if (size == kLargestList) {
        EXPECT_EQ(failure.number, 0);
      } else {
        EXPECT_EQ(failure.number, kTooLarge);
        EXPECT_EQ(failure.file, "POINTS24.066");
        EXPECT_EQ(failure.detail, "268435457 bytes, more than the 268435456 a list may have");
      }
    }
  }
}

}  // namespace
}  // namespace korvane
