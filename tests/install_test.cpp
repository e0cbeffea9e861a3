// `make install` as cmake --install does it, into a staging DESTDIR: the
// program, the man page, the README and the examples (node directory, crontab,
// systemd service and timer) where a Debian system looks for them, and the
// program runs from any directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/test_platform.h"

namespace korvane {
namespace {

using testing::runProcess;
using testing::TempDirectory;

TEST(Install, PutsEveryFileUnderThePrefixAndTheProgramRunsFromAnywhere) {
  TempDirectory destdir;
  const auto installed = runProcess({"/usr/bin/env", "DESTDIR=" + destdir.path().string(), KORVANE_CMAKE,
                                     "--install", KORVANE_BUILD_DIR, "--prefix", "/usr/local"},
                                    "/", {}, 120);
  ASSERT_EQ(installed.exitCode, 0) << installed.output;
  const std::filesystem::path prefix = destdir.path() / "usr/local";
  for (const char* file : {"bin/korvane", "share/man/man1/korvane.1", "share/doc/korvane/README.md",
                           "share/doc/korvane/examples/node/setup0.kr",
                           "share/doc/korvane/examples/node/NODELIST.345", "share/doc/korvane/examples/crontab",
                           "share/doc/korvane/examples/korvane.service", "share/doc/korvane/examples/korvane.timer"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
  }
  TempDirectory elsewhere;
  const auto version = runProcess({(prefix / "bin/korvane").string(), "--version"}, elsewhere.path().string(),
                                  {{"LANG", "C.UTF-8"}, {"LC_ALL", ""}});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_NE(version.output.find("\nkorvane "), std::string::npos) << version.output;
}

}  // namespace
}  // namespace korvane
